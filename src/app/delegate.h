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
