// Glyph drawing into video memory at every bit depth, and the display state setters.
// A glyph byte g blends ink over paper per channel; every depth gets exactly the bytes of that
// formula, whichever path draws them. A cell wholly inside its block, its glyph wholly in the
// font, goes one of two ways: on x86 with AVX2 and a width of a multiple of 16, hand-written
// kernels two glyph rows at a time; otherwise the formula's loops, left to the compiler to
// vectorise. A cell reaching past its block or its font's data is drawn pixel by pixel.
#include "text/glyphs.h"

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/tracking.h"
#include "video/memory.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOLVANE_X86 1
// The wide helpers are file-local and inlined: their calling convention never crosses a boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The formula's loops are built at -O3, where the compiler vectorises them (clang does at -O2).
#if defined(__clang__)
#define KOLVANE_O3
#else
#define KOLVANE_O3 optimize("O3"),
#endif

namespace {
struct Rgb {
  unsigned r, g, b;
};

Rgb paletteEntry(unsigned index) { return {t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]}; }
unsigned greyOf(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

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

// A byte function of g as runs of equal values: value(g) = first + the deltas of every start
// at or below g, modulo 256. The vector kernels add up a few of these instead of looking up.
constexpr int kMaxRuns = 12;
struct Runs {
  int count = 0;  // starts; more than kMaxRuns means the table has to be looked up
  uint8_t first = 0;
  uint8_t start[kMaxRuns] = {}, delta[kMaxRuns] = {};
};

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

// What a glyph grey g gives at 1 and 4 bits for one pair of ink and paper, worked out once per
// pair and kept: the nearest-colour search runs once per pair and grey, not per pixel.
struct PairTable {
  bool ready = false;
  uint8_t four[256];  // the 4-bit index
  uint8_t bit[256];   // the 1-bit pixel
  Runs fourRuns, bitRuns;
};
PairTable g_pairs[16][16];  // filled under the runtime lock, which t_PrintSymbol holds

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

// A cell wholly inside its block whose glyph lies wholly in the font's data.
struct WholeCell {
  uint8_t* first;  // the byte that holds the cell's top-left pixel
  const uint8_t* glyph;
  int64_t fw, fh, stride;
  int64_t px0;  // the cell's first pixel column: the phase of bits and nibbles
  unsigned ink, paper;
};

// ---- The formula's loops, for the compiler to vectorise -------------------------------------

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

template <int Depth>
__attribute__((KOLVANE_O3 noinline)) void formulaCell(const WholeCell& c) {
  formulaCellBody<Depth>(c);
}

#ifdef KOLVANE_X86
// The same loops compiled for AVX2: what the compiler makes of them, to measure the kernels by.
template <int Depth>
__attribute__((KOLVANE_O3 noinline, target("avx2"))) void formulaCellAvx2(const WholeCell& c) {
  formulaCellBody<Depth>(c);
}

// ---- AVX2 kernels ---------------------------------------------------------------------------
// Each works on pieces of 16 pixels of two glyph rows: the low lane holds a piece of row r, the
// high lane the same piece of row r + 1, so every step stays in-lane. An odd last row is drawn
// as a pair of itself.
#define KOLVANE_AVX2 __attribute__((target("avx2"), always_inline)) inline

// floor(g * v / 255) for g and v in 0 to 255, from the 16-bit lane x = 257 g: the high byte of
// x * (256 v + 1) / 65536. One multiplication instead of a product and a division.
inline short weight(unsigned v) { return short(uint16_t(v * 256 + 1)); }

KOLVANE_AVX2 __m256i blend16(__m256i x, __m256i notX, __m256i ink, __m256i paper) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(x, ink), 8),
                          _mm256_srli_epi16(_mm256_mulhi_epu16(notX, paper), 8));
}

// g spread into the 16-bit lanes x = 257 g (low half and high half of each lane) and 257 (255 - g).
struct Spread {
  __m256i lo, hi, notLo, notHi;
};
KOLVANE_AVX2 Spread spread(__m256i g) {
  const __m256i ones = _mm256_set1_epi8(-1);
  const __m256i lo = _mm256_unpacklo_epi8(g, g), hi = _mm256_unpackhi_epi8(g, g);
  return {lo, hi, _mm256_xor_si256(lo, ones), _mm256_xor_si256(hi, ones)};
}

