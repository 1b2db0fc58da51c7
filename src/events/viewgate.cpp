// Whether a view's key or mouse press reaches its handler: shared by both view entry points.
#include "events/viewgate.h"

#include <string>

#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/memory.h"

bool t_ViewDeliversEvent(const char* entry, uint8_t window) {
  if (!t_MemoryReady) return false;
  bool initialized = false;
  bool ignore = false;
  {
    t_RuntimeGuard guard;
    if (window < t_Windows.size()) {
      initialized = t_Windows[window].Initialized;
      ignore = t_Windows[window].IgnoreEvents;
    }
  }
  if (!initialized) {
    t_WriteLine(std::string(entry) + ": Graphic window (" + std::to_string(window) + ") not initialized.");
    return false;
  }
  return !ignore;
}
