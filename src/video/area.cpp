// Border colour, text area, scrolling, inverted rectangles and reading the screen's text back.
#include "video/area.h"

void t_ColorBorder(uint8_t, int64_t) {}
void t_FullArea(uint8_t) {}
void t_ScrollUp(uint8_t) {}
void t_ScrollDown(uint8_t) {}
void t_InvertRect(uint8_t, int64_t, int64_t, int64_t, int64_t) {}
std::string t_GetScreen(uint8_t, const std::string&) { return ""; }
