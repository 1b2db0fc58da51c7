// Glyph drawing into video memory at every bit depth, and the display state setters.
// A glyph byte g blends ink over paper per channel; every depth gets exactly the bytes of that
// formula, whichever path draws them: the scalar loop, or for 24 and 32 bits SSSE3 rows or AVX2
// cells of two rows at a time, chosen by what the CPU has.
#include "text/glyphs.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/memory.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOLVANE_X86 1
// The wide helpers are file-local and inlined: their calling convention never crosses a boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {
struct Rgb {
  unsigned r, g, b;
};

Rgb paletteEntry(unsigned index) { return {t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]}; }

// x / 255 with the remainder dropped, exact for every x up to 255 * 255.
inline unsigned div255(unsigned x) { return (x * 0x8081u) >> 23; }
inline unsigned blend(unsigned g, unsigned ink, unsigned paper) { return div255(g * ink) + div255((255 - g) * paper); }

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

// One cell to draw: everything is read from the record once, before the pixel loops.
struct Cell {
  uint8_t* memory;
  int64_t memorySize;
  int64_t low, high;  // the graphic block, clipped to the memory
  int64_t base;       // MemoryStart
  int64_t stride;
  int64_t depth;
  int64_t fw, fh;
  const uint8_t* glyph;
  int64_t available;  // glyph bytes that Data really holds
  int64_t px0, py0;
  Rgb ink, paper;
  unsigned inkGrey, paperGrey;
  uint8_t code, inkIndex, paperIndex;
};

int64_t rowStride(int64_t depth, int64_t width) {
  switch (depth) {
    case 1: return width / 8;
    case 4: return width / 2;
    case 8: return width;
    case 16: return 2 * width;
    case 24: return 3 * width;
    case 32: return 4 * width;
    default: return 0;
  }
}

// Byte range [first, last] that pixels px .. px + n - 1 of one row occupy, relative to the row.
void pixelBytes(int64_t depth, int64_t px, int64_t n, int64_t& first, int64_t& last) {
  switch (depth) {
    case 1:
      first = px / 8;
      last = (px + n - 1) / 8;
      break;
    case 4:
      first = px / 2;
      last = (px + n - 1) / 2;
      break;
    case 8:
      first = px;
      last = px + n - 1;
      break;
    case 16:
      first = 2 * px;
      last = 2 * (px + n) - 1;
      break;
    case 24:
      first = 3 * px;
      last = 3 * (px + n) - 1;
      break;
    default:
      first = 4 * px;
      last = 4 * (px + n) - 1;
      break;
  }
}

// What a glyph grey g gives at 1, 4, 8 and 16 bits for one pair of ink and paper, worked out
// once per pair and kept: the nearest-colour search runs once per pair and grey, not per pixel.
struct PairTable {
  bool ready = false;
  uint8_t grey[256];  // 8 and 16 bits
  uint8_t four[256];  // the 4-bit index
  uint8_t bit[256];   // the 1-bit pixel
};
PairTable g_pairs[16][16];  // filled under the runtime lock, which t_PrintSymbol holds

const PairTable& pairTable(unsigned inkIndex, unsigned paperIndex) {
  PairTable& t = g_pairs[inkIndex][paperIndex];
  if (t.ready) return t;
  const Rgb ink = paletteEntry(inkIndex), paper = paletteEntry(paperIndex);
  const unsigned inkGrey = (ink.r + ink.g + ink.b) / 3, paperGrey = (paper.r + paper.g + paper.b) / 3;
  for (unsigned g = 0; g < 256; ++g) {
    const unsigned r = blend(g, ink.r, paper.r), gr = blend(g, ink.g, paper.g), b = blend(g, ink.b, paper.b);
    t.grey[g] = uint8_t(blend(g, inkGrey, paperGrey));
    t.four[g] = fourBitIndex(r, gr, b);
    t.bit[g] = r + gr + b >= 384;
  }
  t.ready = true;
  return t;
}

