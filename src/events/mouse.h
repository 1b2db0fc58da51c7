// Mouse events and the close box.
#pragma once
#include "kolvane/events.h"
#include <atomic>
#include <cstdint>

#include "platform/input.h"

void t_MouseEventHandler(uint8_t window, const t_MouseInput& event, double x, double y);
void t_MouseEventPostCloseBoxClick(uint8_t window);
