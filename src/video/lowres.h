// Low-resolution block graphics in the colour plane, and quarter blocks in the character plane.
#pragma once
#include <cstdint>

void t_Color(uint8_t window, int64_t colour);
void t_Plot(uint8_t window, int64_t x, int64_t y);
int64_t t_Scrn(uint8_t window, int64_t x, int64_t y);
void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool set);
