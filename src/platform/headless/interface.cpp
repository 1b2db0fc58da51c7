// The interface description without a window system: the described windows with the same parts
// as the Qt driver's, as records; all hidden at launch.
#include "platform/entry_points.h"
#include "platform/headless/native.h"
#include "platform/interface.h"

namespace platform::headless {
NativeWindow* g_windows[kWindowCount] = {};

namespace {
// The described window, its frame from the screen's bottom-left, with its menu bar added.
NativeWindow* makeWindow(int number) {
  const WindowDescription d = describedWindow(number);
  auto* window = new NativeWindow;
  window->number = number;
  window->title = d.Title;
  const double h = d.Height + kMenuBarHeight;
  window->frame = Rect{double(d.X), kScreen.height - d.Top - h, double(d.Width), h};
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
void makeTextWindow(int number, NativeScrollView*& scroll, NativeTextView*& text, NativeTextField*& ruler) {
  NativeWindow* window = makeWindow(number);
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
  NativeView** views[t_GraphicWindowCount] = {&outlets.t_View00, &outlets.t_View01, &outlets.t_View02,
                                              &outlets.t_View03, &outlets.t_View04, &outlets.t_View05,
                                              &outlets.t_View06, &outlets.t_View07};
  for (int n = 0; n < t_GraphicWindowCount; ++n) {
    NativeWindow* window = makeWindow(n);
    window->view = new NativeView;
    window->view->n = n;
    window->view->window = window;
    const WindowDescription d = describedWindow(n);
    window->view->frame = {0, 0, double(d.Width), double(d.Height)};
    *views[n] = window->view;
  }

  // The pasteboard text fills its window with 10 points of margin on every side.
  NativeWindow* pasteboard = makeWindow(kPasteboardWindow);
  NativeTextView* pasteText =
      makeTextView(pasteboard, {10, 10, pasteboard->frame.width - 20, pasteboard->frame.height - 20 - kMenuBarHeight});
  outlets.PasteboardWindow = pasteboard;
  outlets.PasteboardScrollView = pasteText;
  outlets.PasteboardTextView = pasteText;

  makeTextWindow(kPrinterWindow, outlets.VirtualPrinterScrollView, outlets.VirtualPrinterTextView,
                 outlets.VirtualPrinterRuler);
  outlets.VirtualPrinterWindow = g_windows[kPrinterWindow];
  makeTextWindow(kConsoleWindow, outlets.SystemConsoleScrollView, outlets.SystemConsoleTextView,
                 outlets.SystemConsoleRuler);
  outlets.SystemConsoleWindow = g_windows[kConsoleWindow];

  outlets.PreferencesWindow = makeWindow(kPreferencesWindow);
  outlets.MainWindow = makeWindow(kMainWindow);
}
}  // namespace platform::headless