// One pixel at any depth; addr is the pixel's first byte (for 1 and 4 bits the byte holding it).
__attribute__((always_inline)) inline void putPixel(const Cell& c, uint8_t* p, int64_t px, unsigned g,
                                                    const PairTable& pair) {
  switch (c.depth) {
    case 1: {
      const uint8_t bit = uint8_t(0x80u >> (px & 7));
      *p = pair.bit[g] ? uint8_t(*p | bit) : uint8_t(*p & ~bit);
      break;
    }
    case 4: {
      const uint8_t index = pair.four[g];
      *p = (px & 1) ? uint8_t((*p & 0xF0) | index) : uint8_t((*p & 0x0F) | (index << 4));
      break;
    }
    case 8: p[0] = pair.grey[g]; break;
    case 16: p[1] = pair.grey[g]; break;
    case 24:
      p[0] = uint8_t(blend(g, c.ink.r, c.paper.r));
      p[1] = uint8_t(blend(g, c.ink.g, c.paper.g));
      p[2] = uint8_t(blend(g, c.ink.b, c.paper.b));
      break;
    case 32:
      p[1] = uint8_t(blend(g, c.ink.r, c.paper.r));
      p[2] = uint8_t(blend(g, c.ink.g, c.paper.g));
      p[3] = uint8_t(blend(g, c.ink.b, c.paper.b));
      break;
  }
}

inline int64_t pixelOffset(int64_t depth, int64_t px) {
  switch (depth) {
    case 1: return px / 8;
    case 4: return px / 2;
    case 8: return px;
    case 16: return 2 * px;
    case 24: return 3 * px;
    default: return 4 * px;
  }
}

// A whole cell at 1, 4, 8 or 16 bits from the pair's table, eight pixels at a time; eight
// pixels all paper or all ink (most of a glyph) are one store. At 1 and 4 bits the cell starts
// and ends on a byte.
template <int Depth>
__attribute__((optimize("O3"), noinline)) void cellTable(const Cell& c, uint8_t* first, const PairTable& t) {
  const int64_t fw = c.fw, fh = c.fh, stride = c.stride;
  constexpr int kBytes8 = Depth == 1 ? 1 : Depth == 4 ? 4 : Depth == 8 ? 8 : 16;  // per 8 pixels
  uint8_t paper8[16], ink8[16];
  auto fill = [&](uint8_t* out, const uint8_t* g) {
    if constexpr (Depth == 1) {
      *out = uint8_t(t.bit[g[0]] << 7 | t.bit[g[1]] << 6 | t.bit[g[2]] << 5 | t.bit[g[3]] << 4 | t.bit[g[4]] << 3 |
                     t.bit[g[5]] << 2 | t.bit[g[6]] << 1 | t.bit[g[7]]);
    } else if constexpr (Depth == 4) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= uint32_t(t.four[g[2 * i]] << 4 | t.four[g[2 * i + 1]]) << (8 * i);
      std::memcpy(out, &v, 4);
    } else if constexpr (Depth == 8) {
      // One store of the eight bytes, built in a register.
      uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v |= uint64_t(t.grey[g[i]]) << (8 * i);
      std::memcpy(out, &v, 8);
    } else {
      uint64_t lo = 0, hi = 0, oldLo, oldHi;
      for (int i = 0; i < 4; ++i) lo |= uint64_t(t.grey[g[i]]) << (16 * i + 8);
      for (int i = 0; i < 4; ++i) hi |= uint64_t(t.grey[g[i + 4]]) << (16 * i + 8);
      std::memcpy(&oldLo, out, 8);
      std::memcpy(&oldHi, out + 8, 8);
      constexpr uint64_t kFirst = 0x00FF00FF00FF00FFull;  // the first byte of each pixel stays
      lo |= oldLo & kFirst;
      hi |= oldHi & kFirst;
      std::memcpy(out, &lo, 8);
      std::memcpy(out + 8, &hi, 8);
    }
  };
  const uint8_t zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0}, ones[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  std::memset(paper8, 0, sizeof paper8);
  std::memset(ink8, 0, sizeof ink8);
  fill(paper8, zeros);
  fill(ink8, ones);
  for (int64_t r = 0; r < fh; ++r) {
    const uint8_t* g = c.glyph + r * fw;
    uint8_t* out = first + r * stride;
    for (int64_t k = 0; k < fw; k += 8, g += 8, out += kBytes8) {
      uint64_t v;
      std::memcpy(&v, g, 8);
      const uint8_t* same = v == 0 ? paper8 : v == ~uint64_t(0) ? ink8 : nullptr;
      if constexpr (Depth == 16) {
        // The first byte of each pixel keeps what it held.
        if (same) {
          uint64_t lo, hi, newLo, newHi;
          constexpr uint64_t kFirst = 0x00FF00FF00FF00FFull;
          std::memcpy(&lo, out, 8);
          std::memcpy(&hi, out + 8, 8);
          std::memcpy(&newLo, same, 8);
          std::memcpy(&newHi, same + 8, 8);
          lo = (lo & kFirst) | (newLo & ~kFirst);
          hi = (hi & kFirst) | (newHi & ~kFirst);
          std::memcpy(out, &lo, 8);
          std::memcpy(out + 8, &hi, 8);
        } else {
          fill(out, g);
        }
      } else {
        if (same)
          std::memcpy(out, same, kBytes8);
        else
          fill(out, g);
      }
    }
  }
}