// One channel of 32 pixels as bytes, in the pixels' order within each lane.
KOLVANE_AVX2 __m256i channel(const Spread& s, __m256i ink, __m256i paper) {
  return _mm256_packus_epi16(blend16(s.lo, s.notLo, ink, paper), blend16(s.hi, s.notHi, ink, paper));
}

KOLVANE_AVX2 __m256i twice(__m128i v) { return _mm256_inserti128_si256(_mm256_castsi128_si256(v), v, 1); }

// A function of g given as runs, for 32 pixels: the sum of the deltas of the starts at or below g.
// N runs are always evaluated, without a loop: runs beyond the function's start at 0 and add 0.
template <int N>
struct RunVectors {
  __m256i first;
  __m256i start[N], delta[N];
};
template <int N>
KOLVANE_AVX2 void runVectors(const Runs& runs, RunVectors<N>& v) {
  v.first = _mm256_set1_epi8(char(runs.first));
  for (int i = 0; i < N; ++i) {
    const bool used = i < runs.count;
    v.start[i] = _mm256_set1_epi8(char(used ? runs.start[i] : 0));
    v.delta[i] = _mm256_set1_epi8(char(used ? runs.delta[i] : 0));
  }
}
template <int N>
KOLVANE_AVX2 __m256i runValues(const RunVectors<N>& v, __m256i g) {
  __m256i sum = v.first;
#pragma GCC unroll 12
  for (int i = 0; i < N; ++i) {
    const __m256i reached = _mm256_cmpeq_epi8(_mm256_max_epu8(g, v.start[i]), g);
    sum = _mm256_add_epi8(sum, _mm256_and_si256(reached, v.delta[i]));
  }
  return sum;
}

template <int Depth>
struct Kernel;

// 24 and 32 bits: the weights of ink and paper per channel, and the three blended planes.
struct ChannelWeights {
  __m256i inkR, inkG, inkB, paperR, paperG, paperB;
  KOLVANE_AVX2 ChannelWeights(const Rgb& ink, const Rgb& paper) {
    inkR = _mm256_set1_epi16(weight(ink.r)), inkG = _mm256_set1_epi16(weight(ink.g));
    inkB = _mm256_set1_epi16(weight(ink.b));
    paperR = _mm256_set1_epi16(weight(paper.r)), paperG = _mm256_set1_epi16(weight(paper.g));
    paperB = _mm256_set1_epi16(weight(paper.b));
  }
  KOLVANE_AVX2 void planes(__m256i g, __m256i& red, __m256i& green, __m256i& blue) const {
    const Spread s = spread(g);
    red = channel(s, inkR, paperR), green = channel(s, inkG, paperG), blue = channel(s, inkB, paperB);
  }
};

// 24 bits: the glyph's greys spread to the 48 bytes of a row first, then each byte blended with
// the weights of its channel. Palette channels of 0 or 255 need no multiplication: a term of
// weight 255 is g itself (or 255 - g) and one of weight 0 is nothing. So the kind of a cell says
// which terms are multiplied: none (ink and paper both of such channels, as most text is), the
// ink's, the paper's, or both. Pieces all paper or all ink are the palette colours, repeated.
enum Terms { kNoProducts, kInkProducts, kPaperProducts, kBothProducts };

template <int Kind>
struct Kernel24 {
  static constexpr int64_t kNextCellBytes = 3;  // the bytes of a pixel, for fetching ahead
  // A row's 48 bytes of a colour as three pieces of 32: [0, 32), [32, 48) + [0, 16), [16, 48),
  // the order in which the pieces of two rows are made.
  struct Row {
    __m256i e[3];
  };
  __m256i paperLow, paperHigh, inkLow, inkHigh;  // a row's first 32 and last 16 bytes
  Row inkSet, paperSet;                          // channels of 255, as bytes of ones
  __m256i inkWeight[3][2], paperWeight[3][2];    // for the 16-bit halves of each piece

