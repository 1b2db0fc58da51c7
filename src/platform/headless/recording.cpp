// Recording: nothing is shown without a window system, so there is nothing to record.
#include "platform/recording.h"

namespace platform {
std::string startRecording(NativeView*, const std::string&) { return "recording needs a window system"; }
std::string stopRecording(NativeView*) { return "the window is not being recorded"; }
bool isRecording(NativeView*) { return false; }
}  // namespace platform