#ifdef KOLVANE_X86
// floor(g * v / 255) for g and v in 0 to 255, from the 16-bit lane x = 257 g: the high byte of
// x * (256 v + 1) / 65536. One multiplication instead of a product and a division.
inline short weight(unsigned v) { return short(uint16_t(v * 256 + 1)); }

// One channel of 8 pixels: g * ink / 255 + (255 - g) * paper / 255; notX = 257 (255 - g).
__attribute__((target("ssse3"))) inline __m128i blend8(__m128i x, __m128i notX, __m128i ink, __m128i paper) {
  return _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(x, ink), 8), _mm_srli_epi16(_mm_mulhi_epu16(notX, paper), 8));
}

// Byte selectors that turn planar red, green, blue of 16 pixels into 48 interleaved bytes.
#define KOLVANE_RGB_MASKS(set)                                              \
  const char X = char(0x80);                                                \
  const auto r0 = set(0, X, X, 1, X, X, 2, X, X, 3, X, X, 4, X, X, 5);      \
  const auto g0 = set(X, 0, X, X, 1, X, X, 2, X, X, 3, X, X, 4, X, X);      \
  const auto b0 = set(X, X, 0, X, X, 1, X, X, 2, X, X, 3, X, X, 4, X);      \
  const auto r1 = set(X, X, 6, X, X, 7, X, X, 8, X, X, 9, X, X, 10, X);     \
  const auto g1 = set(5, X, X, 6, X, X, 7, X, X, 8, X, X, 9, X, X, 10);     \
  const auto b1 = set(X, 5, X, X, 6, X, X, 7, X, X, 8, X, X, 9, X, X);      \
  const auto r2 = set(X, 11, X, X, 12, X, X, 13, X, X, 14, X, X, 15, X, X); \
  const auto g2 = set(X, X, 11, X, X, 12, X, X, 13, X, X, 14, X, X, 15, X); \
  const auto b2 = set(10, X, X, 11, X, X, 12, X, X, 13, X, X, 14, X, X, 15);

__attribute__((target("ssse3"))) inline __m128i mix3(__m128i r, __m128i g, __m128i b, __m128i mr, __m128i mg,
                                                     __m128i mb) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, mr), _mm_shuffle_epi8(g, mg)), _mm_shuffle_epi8(b, mb));
}