  KOLVANE_AVX2 static void solid(const Rgb& c, __m256i& low, __m256i& high) {
    const __m256i v = _mm256_set1_epi32(int(c.r | c.g << 8 | c.b << 16));
    low = _mm256_shuffle_epi8(v, _mm256_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1,
                                                  2, 0, 1, 2, 0, 1, 2, 0, 1));
    high = _mm256_shuffle_epi8(v, _mm256_setr_epi8(2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 2, 0, 1, 2, 0, 1, 2,
                                                   0, 1, 2, 0, 1, 2, 0, 1, 2));
  }
  KOLVANE_AVX2 static Row pieces(__m256i low, __m256i high) {
    return {{low, _mm256_permute2x128_si256(high, low, 0x20), _mm256_permute2x128_si256(low, high, 0x21)}};
  }
  // The weights 256 v + 1 of the channels' values v, lane for lane as unpacking spreads a piece.
  KOLVANE_AVX2 static void weights(const Row& value, __m256i (&w)[3][2]) {
    const __m256i one = _mm256_set1_epi8(1);
    for (int i = 0; i < 3; ++i)
      w[i][0] = _mm256_unpacklo_epi8(one, value.e[i]), w[i][1] = _mm256_unpackhi_epi8(one, value.e[i]);
  }

  KOLVANE_AVX2 explicit Kernel24(const WholeCell& c) {
    solid(paletteEntry(c.paper), paperLow, paperHigh);
    solid(paletteEntry(c.ink), inkLow, inkHigh);
    const Row ink = pieces(inkLow, inkHigh), paper = pieces(paperLow, paperHigh);
    const __m256i full = _mm256_set1_epi8(-1);
    // A side whose terms are multiplied needs no set channels.
    for (int i = 0; i < 3; ++i) {
      if constexpr (Kind == kNoProducts || Kind == kPaperProducts) inkSet.e[i] = _mm256_cmpeq_epi8(ink.e[i], full);
      if constexpr (Kind == kNoProducts || Kind == kInkProducts) paperSet.e[i] = _mm256_cmpeq_epi8(paper.e[i], full);
    }
    if constexpr (Kind == kInkProducts || Kind == kBothProducts) weights(ink, inkWeight);
    if constexpr (Kind == kPaperProducts || Kind == kBothProducts) weights(paper, paperWeight);
  }

  // floor(h v / 255) in each 16-bit lane x = 257 h, for the weight 256 v + 1.
  KOLVANE_AVX2 static __m256i product(__m256i x, __m256i w) { return _mm256_srli_epi16(_mm256_mulhi_epu16(x, w), 8); }

  // One piece of 32 bytes: each byte's grey blended in its channel.
  KOLVANE_AVX2 __m256i blended(__m256i e, int i) const {
    if constexpr (Kind == kNoProducts) {
      return _mm256_or_si256(_mm256_and_si256(e, inkSet.e[i]), _mm256_andnot_si256(e, paperSet.e[i]));
    } else {
      const __m256i ones = _mm256_set1_epi8(-1);
      const __m256i lo = _mm256_unpacklo_epi8(e, e), hi = _mm256_unpackhi_epi8(e, e);
      __m256i low, high;
      if constexpr (Kind == kInkProducts) {
        low = product(lo, inkWeight[i][0]), high = product(hi, inkWeight[i][1]);
      } else if constexpr (Kind == kPaperProducts) {
        // 257 (255 - g) spread from 255 - g: one step for both halves.
        const __m256i notE = _mm256_xor_si256(e, ones);
        low = product(_mm256_unpacklo_epi8(notE, notE), paperWeight[i][0]);
        high = product(_mm256_unpackhi_epi8(notE, notE), paperWeight[i][1]);
      } else {
        low = _mm256_add_epi16(product(lo, inkWeight[i][0]), product(_mm256_xor_si256(lo, ones), paperWeight[i][0]));
        high = _mm256_add_epi16(product(hi, inkWeight[i][1]), product(_mm256_xor_si256(hi, ones), paperWeight[i][1]));
      }
      const __m256i sum = _mm256_packus_epi16(low, high);
      // The other term where it is g or 255 - g; the two never carry.
      if constexpr (Kind == kInkProducts) return _mm256_add_epi8(sum, _mm256_andnot_si256(e, paperSet.e[i]));
      if constexpr (Kind == kPaperProducts) return _mm256_add_epi8(sum, _mm256_and_si256(e, inkSet.e[i]));
      return sum;
    }
  }

  // A row's 48 bytes in two stores: the first 32 and the last 16.
  KOLVANE_AVX2 static void put(uint8_t* row, __m256i first, __m128i last) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 32), last);
  }

  KOLVANE_AVX2 void piece(__m256i g, uint8_t* a, uint8_t* b, int64_t k) const {
    a += 3 * k, b += 3 * k;
    const bool paper = _mm256_testz_si256(g, g);
    if (paper || _mm256_testc_si256(g, _mm256_set1_epi8(-1))) {
      const __m256i first = paper ? paperLow : inkLow;
      const __m128i last = _mm256_castsi256_si128(paper ? paperHigh : inkHigh);
      put(a, first, last);
      put(b, first, last);
      return;
    }
    // Each byte of the rows' 96 takes the grey of its pixel: row a's 16 pixels are the low
    // lane of g, row b's the high lane.
    const __m256i rowA = _mm256_permute4x64_epi64(g, 0x44), rowB = _mm256_permute4x64_epi64(g, 0xEE);
    const __m256i e0 = _mm256_shuffle_epi8(rowA, _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5,
                                                                  6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10));
    const __m256i e1 = _mm256_shuffle_epi8(g, _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15,
                                                               15, 15, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5));
    const __m256i e2 =
        _mm256_shuffle_epi8(rowB, _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12,
                                                   12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15));
    const __m256i o1 = blended(e1, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), blended(e0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 32), _mm256_castsi256_si128(o1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(o1, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + 16), blended(e2, 2));
  }
};

