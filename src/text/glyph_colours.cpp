// The palette arithmetic of glyphs: runs of equal values and the tables of ink and paper pairs;
// the colour rules themselves are those of video/colours.h, which the pixel operations share.
#include "text/glyph_colours.h"

#include "video/colours.h"

namespace glyph {
namespace {
Runs runsOf(const uint8_t (&value)[256], uint8_t scale) {
  Runs runs;
  runs.first = uint8_t(value[0] * scale);
  for (int g = 1; g < 256; ++g) {
    if (value[g] == value[g - 1]) continue;
    if (runs.count < kMaxRuns) {
      runs.start[runs.count] = uint8_t(g);
      runs.delta[runs.count] = uint8_t(value[g] * scale - value[g - 1] * scale);
    }
    ++runs.count;
  }
  return runs;
}

PairTable g_pairs[16][16];  // filled under the runtime lock, which t_PrintSymbol holds
}  // namespace

const PairTable& pairTable(unsigned inkIndex, unsigned paperIndex) {
  PairTable& t = g_pairs[inkIndex][paperIndex];
  if (t.ready) return t;
  const Rgb ink = paletteEntry(inkIndex), paper = paletteEntry(paperIndex);
  for (unsigned g = 0; g < 256; ++g) {
    const unsigned r = blend(g, ink.r, paper.r), gr = blend(g, ink.g, paper.g), b = blend(g, ink.b, paper.b);
    t.four[g] = t_FourBitIndex(r, gr, b);
    t.bit[g] = t_OneBitOf(r, gr, b);
  }
  t.fourRuns = runsOf(t.four, 1);
  t.bitRuns = runsOf(t.bit, 0xFF);  // a set pixel as a byte of ones, for the movemask
  t.ready = true;
  return t;
}
}  // namespace glyph
