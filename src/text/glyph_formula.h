// The formula's loops for whole cells, left to the compiler to vectorise, and the ways of drawing
// a cell: whole (on the best path the processor has) or pixel by pixel.
#pragma once
#include <cstdint>
#include <cstring>

#include "text/glyph_colours.h"
#include "tools/processor.h"

namespace glyph {
// A cell wholly inside its block whose glyph lies wholly in the font's data.
struct WholeCell {
  uint8_t* first;  // the byte that holds the cell's top-left pixel
  const uint8_t* glyph;
  int64_t fw, fh, stride;
  int64_t px0;  // the cell's first pixel column: the phase of bits and nibbles
  unsigned ink, paper;
};

// A whole cell at 1 or 4 bits from the pair's table, eight pixels at a time on whole bytes;
// eight pixels all paper or all ink (most of a glyph) are one store.
template <int Depth>
__attribute__((always_inline)) inline void cellTable(const WholeCell& c, const PairTable& t) {
  constexpr int kBytes8 = Depth == 1 ? 1 : 4;  // per 8 pixels
  auto fill = [&](uint8_t* out, const uint8_t* g) {
    if constexpr (Depth == 1) {
      *out = uint8_t(t.bit[g[0]] << 7 | t.bit[g[1]] << 6 | t.bit[g[2]] << 5 | t.bit[g[3]] << 4 | t.bit[g[4]] << 3 |
                     t.bit[g[5]] << 2 | t.bit[g[6]] << 1 | t.bit[g[7]]);
    } else {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= uint32_t(t.four[g[2 * i]] << 4 | t.four[g[2 * i + 1]]) << (8 * i);
      std::memcpy(out, &v, 4);
    }
  };
  const uint8_t zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0}, ones[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  uint8_t paper8[4] = {}, ink8[4] = {};
  fill(paper8, zeros);
  fill(ink8, ones);
  for (int64_t r = 0; r < c.fh; ++r) {
    const uint8_t* g = c.glyph + r * c.fw;
    uint8_t* out = c.first + r * c.stride;
    for (int64_t k = 0; k < c.fw; k += 8, g += 8, out += kBytes8) {
      uint64_t v;
      std::memcpy(&v, g, 8);
      if (v == 0)
        std::memcpy(out, paper8, kBytes8);
      else if (v == ~uint64_t(0))
        std::memcpy(out, ink8, kBytes8);
      else
        fill(out, g);
    }
  }
}

// One pixel at 1 or 4 bits from the pair's table; p is the byte that holds it.
template <int Depth>
__attribute__((always_inline)) inline void putTablePixel(uint8_t* p, int64_t px, unsigned g, const PairTable& t) {
  if constexpr (Depth == 1) {
    const uint8_t bit = uint8_t(0x80u >> (px & 7));
    *p = t.bit[g] ? uint8_t(*p | bit) : uint8_t(*p & ~bit);
  } else {
    const uint8_t index = t.four[g];
    *p = (px & 1) ? uint8_t((*p & 0xF0) | index) : uint8_t((*p & 0x0F) | (index << 4));
  }
}

template <int Depth>
__attribute__((always_inline)) inline void formulaCellBody(const WholeCell& c) {
  const int64_t fw = c.fw, fh = c.fh, stride = c.stride;
  if constexpr (Depth == 1 || Depth == 4) {
    const PairTable& t = pairTable(c.ink, c.paper);
    if (fw % 8 == 0 && c.px0 % 8 == 0) return cellTable<Depth>(c, t);
    for (int64_t r = 0; r < fh; ++r) {
      const uint8_t* g = c.glyph + r * fw;
      uint8_t* row = c.first + r * stride;
      for (int64_t k = 0; k < fw; ++k) {
        const int64_t px = c.px0 + k;
        putTablePixel<Depth>(row + (((px * Depth) >> 3) - ((c.px0 * Depth) >> 3)), px, g[k], t);
      }
    }
  } else {
    const Rgb ink = paletteEntry(c.ink), paper = paletteEntry(c.paper);
    const unsigned inkGrey = greyOf(ink), paperGrey = greyOf(paper);
    for (int64_t r = 0; r < fh; ++r) {
      const uint8_t* __restrict g = c.glyph + r * fw;
      uint8_t* __restrict out = c.first + r * stride;
      for (int64_t k = 0; k < fw; ++k) {
        const unsigned v = g[k];
        if constexpr (Depth == 8) {
          out[k] = uint8_t(blend(v, inkGrey, paperGrey));
        } else if constexpr (Depth == 16) {
          out[2 * k + 1] = uint8_t(blend(v, inkGrey, paperGrey));
        } else {
          uint8_t* p = out + (Depth / 8) * k + (Depth == 32);
          p[0] = uint8_t(blend(v, ink.r, paper.r));
          p[1] = uint8_t(blend(v, ink.g, paper.g));
          p[2] = uint8_t(blend(v, ink.b, paper.b));
        }
      }
    }
  }
}

// Calls draw.operator()<Depth>() for depth 24, 32, 8, 16, 1, or else 4, by compares: the depth
// of a window stays, so the branches are predicted.
template <class Draw>
__attribute__((always_inline)) inline void atDepth(int64_t depth, const Draw& draw) {
  if (depth == 24)
    draw.template operator()<24>();
  else if (depth == 32)
    draw.template operator()<32>();
  else if (depth == 8)
    draw.template operator()<8>();
  else if (depth == 16)
    draw.template operator()<16>();
  else if (depth == 1)
    draw.template operator()<1>();
  else
    draw.template operator()<4>();
}

// Draws a whole cell at depth 1, 4, 8, 16, 24 or 32: by the AVX2 kernels where the processor has
// them and the cell's width allows, else by the formula's loops.
void drawWholeCell(int64_t depth, const WholeCell& c);
// The AVX2 paths of a whole cell (glyph_kernels.cpp), where the processor has AVX2.
bool avx2Available();
void drawWholeCellAvx2(int64_t depth, const WholeCell& c);

// Pixel by pixel, each written only where all its bytes lie inside [low, high], and only the
// glyph bytes that the font's data holds.
void drawPartialCell(int64_t depth, int64_t base, int64_t stride, int64_t low, int64_t high, int64_t px0, int64_t py0,
                     int64_t fw, int64_t fh, const uint8_t* glyph, int64_t available, unsigned ink, unsigned paper);
}  // namespace glyph
