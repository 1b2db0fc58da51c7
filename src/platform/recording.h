// Recording a graphic view's pictures into a file. Main thread only; the driver encodes and
// writes on a thread of its own.
#pragma once
#include <string>

struct NativeView;

namespace platform {
// Starts recording what the view shows into path; "" when it records, else why not.
std::string startRecording(NativeView* view, const std::string& path);
// Ends the recording and completes the file; "" when written, else why not.
std::string stopRecording(NativeView* view);
bool isRecording(NativeView* view);
}  // namespace platform
