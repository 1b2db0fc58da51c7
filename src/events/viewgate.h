// The common first step of viewKeyDown and viewMouseDown.
#pragma once
#include <cstdint>

// False before the memory is ready, for an uninitialised window (with the entry's line) and for
// a window that ignores events; true when the event goes to its handler.
bool t_ViewDeliversEvent(const char* entry, uint8_t window);
