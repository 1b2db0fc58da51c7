// The palette arithmetic of glyphs: the nearest 4-bit colour, runs of equal values, and the
// tables of ink and paper pairs.
#include "text/glyph_colours.h"

namespace glyph {
namespace {
// The 4-bit index of a colour: greys by their sum, every other colour by the nearest entry.
uint8_t fourBitIndex(unsigned r, unsigned g, unsigned b) {
  if (r == g && g == b) {
    const unsigned sum = r + g + b;
    if (sum < 192) return 0;
    if (sum <= 383) return 5;
    if (sum < 576) return 10;
    return 15;
  }
  auto distance = [&](unsigned i) {
    const int dr = int(t_PaletteRed[i]) - int(r), dg = int(t_PaletteGreen[i]) - int(g),
              db = int(t_PaletteBlue[i]) - int(b);
    return unsigned(dr * dr + dg * dg + db * db);
  };
  unsigned best = distance(0) < 65535 ? distance(0) : 65535;
  uint8_t index = 0;
  for (unsigned i = 1; i < 16; ++i) {
    const unsigned d = distance(i);
    if (d < best) {
      best = d;
      index = uint8_t(i);
    }
  }
  return index;
}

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
    t.four[g] = fourBitIndex(r, gr, b);
    t.bit[g] = r + gr + b >= 384;
  }
  t.fourRuns = runsOf(t.four, 1);
  t.bitRuns = runsOf(t.bit, 0xFF);  // a set pixel as a byte of ones, for the movemask
  t.ready = true;
  return t;
}
}  // namespace glyph
