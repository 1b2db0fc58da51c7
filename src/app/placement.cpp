// Window placement, size, title and title bar, ordering, and the window's picture.
//
// A graphic window's frame follows its record: drawing area plus borders plus title bar. The
// special windows (8 to 12) answer with their own frame.
#include "app/placement.h"

#include <optional>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/textwindows.h"
#include "platform/dispatch.h"
#include "platform/runtime_lock.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "tools/checked.h"
#include "tools/log.h"
#include "video/image.h"
#include "video/memory.h"

namespace {
// A snapshot of where a window lies, taken by placementOf and used by t_WindowPos.
struct Placement {
  int64_t x = 0, y = 0, width = 0, height = 0;  // the frame, truncated toward zero
  int64_t screenWidth = 0, screenHeight = 0;    // 0 when the window lies on no screen
};

Placement placementOf(NativeWindow* window) {
  // Frame and screen are read in one task on the main thread, so that both belong to the same
  // moment.
  return t_OnMainThreadResult([window] {
    Placement p;
    const platform::Rect frame = platform::windowFrame(window);
    p.x = static_cast<int64_t>(frame.x);
    p.y = static_cast<int64_t>(frame.y);
    p.width = static_cast<int64_t>(frame.width);
    p.height = static_cast<int64_t>(frame.height);
    if (const std::optional<platform::Rect> screen = platform::screenFrame(window)) {
      p.screenWidth = static_cast<int64_t>(screen->width);
      p.screenHeight = static_cast<int64_t>(screen->height);
    }
    return p;
  });
}

// The record's measures of graphic window n once the table exists; none before.
struct RecordMeasures {
  // Copies of the record's fields, so that callers can calculate without holding the runtime lock.
  int64_t firstColumn, firstLine, lastColumn, lastLine, textWidth, textHeight;
  int64_t width, height, borderWidth, borderHeight, titleHeight;
  bool initialized;
};

std::optional<RecordMeasures> recordOf(uint8_t window) {
  // The ready flag is tested before the table is touched; until it is set, graphic windows count
  // as having no record.
  if (window >= t_GraphicWindowCount || !t_MemoryReady) return std::nullopt;
  // Held until the measures have been copied into the result, so they all come from one state of
  // the record.
  t_RuntimeGuard guard;
  if (window >= t_Windows.size()) return std::nullopt;
  const t_Window& w = t_Windows[window];
  return RecordMeasures{w.TextFirstColumn, w.TextFirstLine, w.TextLastColumn, w.TextLastLine,
                        w.TextWidth,       w.TextHeight,    w.Width,          w.Height,
                        w.BorderWidth,     w.BorderHeight,  w.TitleHeight,    w.Initialized};
}

void setFrame(NativeWindow* window, int64_t x, int64_t y, int64_t width, int64_t height) {
  t_OnMainThread([=] {
    platform::setWindowFrame(window, {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                                      static_cast<double>(height)});
  });
}
}  // namespace

// Answers one measure of a window by item number. Items that need only sizes are answered by the
// first switch; those that need the position go on to the second. A missing window or an unknown
// item gives 0.
int64_t t_WindowPos(uint8_t window, int64_t item) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowPos: Window does not exist.");
    return 0;
  }
  if (item < 0 || item > 20) return 0;

  // The frame is worked out exactly in 128 bits: borders may be any 64-bit number.
  __int128 fw = 0, fh = 0;
  int64_t th = 0, bw = 0, bh = 0;
  const std::optional<RecordMeasures> record = recordOf(window);
  std::optional<Placement> placement;
  if (record) {
    // Drawing area plus borders: 640 x 480 with borders of 10 and a title of 28 gives fw = 660 and
    // fh = 480 + 20 + 28 = 528. The factor is widened first so that the doubling cannot overflow.
    fw = record->width + 2 * __int128(record->borderWidth);
    fh = record->height + 2 * __int128(record->borderHeight) + record->titleHeight;
    th = record->titleHeight;
    bw = record->borderWidth;
    bh = record->borderHeight;
  } else {
    // Special windows come here, and so does a graphic window before the table exists. Their
    // borders stay 0, so the inner size is the frame less the title bar.
    placement = placementOf(native);
    fw = placement->width;
    fh = placement->height;
    th = t_TitleBarHeight;
  }
  // Not the same as having no record: a graphic window without one answers 0 to the text items 2
  // to 7, while a special window answers from its frame. A frame 500 wide gives 499 for item 2 and
  // 500 for item 4.
  const bool special = window >= t_GraphicWindowCount;

  switch (item) {
    case 0: return record ? record->firstColumn : 0;
    case 1: return record ? record->firstLine : 0;
    case 2: return record ? record->lastColumn : special ? saturate(fw - 1) : 0;
    case 3: return record ? record->lastLine : special ? saturate(fh - 1) : 0;
    case 4: return record ? record->lastColumn - record->firstColumn + 1 : special ? saturate(fw) : 0;
    case 5: return record ? record->lastLine - record->firstLine + 1 : special ? saturate(fh) : 0;
    case 6: return record ? record->textWidth : special ? saturate(fw) : 0;
    case 7: return record ? record->textHeight : special ? saturate(fh) : 0;
    // Items 8 and 9 undo the sums above: 660 - 20 = 640 and 528 - 28 - 20 = 480. Item 11 takes off
    // only the title and gives 500.
    case 8: return saturate(fw - 2 * __int128(bw));
    case 9: return saturate(fh - th - 2 * __int128(bh));
    case 10: return saturate(fw);
    case 11: return saturate(fh - th);
    case 12: return saturate(fh);
    case 17: return th;
    case 18: return bw;
    case 19: return bh;
    default: break;
  }
  // Where the window lies is always the window system's answer.
  if (!placement) placement = placementOf(native);
  switch (item) {
    case 13: return placement->x;
    // The distance from the top of the screen, while item 20 is y counted from the bottom. A
    // screen 900 high, y = 100 and fh = 528 give 272. Without a screen the height is 0, so the
    // result is no usable distance.
    case 14: return saturate(placement->screenHeight - placement->y - fh);
    case 15: return placement->screenWidth;
    case 16: return placement->screenHeight;
    case 20: return placement->y;
    default: return 0;
  }
}

