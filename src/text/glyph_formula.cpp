// Whole cells by the formula's loops, and cells that reach past their block or their font's data,
// pixel by pixel.
#include "text/glyph_formula.h"

#include "video/memory.h"

namespace glyph {
namespace {
template <int Depth>
KOLVANE_PLAIN_LOOPS void formulaCell(const WholeCell& c) {
  formulaCellBody<Depth>(c);
}
}  // namespace

// Compares, not a table: the depth of a window stays, so the branches are predicted.
#if defined(__clang__)
__attribute__((noinline))
#else
__attribute__((noinline, optimize("no-jump-tables")))
#endif
void drawWholeCell(int64_t depth, const WholeCell& c) {
  if (avx2Available()) return drawWholeCellAvx2(depth, c);
  atDepth(depth, [&]<int Depth>() { formulaCell<Depth>(c); });
}

namespace {
// One pixel at any depth; p is the pixel's first byte (for 1 and 4 bits the byte holding it).
void putPixel(int64_t depth, uint8_t* p, int64_t px, unsigned g, unsigned inkIndex, unsigned paperIndex) {
  const Rgb ink = paletteEntry(inkIndex), paper = paletteEntry(paperIndex);
  switch (depth) {
    case 1: putTablePixel<1>(p, px, g, pairTable(inkIndex, paperIndex)); break;
    case 4: putTablePixel<4>(p, px, g, pairTable(inkIndex, paperIndex)); break;
    case 8: p[0] = uint8_t(blend(g, greyOf(ink), greyOf(paper))); break;
    case 16: p[1] = uint8_t(blend(g, greyOf(ink), greyOf(paper))); break;
    default: {
      uint8_t* q = p + (depth == 32);
      q[0] = uint8_t(blend(g, ink.r, paper.r));
      q[1] = uint8_t(blend(g, ink.g, paper.g));
      q[2] = uint8_t(blend(g, ink.b, paper.b));
      break;
    }
  }
}

}  // namespace

void drawPartialCell(int64_t depth, int64_t base, int64_t stride, int64_t low, int64_t high, int64_t px0, int64_t py0,
                     int64_t fw, int64_t fh, const uint8_t* glyph, int64_t available, unsigned ink, unsigned paper) {
  uint8_t* const memory = t_Memory.data();
  for (int64_t r = 0; r < fh; ++r) {
    int64_t n = available - r * fw;
    if (n <= 0) break;
    if (n > fw) n = fw;
    const __int128 rowStart = base + __int128(py0 + r) * stride;
    for (int64_t k = 0; k < n; ++k) {
      const int64_t px = px0 + k;
      const __int128 a = rowStart + ((__int128(px) * depth) >> 3), b = rowStart + ((__int128(px + 1) * depth - 1) >> 3);
      if (a < low || b > high) continue;
      putPixel(depth, memory + int64_t(a), px, glyph[r * fw + k], ink, paper);
    }
  }
}
}  // namespace glyph
