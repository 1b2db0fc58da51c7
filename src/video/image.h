// The picture of a graphic window, converted from its graphic block.
#pragma once
#include <cstdint>

#include "platform/image.h"

// None when the memory is not ready, the window is not initialised or not visible.
t_ImageRef t_WindowImage(uint8_t window);
