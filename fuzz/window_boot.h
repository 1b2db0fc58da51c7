// Fuzz harness support: the runtime booted once on the headless driver, window 0 set up as the game does.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {
// Boots the windows on the headless driver with the build's bundle, starts the tools, silences
// diagnostics.
void bootHeadless(int* argc, char*** argv);
// Initialises window 0: 24 bits, 80 x 25 cells of "MenloBold 16x32.font", border 16.
void initGameWindow();
// Puts window 0's text state back (cursor home, mode 0, colour, output to the window).
void resetTextState();
// Drops every queued key, mouse and menu event.
void clearQueues();
// Notes the bytes next to window 0's blocks (done by initGameWindow).
void snapshotGuardBands();
// Aborts when bytes next to window 0's blocks of video memory (which nothing else owns) changed.
void checkGuardBands(const char* target);
// Serves the main thread briefly now and then so the refresh process's work drains.
void serveMainThread();
}  // namespace fuzz
