// Starting the window system: the interface description, the launch callbacks, the event loop.
#pragma once
#include <functional>

namespace platform {
// Creates the application and its windows, runs the launch callbacks and the event loop.
int runApplication(int argc, char** argv);
// For tests: creates the application and its windows without the launch callbacks or a loop.
void bootApplication(int& argc, char** argv);
// Runs the launch callbacks (as the event loop's start would), e.g. from a test.
void finishLaunching();
// Serves the main queue and the window system's events for at most ms milliseconds.
void processEvents(int ms);
// Serves them, sleeping in between, until done() holds. Whoever makes it hold from another thread
// wakes the loop by queueing work on the main queue (runOnMain without waiting).
void processEventsUntil(const std::function<bool()>& done);
}  // namespace platform
