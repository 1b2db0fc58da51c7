// Glyph drawing into video memory at every bit depth, and the display state setters.
#pragma once
#include <cstdint>

#include "text/font.h"

void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t colour, int64_t x, int64_t y);
void t_WindowFont(uint8_t window, const t_Font& font);
void t_RedirectOutput(uint8_t window, int64_t mode);
void t_DisplayMode(uint8_t window, int64_t mode);
void t_Normal(uint8_t window);
void t_Inverse(uint8_t window);
void t_Reverse(uint8_t window);

// Test hook: false forces the scalar drawing path, true allows the vector rows where the CPU has
// them. Answers the previous setting.
bool t_GlyphVectorPath(bool enabled);