// Which terms of the cell's blend need products: a channel of 0 or 255 needs none.
int termsOf(const WholeCell& c) {
  // The palette is constant: the kinds of all pairs, worked out once.
  static const std::array<uint8_t, 256> kinds = [] {
    auto plain = [](const Rgb& v) {
      auto bare = [](unsigned x) { return x == 0 || x == 255; };
      return bare(v.r) && bare(v.g) && bare(v.b);
    };
    std::array<uint8_t, 256> out{};
    for (unsigned inkIndex = 0; inkIndex < 16; ++inkIndex)
      for (unsigned paperIndex = 0; paperIndex < 16; ++paperIndex) {
        const bool ink = plain(paletteEntry(inkIndex)), paper = plain(paletteEntry(paperIndex));
        out[inkIndex * 16 + paperIndex] =
            uint8_t(ink ? (paper ? kNoProducts : kPaperProducts) : (paper ? kInkProducts : kBothProducts));
      }
    return out;
  }();
  return kinds[(c.ink & 15) * 16 + (c.paper & 15)];
}

// 32 bits: red, green, blue into bytes 1 to 3 of each pixel; byte 0 keeps what it held.
template <>
struct Kernel<32> : ChannelWeights {
  static constexpr int64_t kNextCellBytes = 4;
  __m256i paperPixel, inkPixel;

  KOLVANE_AVX2 explicit Kernel(const WholeCell& c) : ChannelWeights(paletteEntry(c.ink), paletteEntry(c.paper)) {
    const Rgb ink = paletteEntry(c.ink), paper = paletteEntry(c.paper);
    paperPixel = _mm256_set1_epi32(int((paper.r | paper.g << 8 | paper.b << 16) << 8));
    inkPixel = _mm256_set1_epi32(int((ink.r | ink.g << 8 | ink.b << 16) << 8));
  }

  KOLVANE_AVX2 static void put(uint8_t* a, uint8_t* b, __m256i v) {
    const __m256i keep = _mm256_set1_epi32(0xFF);
    const __m256i old =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
    const __m256i out = _mm256_or_si256(_mm256_and_si256(old, keep), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a), _mm256_castsi256_si128(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(out, 1));
  }