// n pixels (a multiple of 16) of one row at 24 or 32 bits.
__attribute__((target("ssse3"))) void rowVector(const Cell& c, const uint8_t* glyph, uint8_t* dst, int64_t n) {
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
  const __m128i inkR = _mm_set1_epi16(weight(c.ink.r)), inkG = _mm_set1_epi16(weight(c.ink.g)),
                inkB = _mm_set1_epi16(weight(c.ink.b));
  const __m128i paperR = _mm_set1_epi16(weight(c.paper.r)), paperG = _mm_set1_epi16(weight(c.paper.g)),
                paperB = _mm_set1_epi16(weight(c.paper.b));
  const bool depth24 = c.depth == 24;
  KOLVANE_RGB_MASKS(_mm_setr_epi8)
  for (int64_t k = 0; k < n; k += 16) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(glyph + k));
    const __m128i xLo = _mm_unpacklo_epi8(g, g), xHi = _mm_unpackhi_epi8(g, g);
    const __m128i nLo = _mm_xor_si128(xLo, ones), nHi = _mm_xor_si128(xHi, ones);
    const __m128i r = _mm_packus_epi16(blend8(xLo, nLo, inkR, paperR), blend8(xHi, nHi, inkR, paperR));
    const __m128i gr = _mm_packus_epi16(blend8(xLo, nLo, inkG, paperG), blend8(xHi, nHi, inkG, paperG));
    const __m128i b = _mm_packus_epi16(blend8(xLo, nLo, inkB, paperB), blend8(xHi, nHi, inkB, paperB));
    if (depth24) {
      uint8_t* out = dst + 3 * k;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), mix3(r, gr, b, r0, g0, b0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), mix3(r, gr, b, r1, g1, b1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), mix3(r, gr, b, r2, g2, b2));
    } else {
      // 32 bits: red, green, blue into bytes 1 to 3; byte 0 keeps what it held.
      uint8_t* out = dst + 4 * k;
      const __m128i rg0 = _mm_unpacklo_epi8(r, gr), rg1 = _mm_unpackhi_epi8(r, gr);
      const __m128i bz0 = _mm_unpacklo_epi8(b, zero), bz1 = _mm_unpackhi_epi8(b, zero);
      const __m128i keep = _mm_set1_epi32(0xFF);
      const __m128i parts[4] = {_mm_unpacklo_epi16(rg0, bz0), _mm_unpackhi_epi16(rg0, bz0),
                                _mm_unpacklo_epi16(rg1, bz1), _mm_unpackhi_epi16(rg1, bz1)};
      for (int j = 0; j < 4; ++j) {
        __m128i* at = reinterpret_cast<__m128i*>(out + 16 * j);
        const __m128i old = _mm_and_si128(_mm_loadu_si128(at), keep);
        _mm_storeu_si128(at, _mm_or_si128(old, _mm_slli_epi32(parts[j], 8)));
      }
    }
  }
}

// 16 grey bytes of a glyph row in the low lane and the same piece of the next row in the high lane.
__attribute__((target("avx2"))) inline __m256i twoGlyphRows(const uint8_t* piece, int64_t rowLength) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(piece))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece + rowLength)), 1);
}

__attribute__((target("avx2"))) inline __m256i mix3x2(__m256i r, __m256i g, __m256i b, __m256i mr, __m256i mg,
                                                      __m256i mb) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(r, mr), _mm256_shuffle_epi8(g, mg)),
                         _mm256_shuffle_epi8(b, mb));
}

__attribute__((target("avx2"))) inline __m256i blend16x2(__m256i x, __m256i notX, __m256i ink, __m256i paper) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(x, ink), 8),
                          _mm256_srli_epi16(_mm256_mulhi_epu16(notX, paper), 8));
}

__attribute__((target("avx2"))) inline __m256i twice(__m128i v) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(v), v, 1);
}

// The three channel planes of 32 greys (two 16-pixel pieces, one per lane).
struct Planes {
  __m256i red, green, blue;
};

struct Weights {
  __m256i inkR, inkG, inkB, paperR, paperG, paperB;
};

