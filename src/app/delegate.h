// The application delegate: the outlets of the interface description, the window numbering,
// and the entry points that the window system layer calls on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/entry_points.h"

// The body the launch hands to the program thread (DemoMain in the application).
extern std::function<void()> t_ProgramMainRoutine;
extern int64_t t_TitleBarHeight;

// The picture the next drawing of window's view takes instead of asking t_WindowImage: the
// refresh process brings it up to date under the runtime lock and lets the view draw it after
// giving the lock back. A picture not taken is dropped by the next call (an empty one).
void t_PresentPicture(uint8_t window, t_ImageRef picture);
