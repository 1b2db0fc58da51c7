// Window numbers and the window system's objects, both ways; the pasteboard text view's set-up
// and the text windows' layout on resize.
#include "app/lookups.h"

#include "app/delegate.h"
#include "platform/dispatch.h"
#include "platform/interface.h"
#include "platform/textviews.h"
#include "platform/windows.h"

namespace {
// The view of graphic window n, or null when n is no graphic window or its outlet is not
// connected.
NativeView* graphicView(const AppDelegate& d, uint8_t n) {
  // The position in this array is the window number, so the order must not change.
  NativeView* const views[t_GraphicWindowCount] = {d.t_View00, d.t_View01, d.t_View02, d.t_View03,
                                                   d.t_View04, d.t_View05, d.t_View06, d.t_View07};
  return n < t_GraphicWindowCount ? views[n] : nullptr;
}

// Works on the calling thread; its callers in this file are already on the main thread. 255 means
// no known window, for null as well.
uint8_t windowNumberHere(NativeWindow* window) {
  if (!window) return 255;
  const AppDelegate& d = t_AppDelegate();
  // The special windows first: a window connected twice answers its special number.
  const struct {
    NativeWindow* candidate;
    uint8_t number;
  } specials[] = {{d.VirtualPrinterWindow, 9},
                  {d.SystemConsoleWindow, 10},
                  {d.PasteboardWindow, 8},
                  {d.PreferencesWindow, 11},
                  {d.MainWindow, 12}};
  for (const auto& s : specials)
    if (s.candidate && s.candidate == window) return s.number;
  // Graphic windows have no window outlet of their own here, so they are recognised by the window
  // that holds their view.
  for (uint8_t n = 0; n < t_GraphicWindowCount; ++n) {
    NativeView* view = graphicView(d, n);
    if (view && platform::windowOfView(view) == window) return n;
  }
  return 255;
}

// The reverse of windowNumberHere. Numbers from 13 up pass the switch and get null from
// graphicView.
NativeWindow* nativeWindowHere(uint8_t window) {
  const AppDelegate& d = t_AppDelegate();
  switch (window) {
    case 8: return d.PasteboardWindow;
    case 9: return d.VirtualPrinterWindow;
    case 10: return d.SystemConsoleWindow;
    case 11: return d.PreferencesWindow;
    case 12: return d.MainWindow;
    default: break;
  }
  NativeView* view = graphicView(d, window);
  return view ? platform::windowOfView(view) : nullptr;
}

// Only the pasteboard, printer and console have a text view; all other numbers give null.
NativeTextView* textViewHere(uint8_t window) {
  const AppDelegate& d = t_AppDelegate();
  switch (window) {
    case 8: return d.PasteboardTextView;
    case 9: return d.VirtualPrinterTextView;
    case 10: return d.SystemConsoleTextView;
    default: return nullptr;
  }
}

// Gives a printer or console its text area and ruler for a window of W x H with title bar T.
void layoutRuledWindow(NativeScrollView* scroll, NativeTextField* ruler, double w, double h, double t) {
  // For a window of 500 x 400 with a title bar of 28, the text area becomes 460 x 317, since 400 -
  // 40 - 28 - 15 = 317.
  if (scroll) platform::setScrollViewFrame(scroll, {20, 20, w - 40, h - 40 - t - 15});
  if (ruler) {
    // Read first so that the ruler keeps its position; only its size is replaced, to 452 x 19 for
    // a width of 500.
    platform::Rect frame = platform::textFieldFrame(ruler);
    frame.width = w - 40 - 8;
    frame.height = 19;
    platform::setTextFieldFrame(ruler, frame);
  }
}
}  // namespace

// This and the lookups below fetch their answer on the main thread, so the caller waits until it
// has run there.
uint8_t t_WindowNumber(NativeWindow* window) {
  return t_OnMainThreadResult([window] { return windowNumberHere(window); });
}

NativeView* t_NativeView(uint8_t window) {
  return t_OnMainThreadResult([window] { return graphicView(t_AppDelegate(), window); });
}

NativeWindow* t_NativeWindow(uint8_t window) {
  return t_OnMainThreadResult([window] { return nativeWindowHere(window); });
}

NativeTextView* t_NativeTextView(uint8_t window) {
  return t_OnMainThreadResult([window] { return textViewHere(window); });
}

uint8_t t_MainWindowNumber() {
  // The return type is spelled out because a uint8_t and the literal 255 would otherwise combine
  // to int.
  return t_OnMainThreadResult([]() -> uint8_t {
    NativeWindow* main = platform::mainWindow();
    return main ? windowNumberHere(main) : 255;
  });
}

// Makes no hop to the main thread, unlike the lookups above, and does nothing without a pasteboard
// text view.
void t_SetUpPasteboardTextView() {
  NativeTextView* view = t_AppDelegate().PasteboardTextView;
  if (!view) return;
  // The pasteboard's text is shown as it is: no smart quotes, links, dashes or replacements.
  platform::disableTextSubstitutions(view);
  platform::setTextViewFont(view, "Menlo", 12);
  platform::setTextViewString(view, "");
  platform::setTextViewNeedsDisplay(view);
}

void t_LayoutTextWindows() {
  // The whole layout is one task on the main thread, which is why it uses windowNumberHere
  // directly. It lays out the window system's current main window, and only if that is 8, 9 or 10.
  t_OnMainThread([] {
    NativeWindow* main = platform::mainWindow();
    if (!main) return;
    const uint8_t n = windowNumberHere(main);
    const platform::Rect frame = platform::windowFrame(main);
    const double w = frame.width;
    const double h = frame.height;
    const double t = static_cast<double>(t_TitleBarHeight);
    const AppDelegate& d = t_AppDelegate();
    switch (n) {
      case 8:
        // With 500 x 400 and a title bar of 28 this gives 480 x 352. It mirrors
        // measureTitleBarHeight, where 400 - 352 - 20 gives 28 again.
        if (d.PasteboardScrollView) platform::setScrollViewFrame(d.PasteboardScrollView, {10, 10, w - 20, h - 20 - t});
        break;
      case 9: layoutRuledWindow(d.VirtualPrinterScrollView, d.VirtualPrinterRuler, w, h, t); break;
      case 10: layoutRuledWindow(d.SystemConsoleScrollView, d.SystemConsoleRuler, w, h, t); break;
      default: break;
    }
  });
}