  KOLVANE_AVX2 void piece(__m256i g, uint8_t* a, uint8_t* b, int64_t k) const {
    a += 4 * k, b += 4 * k;
    const __m256i ones = _mm256_set1_epi8(-1);
    if (_mm256_testz_si256(g, g) || _mm256_testc_si256(g, ones)) {
      const __m256i v = _mm256_testz_si256(g, g) ? paperPixel : inkPixel;
      for (int j = 0; j < 4; ++j) put(a + 16 * j, b + 16 * j, v);
      return;
    }
    __m256i red, green, blue;
    planes(g, red, green, blue);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rg0 = _mm256_unpacklo_epi8(red, green), rg1 = _mm256_unpackhi_epi8(red, green);
    const __m256i bz0 = _mm256_unpacklo_epi8(blue, zero), bz1 = _mm256_unpackhi_epi8(blue, zero);
    put(a, b, _mm256_slli_epi32(_mm256_unpacklo_epi16(rg0, bz0), 8));
    put(a + 16, b + 16, _mm256_slli_epi32(_mm256_unpackhi_epi16(rg0, bz0), 8));
    put(a + 32, b + 32, _mm256_slli_epi32(_mm256_unpacklo_epi16(rg1, bz1), 8));
    put(a + 48, b + 48, _mm256_slli_epi32(_mm256_unpackhi_epi16(rg1, bz1), 8));
  }
};

// 8 and 16 bits: one channel of the same blend, between the two greys.
struct GreyKernel {
  static constexpr int64_t kNextCellBytes = 0;
  __m256i ink, paper;
  KOLVANE_AVX2 explicit GreyKernel(const WholeCell& c) {
    ink = _mm256_set1_epi16(weight(greyOf(paletteEntry(c.ink))));
    paper = _mm256_set1_epi16(weight(greyOf(paletteEntry(c.paper))));
  }
  KOLVANE_AVX2 __m256i greys(__m256i g) const { return channel(spread(g), ink, paper); }
};

template <>
struct Kernel<8> : GreyKernel {
  KOLVANE_AVX2 explicit Kernel(const WholeCell& c) : GreyKernel(c) {}
  KOLVANE_AVX2 void piece(__m256i g, uint8_t* a, uint8_t* b, int64_t k) const {
    const __m256i v = greys(g);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + k), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + k), _mm256_extracti128_si256(v, 1));
  }
};

// 16 bits: the grey into the second byte of each pixel; the first byte keeps what it held.
template <>
struct Kernel<16> : GreyKernel {
  static constexpr int64_t kNextCellBytes = 2;
  KOLVANE_AVX2 explicit Kernel(const WholeCell& c) : GreyKernel(c) {}
  KOLVANE_AVX2 static void put(uint8_t* p, __m256i v) {
    const __m256i keep = _mm256_set1_epi16(0xFF);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_or_si256(_mm256_and_si256(old, keep), v));
  }
  // The blend's two terms are the high bytes of the products: kept in place, they are the
  // pixels' second bytes already, and their sum never carries out of the byte.
  KOLVANE_AVX2 __m256i highGreys(__m256i x, __m256i notX) const {
    const __m256i high = _mm256_set1_epi16(int16_t(0xFF00));
    return _mm256_add_epi16(_mm256_and_si256(_mm256_mulhi_epu16(x, ink), high),
                            _mm256_and_si256(_mm256_mulhi_epu16(notX, paper), high));
  }
  KOLVANE_AVX2 void piece(__m256i g, uint8_t* a, uint8_t* b, int64_t k) const {
    const Spread s = spread(g);
    const __m256i lo = highGreys(s.lo, s.notLo), hi = highGreys(s.hi, s.notHi);
    put(a + 2 * k, _mm256_permute2x128_si256(lo, hi, 0x20));
    put(b + 2 * k, _mm256_permute2x128_si256(lo, hi, 0x31));
  }
};

