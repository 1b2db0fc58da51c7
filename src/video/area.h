// Border colour, text area, scrolling, inverted rectangles and reading the screen's text back.
#pragma once
#include <cstdint>
#include <string>

void t_ColorBorder(uint8_t window, int64_t colour);
void t_FullArea(uint8_t window);
void t_ScrollUp(uint8_t window);
void t_ScrollDown(uint8_t window);
void t_InvertRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
std::string t_GetScreen(uint8_t window, const std::string& lineEnd);
