// Recording a graphic window: the common checks, then the driver records its view's pictures.
#include "kolvane/recording.h"

#include "app/lookups.h"
#include "platform/dispatch.h"
#include "platform/recording.h"
#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/memory.h"

namespace {
// The window's view once the common checks have passed; none after a line.
NativeView* checkedView(const char* name, uint8_t window) {
  {
    // The lock covers only this check and is given back at the brace: the callers wait for the
    // main thread afterwards, and work there may need the same lock, so holding it could block
    // both.
    t_RuntimeGuard guard;
    if (!t_CheckGraphicWindow(name, window)) return nullptr;
  }
  NativeView* view = t_NativeView(window);
  if (!view)
    t_WriteLine(std::string(name) + ": Window #" + std::to_string(window) + " view is nil, resource undefined.");
  return view;
}

// An empty string from the platform means success; any other text is the reason, logged after the
// caller's name.
bool reported(const char* name, const std::string& why) {
  if (why.empty()) return true;
  t_WriteLine(std::string(name) + ": " + why);
  return false;
}
}  // namespace

bool t_StartRecording(uint8_t window, const std::string& path) {
  NativeView* view = checkedView("t_StartRecording", window);
  if (!view) return false;
  // Capturing by reference works because the call waits for the result, so view and path outlive
  // the lambda.
  return reported("t_StartRecording", t_OnMainThreadResult([&] { return platform::startRecording(view, path); }));
}

bool t_StopRecording(uint8_t window) {
  NativeView* view = checkedView("t_StopRecording", window);
  if (!view) return false;
  return reported("t_StopRecording", t_OnMainThreadResult([&] { return platform::stopRecording(view); }));
}

bool t_Recording(uint8_t window) {
  // A plain query: a number out of range or a missing view gives false without a log line.
  if (window >= t_GraphicWindowCount) return false;
  NativeView* view = t_NativeView(window);
  return view && t_OnMainThreadResult([&] { return platform::isRecording(view); });
}