// 1 and 4 bits: the pair's bits or indices as N runs of g. At 1 bit as bytes of ones, pixel 0
// of a byte its high bit; at 4 bits two pixels to a byte, the even pixel high.
template <int Depth, int N>
struct RunKernel {
  static constexpr int64_t kNextCellBytes = 0;
  RunVectors<N> runs;
  KOLVANE_AVX2 explicit RunKernel(const WholeCell& c) {
    const PairTable& t = pairTable(c.ink, c.paper);
    runVectors(Depth == 1 ? t.bitRuns : t.fourRuns, runs);
  }
  KOLVANE_AVX2 void piece(__m256i g, uint8_t* a, uint8_t* b, int64_t k) const {
    if constexpr (Depth == 1) {
      // Each group of eight bytes reversed, so that the movemask puts pixel 0 into bit 7.
      const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2,
                                               1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
      const uint32_t bits = uint32_t(_mm256_movemask_epi8(_mm256_shuffle_epi8(runValues(runs, g), reverse)));
      const uint16_t rowA = uint16_t(bits), rowB = uint16_t(bits >> 16);
      std::memcpy(a + k / 8, &rowA, 2);
      std::memcpy(b + k / 8, &rowB, 2);
    } else {
      const __m256i pairs = _mm256_maddubs_epi16(runValues(runs, g), _mm256_set1_epi16(0x0110));
      const __m256i bytes = _mm256_packus_epi16(pairs, pairs);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(a + k / 2), _mm256_castsi256_si128(bytes));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(b + k / 2), _mm256_extracti128_si256(bytes, 1));
    }
  }
};

// Width, when not 0, is the cell width known at compile time (the common 16): two rows of such a
// glyph are one load.
template <class K, int Width>
__attribute__((target("avx2,prfchw"), noinline)) void cellAvx2(const WholeCell& c) {
  // Everything in locals: the stores through byte pointers would otherwise reload the record.
  const int64_t fw = Width ? Width : c.fw, fh = c.fh, stride = c.stride;
  const uint8_t* const glyph = c.glyph;
  uint8_t* const first = c.first;
  const K kernel(c);
  int64_t r = 0;
  for (; r + 1 < fh; r += 2) {
    const uint8_t* g = glyph + r * fw;
    uint8_t* a = first + r * stride;
    if constexpr (K::kNextCellBytes > 0) {
      // Text is printed left to right: the line that ends the same two rows of the next cell
      // along is fetched for writing while this one is drawn, as a screen of cells at 16, 24
      // and 32 bits is bound by the lines' arrival (at 8 bits it gained nothing). A fetch past
      // the memory is harmless.
      const int64_t ahead = 2 * K::kNextCellBytes * fw - 1;
      __builtin_prefetch(a + ahead, 1, 3);
      __builtin_prefetch(a + stride + ahead, 1, 3);
    }
    if constexpr (Width == 16) {
      kernel.piece(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(g)), a, a + stride, 0);
    } else {
      for (int64_t k = 0; k < fw; k += 16) {
        const __m256i pair =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + k))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + fw + k)), 1);
        kernel.piece(pair, a, a + stride, k);
      }
    }
  }
  if (r < fh) {
    const uint8_t* g = glyph + r * fw;
    uint8_t* a = first + r * stride;
    for (int64_t k = 0; k < fw; k += 16)
      kernel.piece(twice(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + k))), a, a, k);
  }
}
#undef KOLVANE_AVX2

template <class K>
void cellAvx2Width(const WholeCell& c) {
  c.fw == 16 ? cellAvx2<K, 16>(c) : cellAvx2<K, 0>(c);
}

bool cpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool g_avx2 = cpuHasAvx2();
#endif
std::atomic<bool> g_vectorAllowed{true};

template <int Depth>
void wholeCellAtDepth(const WholeCell& c) {
#ifdef KOLVANE_X86
  if (g_avx2) {
    if (g_vectorAllowed.load(std::memory_order_relaxed) && c.fw % 16 == 0) {
      if constexpr (Depth == 1 || Depth == 4) {
        // As few runs evaluated as cover the pair's: most pairs have one to four.
        const PairTable& t = pairTable(c.ink, c.paper);
        const int runs = Depth == 1 ? t.bitRuns.count : t.fourRuns.count;
        if (runs <= 2) return cellAvx2Width<RunKernel<Depth, 2>>(c);
        if (runs <= 4) return cellAvx2Width<RunKernel<Depth, 4>>(c);
        if (runs <= 8) return cellAvx2Width<RunKernel<Depth, 8>>(c);
        if (runs <= kMaxRuns) return cellAvx2Width<RunKernel<Depth, kMaxRuns>>(c);
      } else if constexpr (Depth == 24) {
        switch (termsOf(c)) {
          case kNoProducts: return cellAvx2Width<Kernel24<kNoProducts>>(c);
          case kInkProducts: return cellAvx2Width<Kernel24<kInkProducts>>(c);
          case kPaperProducts: return cellAvx2Width<Kernel24<kPaperProducts>>(c);
          default: return cellAvx2Width<Kernel24<kBothProducts>>(c);
        }
      } else {
        return cellAvx2Width<Kernel<Depth>>(c);
      }
    }
    return formulaCellAvx2<Depth>(c);
  }
#endif
  formulaCell<Depth>(c);
}

