// Glyph drawing into video memory at every bit depth, and the display state setters.
#pragma once
#include "kolvane/text.h"
#include <cstdint>

#include <vector>

#include "platform/runtime_lock.h"
#include "text/font.h"
#include "video/memory.h"
#include "video/tracking.h"

// Test hook: false forces the scalar drawing path, true allows the vector rows where the CPU has
// them. Answers the previous setting.
bool t_GlyphVectorPath(bool enabled);

// The colour byte that t_PrintSymbol stores for a colour given: ink and paper exchanged while the
// window prints inverse. The palette is constant, so the indices stand for the colours.
inline uint8_t t_StoredColour(const t_Window& w, uint8_t colour) {
  return w.TextInverse ? uint8_t((colour & 15) << 4 | colour >> 4) : colour;
}

// In a t_CellsOnly entry of the runtime lock: true when t_PrintSymbol(window, code, colour, x, y)
// would change nothing, as the cell holds that glyph in those colours from its last drawing and
// nothing else can have written since; a caller may then leave the call out.
inline bool t_SymbolAsDrawn(uint8_t window, const t_Window& w, uint8_t code, uint8_t colour, int64_t x, int64_t y) {
  const unsigned long long now = t_CellRecordStamp();
  const t_DrawnCell* c = t_ReadyDrawnCell(window, w, x, y, now);
  return c && t_DrawnAs(*c, now, code, t_StoredColour(w, colour));
}
