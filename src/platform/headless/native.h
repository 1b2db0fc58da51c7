// The headless driver's records behind the layer's opaque handles, and what its files share.
// Nothing is shown: windows and views keep their frames, titles and visibility, views keep the
// last picture drawn, text views their text.
#pragma once
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/interface.h"
#include "platform/windows.h"

struct NativeWindow {
  int number = 0;  // the runtime's window number, 0 to 12
  std::string title;
  platform::Rect frame;  // screen coordinates, menu bar included
  int styleMask = 7;
  bool visible = false;
  double background[4] = {1, 1, 1, 1};
  NativeView* view = nullptr;  // graphic windows only
};

struct NativeView {
  int n = 0;
  NativeWindow* window = nullptr;
  platform::Rect frame;  // in the content area, origin bottom-left
  bool needsDisplay = false;
  t_ImageRef picture;  // the last picture the runtime gave to draw
  int64_t drawCount = 0;
};

// One record is both the scroll view and the text view of a text window.
struct NativeScrollView {
  NativeWindow* window = nullptr;
  platform::Rect frame;
  std::string text;
  std::string fontName;
  double fontSize = 12;
};
struct NativeTextView : NativeScrollView {};

struct NativeTextField {
  NativeWindow* window = nullptr;
  platform::Rect frame;
  std::string text;
};

struct NativeMenu {
  std::string title;
  std::vector<std::string> items;  // the empty title is a separator
};

namespace platform::headless {
// The one screen: its frame, and the height of every window's menu bar.
constexpr Rect kScreen{0, 0, 1920, 1080};
constexpr double kMenuBarHeight = 24;

// Windows 0 to 12 by number, built at boot.
extern NativeWindow* g_windows[kWindowCount];
void buildInterface();
void buildMenus();
// Draws every view that needs it (main thread).
void drawViews();
}  // namespace platform::headless