// Compares, not a table: the depth of a window stays, so the branches are predicted.
#if defined(__clang__)
__attribute__((noinline))
#else
__attribute__((noinline, optimize("no-jump-tables")))
#endif
void drawWholeCell(int64_t depth, const WholeCell& c) {
  if (depth == 24)
    wholeCellAtDepth<24>(c);
  else if (depth == 32)
    wholeCellAtDepth<32>(c);
  else if (depth == 8)
    wholeCellAtDepth<8>(c);
  else if (depth == 16)
    wholeCellAtDepth<16>(c);
  else if (depth == 1)
    wholeCellAtDepth<1>(c);
  else
    wholeCellAtDepth<4>(c);
}

// ---- Cells reaching past the block or the font's data ---------------------------------------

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

// Pixel by pixel, each written only where all its bytes lie inside [low, high], and only the
// glyph bytes that the font's data holds.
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

enum class Drawn { Nothing, Whole, Part };

// Draws the glyph of code at cell (x, y), which the caller has found inside the window: so the
// font's cell is no wider and no higher than the window.
Drawn drawGlyph(const t_Window& w, const t_Font& font, uint8_t code, unsigned ink, unsigned paper, int64_t x,
                int64_t y) {
  const int64_t depth = w.BitDepth, fw = font.Width, fh = font.Height;
  // Bits 1, 4, 8, 16, 24 and 32: the depths that draw.
  if (depth < 1 || depth > 32 || !((0x101010112ull >> depth) & 1) || fw <= 0 || fh <= 0) return Drawn::Nothing;
  const int64_t size = int64_t(t_Memory.size()), fontSize = int64_t(font.Data.size());
  const int64_t low = w.MemoryStart < 0 ? 0 : w.MemoryStart, high = w.MemoryEnd < size ? w.MemoryEnd : size - 1;
  if (low > high) return Drawn::Nothing;
  const int64_t px0 = (x - 1) * fw, py0 = (y - 1) * fh;
  // A record of the sizes that initialisation gives: every product below fits in 64 bits.
  constexpr uint64_t kSide = uint64_t(1) << 24;
  if (uint64_t(w.Width) <= kSide && uint64_t(w.Height) <= kSide && w.MemoryStart == low) {
    const int64_t stride = (w.Width * depth) >> 3, glyphStart = code * fw * fh;
    const int64_t rowFirst = w.MemoryStart + py0 * stride;
    const int64_t first = rowFirst + ((px0 * depth) >> 3);
    const int64_t last = rowFirst + (fh - 1) * stride + (((px0 + fw) * depth - 1) >> 3);
    if (last <= high && glyphStart + fw * fh <= fontSize) {
      const WholeCell c{t_Memory.data() + first, font.Data.data() + glyphStart, fw, fh, stride, px0, ink, paper};
      drawWholeCell(depth, c);
      return Drawn::Whole;
    }
  }
  // Anything else pixel by pixel, the products in 128 bits: the record's fields may hold anything
  // a program wrote there.
  const __int128 stride = (__int128(w.Width) * depth) >> 3, glyphStart = __int128(code) * fw * fh;
  if (glyphStart >= fontSize) return Drawn::Nothing;
  // No byte of such a cell lies in the memory.
  if (stride > INT64_MAX / 2 || fw > INT64_MAX / 64) return Drawn::Nothing;
  drawPartialCell(depth, w.MemoryStart, int64_t(stride), low, high, px0, py0, fw, fh,
                  font.Data.data() + int64_t(glyphStart), int64_t(fontSize - glyphStart), ink, paper);
  return Drawn::Part;
}

