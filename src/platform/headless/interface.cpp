// The interface description without a window system: the same thirteen windows, frames and
// parts as the Qt driver's, as records; all hidden at launch.
#include "platform/entry_points.h"
#include "platform/headless/native.h"

namespace platform::headless {
NativeWindow* g_windows[13] = {};

namespace {
constexpr double kGraphicWidth = 640, kGraphicHeight = 400;
constexpr double kPasteboardWidth = 520, kPasteboardHeight = 320;
constexpr double kTextWidth = 640, kTextHeight = 420;

// x and top as a window system measures them (from the screen's top-left); heights without the
// menu bar.
NativeWindow* makeWindow(int number, const char* title, double x, double top, double width, double height) {
  auto* window = new NativeWindow;
  window->number = number;
  window->title = title;
  const double h = height + kMenuBarHeight;
  window->frame = Rect{x, kScreen.height - top - h, width, h};
  g_windows[number] = window;
  return window;
}

std::string rulerText() {
  std::string text;
  for (int column = 1; column <= 240; ++column)
    text += column % 10 == 0 ? char('0' + column / 10 % 10) : column % 5 == 0 ? '+' : '.';
  return text;
}

NativeTextView* makeTextView(NativeWindow* window, Rect frame) {
  auto* view = new NativeTextView;
  view->window = window;
  view->frame = frame;
  return view;
}

// Printer and console: 20 points of margin left, right and below, 35 free under the menu bar,
// where the ruler sits.
void makeTextWindow(int number, const char* title, double x, double top, NativeScrollView*& scroll,
                    NativeTextView*& text, NativeTextField*& ruler) {
  NativeWindow* window = makeWindow(number, title, x, top, kTextWidth, kTextHeight);
  const double w = window->frame.width, h = window->frame.height, t = kMenuBarHeight;
  text = makeTextView(window, {20, 20, w - 40, h - 40 - t - 15});
  scroll = text;
  ruler = new NativeTextField;
  ruler->window = window;
  ruler->frame = {20, h - t - 8 - 19, w - 40 - 8, 19};
  ruler->text = rulerText();
}
}  // namespace

void buildInterface() {
  if (g_windows[0]) return;
  buildMenus();
  AppDelegate& outlets = t_AppDelegate();
  NativeView** views[8] = {&outlets.t_View00, &outlets.t_View01, &outlets.t_View02, &outlets.t_View03,
                           &outlets.t_View04, &outlets.t_View05, &outlets.t_View06, &outlets.t_View07};
  for (int n = 0; n < 8; ++n) {
    const std::string title = "Grafikfenster " + std::to_string(n);
    NativeWindow* window = makeWindow(n, title.c_str(), 40 + 30 * n, 40 + 30 * n, kGraphicWidth, kGraphicHeight);
    window->view = new NativeView;
    window->view->n = n;
    window->view->window = window;
    window->view->frame = {0, 0, kGraphicWidth, kGraphicHeight};
    *views[n] = window->view;
  }

  // The pasteboard text fills its window with 10 points of margin on every side.
  NativeWindow* pasteboard = makeWindow(8, "Zwischenablage", 120, 120, kPasteboardWidth, kPasteboardHeight);
  NativeTextView* pasteText =
      makeTextView(pasteboard, {10, 10, pasteboard->frame.width - 20, pasteboard->frame.height - 20 - kMenuBarHeight});
  outlets.PasteboardWindow = pasteboard;
  outlets.PasteboardScrollView = pasteText;
  outlets.PasteboardTextView = pasteText;

  makeTextWindow(9, "Virtueller Drucker", 160, 100, outlets.VirtualPrinterScrollView, outlets.VirtualPrinterTextView,
                 outlets.VirtualPrinterRuler);
  outlets.VirtualPrinterWindow = g_windows[9];
  makeTextWindow(10, "Systemkonsole", 200, 140, outlets.SystemConsoleScrollView, outlets.SystemConsoleTextView,
                 outlets.SystemConsoleRuler);
  outlets.SystemConsoleWindow = g_windows[10];

  outlets.PreferencesWindow = makeWindow(11, "Einstellungen", 260, 180, 420, 240);
  outlets.MainWindow = makeWindow(12, "Kolvane – Übersicht", 220, 160, 560, 330);
}
}  // namespace platform::headless
