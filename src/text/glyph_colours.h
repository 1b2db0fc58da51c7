// The colours of a glyph's pixels: the palette's channels, the blend of a glyph grey g of ink
// over paper, and what each grey gives at 1 and 4 bits for a pair of ink and paper. Shared by
// the formula's loops and the vector kernels.
#pragma once
#include <cstdint>

#include "video/memory.h"

namespace glyph {
struct Rgb {
  unsigned r, g, b;
};

inline Rgb paletteEntry(unsigned index) { return {t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]}; }
inline unsigned greyOf(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

// x / 255 with the remainder dropped, exact for every x up to 255 * 255.
inline unsigned div255(unsigned x) { return (x * 0x8081u) >> 23; }
inline unsigned blend(unsigned g, unsigned ink, unsigned paper) { return div255(g * ink) + div255((255 - g) * paper); }

// A byte function of g as runs of equal values: value(g) = first + the deltas of every start
// at or below g, modulo 256. The vector kernels add up a few of these instead of looking up.
constexpr int kMaxRuns = 12;
struct Runs {
  int count = 0;  // starts; more than kMaxRuns means the table has to be looked up
  uint8_t first = 0;
  uint8_t start[kMaxRuns] = {}, delta[kMaxRuns] = {};
};

// What a glyph grey g gives at 1 and 4 bits for one pair of ink and paper, worked out once per
// pair and kept: the nearest-colour search runs once per pair and grey, not per pixel.
struct PairTable {
  bool ready = false;
  uint8_t four[256];  // the 4-bit index
  uint8_t bit[256];   // the 1-bit pixel
  Runs fourRuns, bitRuns;
};
// The table of the pair, made on first use under the runtime lock, which t_PrintSymbol holds.
const PairTable& pairTable(unsigned inkIndex, unsigned paperIndex);
}  // namespace glyph
