// Low-resolution block graphics in the colour plane, and quarter blocks in the character plane.
#include "video/lowres.h"

void t_Color(uint8_t, int64_t) {}
void t_Plot(uint8_t, int64_t, int64_t) {}
int64_t t_Scrn(uint8_t, int64_t, int64_t) { return -1; }
void t_PlotHalfSize(uint8_t, int64_t, int64_t, bool) {}
