// Glyph drawing into video memory at every bit depth, and the display state setters.
#pragma once
#include "kolvane/text.h"
#include <cstdint>

#include <vector>

#include "platform/runtime_lock.h"
#include "text/font.h"
#include "video/memory.h"

// Test hook: false forces the scalar drawing path, true allows the vector rows where the CPU has
// them. Answers the previous setting.
bool t_GlyphVectorPath(bool enabled);
// Lets tests draw every cell, also one drawn again as it stands; returns the setting before.
bool t_GlyphRedrawSkip(bool enabled);

// What t_PrintSymbol last drew whole into each cell of a window's text grid, under the runtime
// lock. A record holds while no entry of another kind has taken the lock since: its stamp is the
// low half of t_RuntimeCellsOnlyStamp then (0 is never; the records are voided when the high
// half moves on, or the window's grid or glyphs change). The cell's bytes and its text-plane
// entry are then still those it wrote, and the same glyph in the same colours need not be drawn
// again: a block plotted over and over in the colour it has, as the game clears its paddle's
// column every frame, costs no pixels. Eight bytes a record, so that a column of them stays in
// the first cache level.
struct t_DrawnCell {
  uint32_t when = 0;
  uint8_t code = 0, colour = 0;
};
struct t_DrawnCells {
  int64_t width = 0, height = 0;
  const uint8_t* font = nullptr;  // the window's glyphs the records were drawn from
  uint32_t high = 0;
  std::vector<t_DrawnCell> cells;
  unsigned long long checked = 0;  // the stamp the window was last looked at for
  unsigned long long ready = 0;    // the last stamp it was found fit for: grid, glyphs and layout
};
extern t_DrawnCells t_Drawn[8];

// The colour byte that t_PrintSymbol stores for a colour given: ink and paper exchanged while the
// window prints inverse. The palette is constant, so the indices stand for the colours.
inline uint8_t t_StoredColour(const t_Window& w, uint8_t colour) {
  return w.TextInverse ? uint8_t((colour & 15) << 4 | colour >> 4) : colour;
}

// The records of the window's grid, row by row, while they are fit for stamp now; none otherwise.
// Drawing a cell may make them anew: look them up again after a t_PrintSymbol.
inline t_DrawnCell* t_ReadyDrawnCells(uint8_t window, const t_Window& w, unsigned long long now) {
  if (window > 7 || now == 0) return nullptr;
  t_DrawnCells& d = t_Drawn[window];
  if (d.ready != now || d.width != w.TextWidth || d.height != w.TextHeight || d.font != w.Font.Data.data())
    return nullptr;
  return d.cells.data();
}

// The record of cell (x, y) while the window's records are fit for stamp now; none otherwise.
inline t_DrawnCell* t_ReadyDrawnCell(uint8_t window, const t_Window& w, int64_t x, int64_t y, unsigned long long now) {
  t_DrawnCell* cells = t_ReadyDrawnCells(window, w, now);
  if (!cells || x < 1 || y < 1 || x > w.TextWidth || y > w.TextHeight) return nullptr;
  return &cells[std::size_t((y - 1) * w.TextWidth + (x - 1))];
}

// Whether the record says the cell holds code in the stored colour byte, drawn at stamp now.
inline bool t_DrawnAs(const t_DrawnCell& c, unsigned long long now, uint8_t code, uint8_t stored) {
  return c.when == uint32_t(now) && c.code == code && c.colour == stored;
}

// In a t_CellsOnly entry of the runtime lock: true when t_PrintSymbol(window, code, colour, x, y)
// would change nothing, as the cell holds that glyph in those colours from its last drawing and
// nothing else can have written since; a caller may then leave the call out.
inline bool t_SymbolAsDrawn(uint8_t window, const t_Window& w, uint8_t code, uint8_t colour, int64_t x, int64_t y) {
  const unsigned long long now = t_RuntimeCellsOnlyStamp();
  const t_DrawnCell* c = t_ReadyDrawnCell(window, w, x, y, now);
  return c && t_DrawnAs(*c, now, code, t_StoredColour(w, colour));
}