__attribute__((target("avx2"))) inline Planes blendPlanes(__m256i g, const Weights& w) {
  const __m256i ones = _mm256_set1_epi8(-1);
  const __m256i xLo = _mm256_unpacklo_epi8(g, g), xHi = _mm256_unpackhi_epi8(g, g);
  const __m256i nLo = _mm256_xor_si256(xLo, ones), nHi = _mm256_xor_si256(xHi, ones);
  return {_mm256_packus_epi16(blend16x2(xLo, nLo, w.inkR, w.paperR), blend16x2(xHi, nHi, w.inkR, w.paperR)),
          _mm256_packus_epi16(blend16x2(xLo, nLo, w.inkG, w.paperG), blend16x2(xHi, nHi, w.inkG, w.paperG)),
          _mm256_packus_epi16(blend16x2(xLo, nLo, w.inkB, w.paperB), blend16x2(xHi, nHi, w.inkB, w.paperB))};
}

// Selectors of the 48 interleaved bytes, the same in both lanes.
struct Masks24 {
  __m256i r0, g0, b0, r1, g1, b1, r2, g2, b2;
};

__attribute__((target("avx2"))) inline void interleave(const Planes& p, const Masks24& m, __m256i out[3]) {
  out[0] = mix3x2(p.red, p.green, p.blue, m.r0, m.g0, m.b0);
  out[1] = mix3x2(p.red, p.green, p.blue, m.r1, m.g1, m.b1);
  out[2] = mix3x2(p.red, p.green, p.blue, m.r2, m.g2, m.b2);
}

// A whole cell whose width is a multiple of 16, two rows at a time: the low lane holds a
// 16-pixel piece of row r, the high lane the same piece of row r + 1; every step stays in-lane.
// Pieces all paper or all ink (most of a typical glyph) take bytes worked out once per cell.
// Width, when not 0, is the cell width known at compile time (the common 16).
template <int Depth, int Width>
__attribute__((target("avx2,prfchw"))) void cellAvx2(const Cell& c, uint8_t* first) {
  // Everything in locals: the stores through byte pointers would otherwise reload the record.
  const int64_t fw = Width ? Width : c.fw, fh = c.fh, stride = c.stride;
  const uint8_t* const glyphs = c.glyph;
  const Weights w{_mm256_set1_epi16(weight(c.ink.r)),   _mm256_set1_epi16(weight(c.ink.g)),
                  _mm256_set1_epi16(weight(c.ink.b)),   _mm256_set1_epi16(weight(c.paper.r)),
                  _mm256_set1_epi16(weight(c.paper.g)), _mm256_set1_epi16(weight(c.paper.b))};
  const __m256i ones = _mm256_set1_epi8(-1);
  const Planes paper = blendPlanes(_mm256_setzero_si256(), w), ink = blendPlanes(ones, w);
  if constexpr (Depth == 24) {
    KOLVANE_RGB_MASKS(_mm_setr_epi8)
    const __m256i R0 = twice(r0), G0 = twice(g0), B0 = twice(b0), R1 = twice(r1), G1 = twice(g1), B1 = twice(b1),
                  R2 = twice(r2), G2 = twice(g2), B2 = twice(b2);
    const Masks24 m{R0, G0, B0, R1, G1, B1, R2, G2, B2};
    __m256i paperOut[3], inkOut[3];
    interleave(paper, m, paperOut);
    interleave(ink, m, inkOut);
    for (int64_t r = 0; r + 1 < fh; r += 2) {
      const uint8_t* glyph = glyphs + r * fw;
      uint8_t* rowA = first + r * stride;
      uint8_t* rowB = rowA + stride;
      for (int64_t k = 0; k < fw; k += 16) {
        const __m256i g = twoGlyphRows(glyph + k, fw);
        __m256i o[3];
        if (_mm256_testz_si256(g, g)) {
          o[0] = paperOut[0], o[1] = paperOut[1], o[2] = paperOut[2];
        } else if (_mm256_testc_si256(g, ones)) {
          o[0] = inkOut[0], o[1] = inkOut[1], o[2] = inkOut[2];
        } else {
          interleave(blendPlanes(g, w), m, o);
        }
        uint8_t* a = rowA + 3 * k;
        uint8_t* b = rowB + 3 * k;
        // The cell after next along this row: its last line is the one no cell has touched yet,
        // fetched for writing while this one is drawn. A fetch past the memory is harmless.
        if (k + 16 >= fw) {
          __builtin_prefetch(a + 48 + 3 * fw - 1, 1, 3);
          __builtin_prefetch(b + 48 + 3 * fw - 1, 1, 3);
        }
        // Each row's 48 bytes in two stores: the first 32 from both low or both high lanes.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), _mm256_permute2x128_si256(o[0], o[1], 0x20));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 32), _mm256_castsi256_si128(o[2]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), _mm256_permute2x128_si256(o[0], o[1], 0x31));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 32), _mm256_extracti128_si256(o[2], 1));
      }
    }
  } else {
    const __m256i zero = _mm256_setzero_si256(), keep = _mm256_set1_epi32(0xFF);
    for (int64_t r = 0; r + 1 < fh; r += 2) {
      const uint8_t* glyph = glyphs + r * fw;
      uint8_t* rowA = first + r * stride;
      uint8_t* rowB = rowA + stride;
      for (int64_t k = 0; k < fw; k += 16) {
        const __m256i g = twoGlyphRows(glyph + k, fw);
        const Planes p = _mm256_testz_si256(g, g) ? paper : _mm256_testc_si256(g, ones) ? ink : blendPlanes(g, w);
        const __m256i rg0 = _mm256_unpacklo_epi8(p.red, p.green), rg1 = _mm256_unpackhi_epi8(p.red, p.green);
        const __m256i bz0 = _mm256_unpacklo_epi8(p.blue, zero), bz1 = _mm256_unpackhi_epi8(p.blue, zero);
        const __m256i parts[4] = {_mm256_unpacklo_epi16(rg0, bz0), _mm256_unpackhi_epi16(rg0, bz0),
                                  _mm256_unpacklo_epi16(rg1, bz1), _mm256_unpackhi_epi16(rg1, bz1)};
        uint8_t* a = rowA + 4 * k;
        uint8_t* b = rowB + 4 * k;
        for (int j = 0; j < 4; ++j) {
          const __m256i old = _mm256_inserti128_si256(
              _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * j))),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * j)), 1);
          const __m256i v = _mm256_or_si256(_mm256_and_si256(old, keep), _mm256_slli_epi32(parts[j], 8));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 16 * j), _mm256_castsi256_si128(v));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 16 * j), _mm256_extracti128_si256(v, 1));
        }
      }
    }
  }
  // An odd last row.
  if (fh % 2) rowVector(c, glyphs + (fh - 1) * fw, first + (fh - 1) * stride, fw);
}
#undef KOLVANE_RGB_MASKS

