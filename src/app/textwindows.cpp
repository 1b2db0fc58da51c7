// Showing and hiding windows of every kind; the pasteboard window shows the clipboard's text
// as it is at the moment it is shown.
#include "app/textwindows.h"

#include <optional>
#include <string>

#include "app/delegate.h"
#include "app/lookups.h"
#include "platform/dispatch.h"
#include "platform/interface.h"
#include "platform/pasteboard.h"
#include "platform/runtime_lock.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "tools/log.h"
#include "tools/sound.h"
#include "video/memory.h"

namespace {
// A text window without its text view cannot be shown: say so and beep.
bool textViewConnected(NativeTextView* view, const char* line) {
  if (view) return true;
  t_WriteLine(line);
  playsysbeep();
  return false;
}
}  // namespace

void t_WindowVisible(uint8_t window, bool visible) {
  NativeWindow* native = t_NativeWindow(window);
  if (!native) {
    t_WriteLine("t_WindowVisible: Window does not exist.");
    return;
  }
  if (window == platform::kPasteboardWindow) {
    NativeTextView* text = t_NativeTextView(platform::kPasteboardWindow);
    if (!textViewConnected(text, "t_WindowVisible: Pasteboard window is nil, resource undefined.")) return;
    t_OnMainThread([native, text, visible] {
      if (!visible) {
        platform::orderOut(native);
        return;
      }
      platform::setTextViewString(text, platform::pasteboardString().value_or(std::string()));
      platform::orderFront(native);
      platform::setTextViewNeedsDisplay(text);
    });
    return;
  }
  if (window == 9 || window == 10) {
    NativeTextView* text = t_NativeTextView(window);
    const char* line = window == 9 ? "t_WindowVisible: Virtual printer window is nil, resource undefined."
                                   : "t_WindowVisible: System console window is nil, resource undefined.";
    if (!textViewConnected(text, line)) return;
    t_OnMainThread([native, text, visible] {
      if (!visible) {
        platform::orderOut(native);
        return;
      }
      platform::orderFront(native);
      platform::setTextViewNeedsDisplay(text);
    });
    return;
  }
  t_OnMainThread([native, visible] {
    if (visible)
      platform::orderFront(native);
    else
      platform::orderOut(native);
  });
  if (window < t_GraphicWindowCount) {
    t_RuntimeGuard guard;
    if (window < t_Windows.size()) {
      t_Window& w = t_Windows[window];
      w.Visible = visible;
      // A hidden window is not refreshed, so it has no update time.
      if (!visible) w.UpdateDuration = 0;
    }
  }
}

void t_ClearTextWindow(NativeTextView* view) {
  if (!view) return;
  platform::setTextViewString(view, "");
  platform::setTextViewNeedsDisplay(view);
}
