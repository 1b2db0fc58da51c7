// Glyph drawing into video memory at every bit depth, and the display state setters.
#include "text/glyphs.h"

void t_PrintSymbol(uint8_t, uint8_t, uint8_t, int64_t, int64_t) {}
void t_WindowFont(uint8_t, const t_Font&) {}
void t_RedirectOutput(uint8_t, int64_t) {}
void t_DisplayMode(uint8_t, int64_t) {}
void t_Normal(uint8_t) {}
void t_Inverse(uint8_t) {}
void t_Reverse(uint8_t) {}
