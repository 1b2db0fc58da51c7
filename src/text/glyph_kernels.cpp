// The AVX2 paths of whole cells: hand-written kernels two glyph rows at a time for widths of a
// multiple of 16, and the formula's loops compiled for AVX2 for the others.
#include <array>
#include <atomic>
#include <cstring>

#include "text/glyph_formula.h"
#include "text/glyphs.h"

#ifdef KOLVANE_X86
#include <immintrin.h>
// The wide helpers are file-local and inlined: their calling convention never crosses a boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {
std::atomic<bool> g_vectorAllowed{true};
}  // namespace

// Lets tests compare the vector kernels with the formula's loops.
bool t_GlyphVectorPath(bool enabled) { return g_vectorAllowed.exchange(enabled); }

namespace glyph {
#ifdef KOLVANE_X86
namespace {
// The same loops compiled for AVX2: what the compiler makes of them, to measure the kernels by.
template <int Depth>
KOLVANE_AVX2_LOOPS void formulaCellAvx2(const WholeCell& c) {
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

const bool g_avx2 = t_ProcessorPath() >= t_PathAvx2;

template <int Depth>
void wholeCellAvx2(const WholeCell& c) {
  {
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
}
}  // namespace

bool avx2Available() { return g_avx2; }

// Compares, not a table: the depth of a window stays, so the branches are predicted.
#if defined(__clang__)
__attribute__((noinline))
#else
__attribute__((noinline, optimize("no-jump-tables")))
#endif
void drawWholeCellAvx2(int64_t depth, const WholeCell& c) {
  atDepth(depth, [&]<int Depth>() { wholeCellAvx2<Depth>(c); });
}
#else
bool avx2Available() { return false; }
void drawWholeCellAvx2(int64_t, const WholeCell&) {}
#endif
}  // namespace glyph