enum class VectorLevel { None, Ssse3, Avx2 };
VectorLevel cpuVectorLevel() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorLevel::Avx2;
  if (__builtin_cpu_supports("ssse3")) return VectorLevel::Ssse3;
  return VectorLevel::None;
}
const VectorLevel g_cpuLevel = cpuVectorLevel();
#else
enum class VectorLevel { None };
const VectorLevel g_cpuLevel = VectorLevel::None;
#endif
std::atomic<bool> g_vectorAllowed{true};

void drawCell(const Cell& c) {
  [[maybe_unused]] const VectorLevel level =
      g_vectorAllowed.load(std::memory_order_relaxed) && (c.depth == 24 || c.depth == 32) ? g_cpuLevel
                                                                                          : VectorLevel::None;
#ifdef KOLVANE_X86
  // The common case in one piece: the whole cell inside the block, its glyph wholly in the font.
  if (level == VectorLevel::Avx2 && c.fw % 16 == 0 && c.available >= c.fw * c.fh) {
    const int64_t first = c.base + c.py0 * c.stride + pixelOffset(c.depth, c.px0);
    const int64_t last = first + (c.fh - 1) * c.stride + (c.depth / 8) * c.fw - 1;
    if (first >= c.low && last <= c.high) {
      if (c.depth == 24)
        c.fw == 16 ? cellAvx2<24, 16>(c, c.memory + first) : cellAvx2<24, 0>(c, c.memory + first);
      else
        cellAvx2<32, 0>(c, c.memory + first);
      return;
    }
  }
#endif
  const PairTable& pair = pairTable(c.inkIndex, c.paperIndex);
  // The common case at the depths of one byte or less per pixel: the whole cell inside the
  // block, its glyph wholly in the font, eight pixels at a time on whole bytes.
  if (c.depth <= 16 && c.fw % 8 == 0 && c.available >= c.fw * c.fh && (c.depth > 4 || c.px0 % 8 == 0)) {
    const int64_t first = c.base + c.py0 * c.stride + pixelOffset(c.depth, c.px0);
    int64_t a, last;
    pixelBytes(c.depth, c.px0, c.fw, a, last);
    last += c.base + (c.py0 + c.fh - 1) * c.stride;
    if (first >= c.low && last <= c.high) {
      uint8_t* at = c.memory + first;
      switch (c.depth) {
        case 1: cellTable<1>(c, at, pair); return;
        case 4: cellTable<4>(c, at, pair); return;
        case 8: cellTable<8>(c, at, pair); return;
        case 16: cellTable<16>(c, at, pair); return;
      }
    }
  }
  for (int64_t r = 0; r < c.fh; ++r) {
    // Pixels of this row that the font's data really holds.
    int64_t n = c.available - r * c.fw;
    if (n <= 0) break;
    if (n > c.fw) n = c.fw;
    const uint8_t* glyph = c.glyph + r * c.fw;
    const int64_t rowStart = c.base + (c.py0 + r) * c.stride;
    int64_t first, last;
    pixelBytes(c.depth, c.px0, n, first, last);
    if (rowStart + first >= c.low && rowStart + last <= c.high) {
      uint8_t* row = c.memory + rowStart;
      int64_t k = 0;
#ifdef KOLVANE_X86
      if (level != VectorLevel::None && n >= 16) {
        const int64_t whole = n & ~int64_t(15);
        rowVector(c, glyph, row + pixelOffset(c.depth, c.px0), whole);
        k = whole;
      }
#endif
      for (; k < n; ++k) {
        const int64_t px = c.px0 + k;
        putPixel(c, row + pixelOffset(c.depth, px), px, glyph[k], pair);
      }
    } else {
      // A cell reaching past the block: only the bytes inside it are written.
      for (int64_t k = 0; k < n; ++k) {
        const int64_t px = c.px0 + k;
        int64_t a, b;
        pixelBytes(c.depth, px, 1, a, b);
        if (rowStart + a < c.low || rowStart + b > c.high) continue;
        putPixel(c, c.memory + rowStart + a, px, glyph[k], pair);
      }
    }
  }
}

