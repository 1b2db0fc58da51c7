// The steps viewKeyDown and viewMouseDown share.
#pragma once
#include <cstdint>

struct t_Event;

// False before the memory is ready, for an uninitialised window (with the entry's line) and for
// a window that ignores events; true when the event goes to its handler.
bool t_ViewDeliversEvent(const char* entry, uint8_t window);

// The event's modifier byte and the modifier flags both kinds of event carry, from the layer's
// modifier bits; the Fn state is left to the caller (keys and clicks keep it in different fields).
void t_SetModifierFields(t_Event& event, uint64_t modifiers);