// a × b > limit, exactly, for a of at least 1: a product beyond 64 bits has b's sign.
bool productAbove(int64_t a, int64_t b, int64_t limit) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return b > 0;
  return product > limit;
}

[[gnu::cold, gnu::noinline]] void notInitialized(const char* name, uint8_t window) {
  t_WriteLine(std::string(name) + ": Window #" + std::to_string(window) + " not initialized.");
}

[[gnu::cold, gnu::noinline]] void illegalCoordinates(uint8_t window, int64_t x, int64_t y) {
  t_WriteLine("t_PrintSymbol: Window #" + std::to_string(window) + " illegal coordinates (x = " + std::to_string(x) +
              ", y = " + std::to_string(y) + ").");
}

[[gnu::cold, gnu::noinline]] void undrawableFormat(int64_t format) {
  if (format == 0 || format == 100 || format == 102)
    t_WriteLine("t_PrintSymbol: Font format must be uncompressed grey for text-printing.");
  else
    t_WriteLine("t_PrintSymbol: Illegal font format.");
}

// Code 0 to 255 as its Unicode scalar in UTF-8, on standard output.
[[gnu::cold, gnu::noinline]] void writeCharacter(uint8_t code) {
  if (code < 0x80)
    t_WriteText(std::string(1, char(code)));
  else
    t_WriteText(std::string{char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))});
}
}  // namespace

// Lets tests compare the vector kernels with the formula's loops.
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
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Windows.size() < 8) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  t_Window& w = t_Windows[window];
  if (!w.Initialized || w.TextMemoryStart < 0) {
    if (w.TextRedirectOutput == 2)
      writeCharacter(code);
    else if (w.TextRedirectOutput == 1)
      notInitialized("t_PrintSymbol", window);
    return;
  }
  if (w.TextRedirectOutput == 2) {
    writeCharacter(code);
    return;
  }
  if (w.TextRedirectOutput != 1) return;
  const t_Font& font = w.Font;
  if (font.Data.empty()) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  const uint8_t stored = t_StoredColour(w, colour);
  const unsigned ink = stored >> 4, paper = stored & 15;
  const int64_t fw = font.Width, fh = font.Height;
  if (x < 1 || y < 1 || productAbove(x, fw, w.Width) || productAbove(y, fh, w.Height)) {
    illegalCoordinates(window, x, y);
    return;
  }

  // The cell's code and colour; a cell beyond the grid (a font with other cells) is not stored.
  uint8_t* codeByte = nullptr;
  uint8_t* colourByte = nullptr;
  if (x <= w.TextWidth && y <= w.TextHeight) {
    const int64_t span = w.TextMemoryEnd - w.TextMemoryStart + 1;
    const int64_t offset = (y - 1) * w.TextWidth + (x - 1);
    if (w.TextWidth > 0 && offset >= 0 && offset < span / 2 &&
        w.TextMemoryStart + span / 2 + offset < int64_t(t_Memory.size())) {
      codeByte = &t_Memory[std::size_t(w.TextMemoryStart + offset)];
      colourByte = &t_Memory[std::size_t(w.TextMemoryStart + span / 2 + offset)];
    }
  }
  const unsigned long long now = t_CellRecordStamp();
  t_DrawnCell* drawn = codeByte ? t_RecordOfCell(window, w, x, y, now) : nullptr;

  bool whole = false;
  if (code >= font.Start && code <= font.End) {
    if (font.Format != 2) {
      undrawableFormat(font.Format);
    } else {
      if (drawn && t_DrawnAs(*drawn, now, code, stored)) return;
      const Drawn d = drawGlyph(w, font, code, ink, paper, x, y);
      whole = d == Drawn::Whole;
      // In an entry of the other kind the refresh compares everything anyway.
      if (d != Drawn::Nothing && now != 0) t_NoteCellDrawn(window, w, x, y, whole);
    }
  }
  if (drawn) {
    if (whole)
      *drawn = {uint32_t(now), code, stored, drawn->drawnSincePicture};
    else
      drawn->stamp = 0;
  }
  if (codeByte) {
    *codeByte = code;
    *colourByte = stored;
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
