// Window placement, size, title and title bar, ordering, and the window's picture as an image.
#pragma once
#include <cstdint>
#include <string>

#include "platform/image.h"

int64_t t_WindowPos(uint8_t window, int64_t item);
void t_WindowSize(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height);
void t_WindowTitle(uint8_t window, const std::string& title);
void t_WindowTitleVisible(uint8_t window, bool visible);
void t_WindowFront(uint8_t window);
void t_WindowCenter(uint8_t window);
t_ImageRef t_WindowNSImage(uint8_t window);