void notInitialized(const char* name, uint8_t window) {
  t_WriteLine(std::string(name) + ": Window #" + std::to_string(window) + " not initialized.");
}

// Code 0 to 255 as its Unicode scalar in UTF-8.
std::string latin1Character(uint8_t code) {
  if (code < 0x80) return std::string(1, char(code));
  return std::string{char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
}
}  // namespace

// Lets tests compare the vector rows with the scalar formula.
bool t_GlyphVectorPath(bool enabled) { return g_vectorAllowed.exchange(enabled); }

void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t colour, int64_t x, int64_t y) {
  if (window > 7) {
    t_WriteLine("t_PrintSymbol: Window is not a graphic window.");
    return;
  }
  // Before the records exist there is nothing to consult.
  if (!t_MemoryReady.load()) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  t_RuntimeGuard guard;
  if (t_Windows.size() < 8) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  t_Window& w = t_Windows[window];
  if (!w.Initialized || w.TextMemoryStart < 0) {
    if (w.TextRedirectOutput == 2)
      t_WriteText(latin1Character(code));
    else if (w.TextRedirectOutput == 1)
      notInitialized("t_PrintSymbol", window);
    return;
  }
  if (w.TextRedirectOutput == 2) {
    t_WriteText(latin1Character(code));
    return;
  }
  if (w.TextRedirectOutput != 1) return;
  const t_Font& font = w.Font;
  if (font.Data.empty()) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  unsigned ink = colour >> 4, paper = colour & 15;
  if (w.TextInverse) std::swap(ink, paper);
  const int64_t fw = font.Width, fh = font.Height;
  if (x < 1 || y < 1 || __int128(x) * fw > w.Width || __int128(y) * fh > w.Height) {
    t_WriteLine("t_PrintSymbol: Window #" + std::to_string(window) + " illegal coordinates (x = " + std::to_string(x) +
                ", y = " + std::to_string(y) + ").");
    return;
  }

  if (code >= font.Start && code <= font.End) {
    if (font.Format != 2) {
      if (font.Format == 0 || font.Format == 100 || font.Format == 102)
        t_WriteLine("t_PrintSymbol: Font format must be uncompressed grey for text-printing.");
      else
        t_WriteLine("t_PrintSymbol: Illegal font format.");
    } else if (rowStride(w.BitDepth, w.Width) > 0 && fw > 0 && fh > 0) {
      Cell c;
      c.memory = t_Memory.data();
      c.memorySize = int64_t(t_Memory.size());
      c.base = w.MemoryStart;
      c.low = w.MemoryStart < 0 ? 0 : w.MemoryStart;
      c.high = w.MemoryEnd < c.memorySize ? w.MemoryEnd : c.memorySize - 1;
      c.stride = rowStride(w.BitDepth, w.Width);
      c.depth = w.BitDepth;
      c.fw = fw;
      c.fh = fh;
      const int64_t glyphStart = int64_t(code) * fw * fh;
      const int64_t size = int64_t(font.Data.size());
      c.glyph = font.Data.data() + (glyphStart < size ? glyphStart : size);
      c.available = glyphStart < size ? size - glyphStart : 0;
      c.px0 = (x - 1) * fw;
      c.py0 = (y - 1) * fh;
      c.ink = paletteEntry(ink);
      c.paper = paletteEntry(paper);
      // The greys only where they are drawn: two divisions are a visible part of a 24-bit cell.
      c.inkGrey = c.paperGrey = 0;
      if (c.depth == 8 || c.depth == 16) {
        c.inkGrey = (c.ink.r + c.ink.g + c.ink.b) / 3;
        c.paperGrey = (c.paper.r + c.paper.g + c.paper.b) / 3;
      }
      c.code = code;
      c.inkIndex = uint8_t(ink);
      c.paperIndex = uint8_t(paper);
      if (c.available > 0 && c.low <= c.high) drawCell(c);
    }
  }

  // The cell's code and colour; a cell beyond the grid (a font with other cells) is not stored.
  if (x > w.TextWidth || y > w.TextHeight) return;
  const int64_t span = w.TextMemoryEnd - w.TextMemoryStart + 1;
  const int64_t offset = (y - 1) * w.TextWidth + (x - 1);
  if (w.TextWidth > 0 && offset >= 0 && offset < span / 2 &&
      w.TextMemoryStart + span / 2 + offset < int64_t(t_Memory.size())) {
    t_Memory[std::size_t(w.TextMemoryStart + offset)] = code;
    t_Memory[std::size_t(w.TextMemoryStart + span / 2 + offset)] = uint8_t(ink * 16 + paper);
  }
}

void t_WindowFont(uint8_t window, const t_Font& font) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_WindowFont", window)) return;
  t_Windows[window].Font = font;
}

void t_RedirectOutput(uint8_t window, int64_t mode) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_RedirectOutput", window)) return;
  t_Windows[window].TextRedirectOutput = mode;
}

void t_DisplayMode(uint8_t window, int64_t mode) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_DisplayMode", window)) return;
  t_Windows[window].TextDisplayMode = mode;
}

void t_Normal(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_Normal", window)) return;
  t_Windows[window].TextInverse = false;
}

void t_Inverse(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_Inverse", window)) return;
  t_Windows[window].TextInverse = true;
}

void t_Reverse(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_Reverse", window)) return;
  t_Windows[window].TextInverse = !t_Windows[window].TextInverse;
}
