// Whether a view's key or mouse press reaches its handler: shared by both view entry points.
#include "events/viewgate.h"

#include <string>

#include "events/event.h"
#include "platform/input.h"
#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/memory.h"

bool t_ViewDeliversEvent(const char* entry, uint8_t window) {
  // Tested before t_Windows is touched.
  if (!t_MemoryReady) return false;
  bool initialized = false;
  bool ignore = false;
  {
    t_RuntimeGuard guard;
    // A number beyond the table leaves both values false, so it is reported like an uninitialised
    // window.
    if (window < t_Windows.size()) {
      initialized = t_Windows[window].Initialized;
      ignore = t_Windows[window].IgnoreEvents;
    }
  }
  if (!initialized) {
    t_WriteLine(std::string(entry) + ": Graphic window (" + std::to_string(window) + ") not initialized.");
    return false;
  }
  // A window that ignores events refuses them without a log line.
  return !ignore;
}

void t_SetModifierFields(t_Event& e, uint64_t m) {
  // The shift brings the modifier bits down and the mask cuts off the rest; the flags below are
  // read from the unshifted value.
  e.Mods = static_cast<int64_t>((m >> kModsShift) & kModsMask);
  e.CapsLockPressed = (m & kCapsLockBit) != 0;
  e.ShiftPressed = (m & kShiftBit) != 0;
  e.ControlPressed = (m & kControlBit) != 0;
  e.OptionPressed = (m & kOptionBit) != 0;
  e.CommandPressed = (m & kCommandBit) != 0;
  e.NumericPadPressed = (m & kKeypadBit) != 0;
  e.HelpPressed = (m & kHelpBit) != 0;
}
