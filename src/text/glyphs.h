// Glyph drawing into video memory at every bit depth, and the display state setters.
#pragma once
#include "kolvane/text.h"
#include <cstdint>

#include "text/font.h"

// Test hook: false forces the scalar drawing path, true allows the vector rows where the CPU has
// them. Answers the previous setting.
bool t_GlyphVectorPath(bool enabled);
// Lets tests draw every cell, also one drawn again as it stands; returns the setting before.
bool t_GlyphRedrawSkip(bool enabled);

struct t_Window;
// In a t_CellsOnly entry of the runtime lock: true when t_PrintSymbol(window, code, colour, x, y)
// would change nothing, as the cell holds that glyph in those colours from its last drawing and
// nothing else can have written since; a caller may then leave the call out.
bool t_SymbolAsDrawn(uint8_t window, const t_Window& w, uint8_t code, uint8_t colour, int64_t x, int64_t y);
