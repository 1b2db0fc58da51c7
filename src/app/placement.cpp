// Window placement, size, title and title bar, ordering, and the window's picture.
#include "app/placement.h"

int64_t t_WindowPos(uint8_t, int64_t) { return 0; }
void t_WindowSize(uint8_t, int64_t, int64_t, int64_t, int64_t) {}
void t_WindowTitle(uint8_t, const std::string&) {}
void t_WindowTitleVisible(uint8_t, bool) {}
void t_WindowFront(uint8_t) {}
void t_WindowCenter(uint8_t) {}
t_ImageRef t_WindowNSImage(uint8_t) { return nullptr; }