// Width and height mean the inner area, without borders and title bar, and y counts from the
// bottom. The value -1 keeps the present measure. For a graphic window only the window and its
// view are changed; the record is read but not written.
void t_WindowSize(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowSize: Window does not exist.");
    return;
  }
  // Noted before -1 is replaced below. Afterwards a kept size could not be told from a given one,
  // and the scroll view would be resized without being asked.
  const bool widthGiven = width > 0;
  const bool heightGiven = height > 0;
  // Items 13 and 20 are the frame's own origin, in the form that setFrame takes. Item 14 would not
  // do for y, as it counts from the top.
  if (x == -1) x = t_WindowPos(window, 13);
  if (y == -1) y = t_WindowPos(window, 20);
  // Items 8 and 9 are inner sizes, so adding borders and title again below leads back to the same
  // frame: 640 is kept as 640 and becomes 660.
  if (width == -1) width = t_WindowPos(window, 8);
  if (height == -1) height = t_WindowPos(window, 9);

  if (window < t_GraphicWindowCount) {
    // Without an initialized record the borders are not known, so the window is left as it is.
    const std::optional<RecordMeasures> record = recordOf(window);
    if (!record || !record->initialized) {
      t_WriteLine("t_WindowSize: Window #" + std::to_string(window) + " not initialized.");
      return;
    }
    setFrame(native, x, y, saturate(width + 2 * __int128(record->borderWidth)),
             saturate(height + 2 * __int128(record->borderHeight) + record->titleHeight));
    // The view gets the bare drawing area, moved in by the borders. With borders of 10 it starts
    // at (10, 10) inside the larger frame.
    NativeView* view = t_NativeView(window);
    if (!view) return;
    t_OnMainThread([=] {
      platform::setViewFrame(view, {static_cast<double>(record->borderWidth), static_cast<double>(record->borderHeight),
                                    static_cast<double>(width), static_cast<double>(height)});
    });
    return;
  }
  // Only 8 to 10 arrive here, as the graphic windows have returned above.
  if (window <= 10) {
    NativeTextView* text = t_NativeTextView(window);
    t_OnMainThread([=] {
      // A hidden window is resized but not brought up by it.
      if (platform::isWindowVisible(native)) platform::orderFront(native);
      platform::setWindowFrame(native, {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                                        static_cast<double>(satadd(height, t_TitleBarHeight))});
      NativeScrollView* scroll = text ? platform::enclosingScrollView(text) : nullptr;
      if (!scroll) return;
      // Starting from the present frame keeps the scroll view's origin and any side that was not
      // given. A width of 500 sets 460, a height of 372 sets 295.
      platform::Rect frame = platform::scrollViewFrame(scroll);
      if (widthGiven) frame.width = static_cast<double>(satsub(width, 40));
      if (heightGiven) frame.height = static_cast<double>(satsub(height, 77));
      platform::setScrollViewFrame(scroll, frame);
    });
    return;
  }
  // Windows 11 and 12: no record and no scroll view, so only the title bar is added to the height.
  setFrame(native, x, y, width, satadd(height, t_TitleBarHeight));
}

// The task takes its own copy of the title, because the caller's string may be gone by the time it
// runs.
void t_WindowTitle(uint8_t window, const std::string& title) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowTitle: Window does not exist.");
    return;
  }
  // The program goes on at once; the title follows when the main thread gets to it.
  t_OnMainThread([native, title] { platform::setWindowTitle(native, title); }, false);
}

void t_WindowTitleVisible(uint8_t window, bool visible) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowTitleVisible: Window does not exist.");
    return;
  }
  // The record must follow the title bar, since t_WindowPos and t_WindowSize build the frame
  // height from it: hiding a title of 28 turns 528 into 500. The lock ends with this block and is
  // not held while the main thread changes the style.
  if (window < t_GraphicWindowCount) {
    t_RuntimeGuard guard;
    if (window < t_Windows.size()) t_Windows[window].TitleHeight = visible ? t_TitleBarHeight : 0;
  }
  // Titled, closable and miniaturizable, or borderless; never resizable by the user.
  t_OnMainThread([native, visible] { platform::setWindowStyleMask(native, visible ? 7 : 0); });
}

void t_WindowFront(uint8_t window) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowFront: Window does not exist.");
    return;
  }
  // The window is made visible through t_WindowVisible first and then brought to the front as the
  // key window.
  t_WindowVisible(window, true);
  t_OnMainThread([native] { platform::makeKeyAndOrderFront(native); });
}

void t_WindowCenter(uint8_t window) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowCenter: Window does not exist.");
    return;
  }
  // No position has to be recorded, as t_WindowPos asks the window system for it each time.
  t_OnMainThread([native] { platform::centerWindow(native); });
}

t_ImageRef t_WindowNSImage(uint8_t window) {
  // Special windows have no picture, and neither has a graphic window whose view is not connected;
  // both give null.
  if (window >= t_GraphicWindowCount || !t_NativeView(window)) return nullptr;
  return t_WindowImage(window);
}
