// The picture of a graphic window, converted from its graphic block.
#include "video/image.h"

t_ImageRef t_WindowImage(uint8_t) { return nullptr; }
