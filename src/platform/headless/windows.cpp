// Windows, graphic views and text views as records: frames in screen coordinates (origin
// bottom-left of the one screen, y up), titles, style and visibility; a view keeps the last
// picture the runtime gave it to draw.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/entry_points.h"
#include "platform/headless/native.h"
#include "platform/textviews.h"
#include "platform/windows.h"

namespace platform::headless {
namespace {
NativeWindow* g_key = nullptr;  // the window made key last, while it is shown

// Whole numbers in the range a window system's integer geometry has; not a number is 0.
double whole(double v) {
  if (std::isnan(v)) return 0;
  return std::trunc(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

bool anyWindowVisible(const NativeWindow* except = nullptr) {
  for (NativeWindow* w : g_windows)
    if (w && w != except && w->visible) return true;
  return false;
}

void show(NativeWindow* window) {
  // A window that comes up is drawn in full, as a window system does.
  if (!window->visible && window->view) window->view->needsDisplay = true;
  window->visible = true;
}

void draw(NativeView* view) {
  view->needsDisplay = false;
  if (!view->window->visible) return;
  bool superclassDraws = false;
  t_ImageRef picture =
      viewWantsUpdateLayer(view->n) ? viewUpdateLayer(view->n) : viewDrawRect(view->n, superclassDraws);
  if (!picture && viewPictureLate(view->n)) {
    view->needsDisplay = true;  // the last picture stays; the next round draws again
    return;
  }
  view->picture = superclassDraws ? nullptr : picture;
  ++view->drawCount;
}
}  // namespace

void drawViews() {
  for (NativeWindow* w : g_windows)
    if (w && w->view && w->view->needsDisplay) draw(w->view);
}
}  // namespace platform::headless

using namespace platform::headless;

namespace platform {
Rect windowFrame(NativeWindow* window) { return window ? window->frame : Rect{}; }

std::optional<Rect> screenFrame(NativeWindow* window) {
  if (!window) return std::nullopt;
  const Rect& f = window->frame;
  const bool onScreen = f.width > 0 && f.height > 0 && f.x < kScreen.x + kScreen.width && f.x + f.width > kScreen.x &&
                        f.y < kScreen.y + kScreen.height && f.y + f.height > kScreen.y;
  if (!onScreen) return std::nullopt;
  return kScreen;
}

void setWindowFrame(NativeWindow* window, Rect frame) {
  if (!window) return;
  const Rect old = window->frame;
  window->frame =
      Rect{whole(frame.x), whole(frame.y), std::max(0.0, whole(frame.width)), std::max(0.0, whole(frame.height))};
  if (window->frame.width != old.width || window->frame.height != old.height) windowDidResize(window);
  if (window->view && window->visible) window->view->needsDisplay = true;
}

void setWindowTitle(NativeWindow* window, const std::string& title) {
  if (window) window->title = title;
}

std::string windowTitle(NativeWindow* window) { return window ? window->title : std::string(); }

void setWindowStyleMask(NativeWindow* window, int mask) {
  if (window) window->styleMask = mask;
}

int windowStyleMask(NativeWindow* window) { return window ? window->styleMask : 0; }

bool isWindowVisible(NativeWindow* window) { return window && window->visible; }

void orderFront(NativeWindow* window) {
  if (window) show(window);
}

// The main window stays shown when every other one is hidden, as with the Qt driver.
void orderOut(NativeWindow* window) {
  if (!window) return;
  NativeWindow* main = g_windows[12];
  if (window == main && !anyWindowVisible(main)) return;
  window->visible = false;
  if (g_key == window) g_key = nullptr;
  if (main && !anyWindowVisible()) show(main);
}

void makeKeyAndOrderFront(NativeWindow* window) {
  if (!window) return;
  show(window);
  g_key = window;
}

// Centred horizontally, a little above the middle.
void centerWindow(NativeWindow* window) {
  if (!window) return;
  const Rect& f = window->frame;
  const double x = kScreen.x + std::floor((kScreen.width - f.width) / 2);
  const double top = std::floor((kScreen.height - f.height) / 3);
  window->frame.x = x;
  window->frame.y = kScreen.y + kScreen.height - top - f.height;
}

void setWindowBackgroundColor(NativeWindow* window, double red, double green, double blue, double alpha) {
  if (!window) return;
  window->background[0] = red;
  window->background[1] = green;
  window->background[2] = blue;
  window->background[3] = alpha;
}

NativeWindow* mainWindow() { return g_key && g_key->visible ? g_key : nullptr; }

NativeWindow* windowOfView(NativeView* view) { return view ? view->window : nullptr; }

Rect viewFrame(NativeView* view) { return view ? view->frame : Rect{}; }

void setViewFrame(NativeView* view, Rect frame) {
  if (view) view->frame = frame;
}

void setViewNeedsDisplay(NativeView* view) {
  if (view) view->needsDisplay = true;
}

// Nothing is shown: a part of the view is redrawn as the whole.
void setViewNeedsDisplayInRect(NativeView* view, Rect) { setViewNeedsDisplay(view); }

void displayView(NativeView* view) {
  if (view) draw(view);
}

void displayViewInRects(NativeView* view, const std::vector<Rect>&) { displayView(view); }

void setTextViewString(NativeTextView* view, const std::string& text) {
  if (view) view->text = text;
}

std::string textViewString(NativeTextView* view) { return view ? view->text : std::string(); }

void setTextViewFont(NativeTextView* view, const std::string& name, double size) {
  if (!view) return;
  view->fontName = name;
  view->fontSize = size;
}

void disableTextSubstitutions(NativeTextView*) {}

void setTextViewNeedsDisplay(NativeTextView*) {}

NativeScrollView* enclosingScrollView(NativeTextView* view) { return view; }

Rect scrollViewFrame(NativeScrollView* view) { return view ? view->frame : Rect{}; }

void setScrollViewFrame(NativeScrollView* view, Rect frame) {
  if (view) view->frame = frame;
}

Rect textFieldFrame(NativeTextField* field) { return field ? field->frame : Rect{}; }

void setTextFieldFrame(NativeTextField* field, Rect frame) {
  if (field) field->frame = frame;
}
}  // namespace platform
