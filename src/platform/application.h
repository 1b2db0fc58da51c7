// Starting the window system: the interface description, the launch callbacks, the event loop.
#pragma once

namespace platform {
// Creates the application and its windows, runs the launch callbacks and the event loop.
int runApplication(int argc, char** argv);
// For tests: creates the application and its windows without the launch callbacks or a loop.
void bootApplication(int& argc, char** argv);
// Runs the launch callbacks (as the event loop's start would), e.g. from a test.
void finishLaunching();
// Serves the main queue and the window system's events for at most ms milliseconds.
void processEvents(int ms);
}  // namespace platform
