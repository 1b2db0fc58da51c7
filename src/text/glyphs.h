// Glyph drawing into video memory at every bit depth, and the display state setters.
#pragma once
#include "kolvane/text.h"
#include <cstdint>

#include "text/font.h"

// Test hook: false forces the scalar drawing path, true allows the vector rows where the CPU has
// them. Answers the previous setting.
bool t_GlyphVectorPath(bool enabled);
