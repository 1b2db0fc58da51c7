// Pixel drawing for programs: single pixels, spans, lines, rectangles, circles, flood fill,
// pictures put and taken, and the graphic block opened for direct writes.
//
// Rules:
// - Every operation holds the runtime lock as a plain entry (never t_CellsOnly) for all of its
//   access, and notes its writes through noteRawWrite, the one place that tells the change
//   tracking; an open graphic block is a t_VideoWriteAccess.
// - Coordinates are clipped before any pixel is touched; sums and products of a program's
//   numbers are made in 128 bits, so no value of 64 bits overflows.
// - A colour is turned into the stored form of the window's depth once per operation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kolvane/pixels.h"
#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "tools/processor.h"
#include "video/colours.h"
#include "video/image.h"
#include "video/memory.h"
#include "video/tracking.h"

#ifdef KOLVANE_X86
#include <immintrin.h>
#endif

namespace {
using Wide = __int128;
using UWide = unsigned __int128;

// Every write of an operation here is announced in this one place.
void noteRawWrite(uint8_t window) { t_NoteRawWrite(window); }

// A window's block as the drawing sees it: whole-byte rows of width pixels.
struct Canvas {
  uint8_t* base = nullptr;
  int64_t stride = 0, width = 0, height = 0, depth = 0;
  uint8_t window = 255;
};

bool knownDepth(int64_t d) { return d == 1 || d == 4 || d == 8 || d == 16 || d == 24 || d == 32; }

// The common checks, then the block's layout; false (after the check's line) when there is none
// to draw into. With the runtime lock held. Inline, as a single pixel runs it on every call.
[[gnu::always_inline]] inline bool canvasOf(const char* name, uint8_t window, Canvas& c) {
  if (!t_CheckGraphicWindow(name, window)) return false;
  const t_Window& w = t_Windows[window];
  if (!knownDepth(w.BitDepth) || w.Width <= 0 || w.Height <= 0 || w.MemoryStart < 0) return false;
  if (w.Width > INT64_MAX / 32) return false;
  const uint64_t bits = uint64_t(w.Width) * uint64_t(w.BitDepth);
  if (bits % 8 != 0) return false;
  const int64_t stride = int64_t(bits / 8);
  int64_t bytes = 0, end = 0;  // end: one past the last byte used; an overflow is past the memory
  if (__builtin_mul_overflow(stride, w.Height, &bytes) || __builtin_add_overflow(w.MemoryStart, bytes, &end))
    return false;
  if (end - 1 > w.MemoryEnd || uint64_t(end) > t_Memory.size()) return false;
  c = {t_Memory.data() + w.MemoryStart, stride, w.Width, w.Height, w.BitDepth, window};
  return true;
}

// A colour as the depth stores it.
struct Ink {
  uint8_t value = 0;  // 1 bit: 0 or 1; 4 bits: the index; 8 and 16 bits: the grey
  uint8_t r = 0, g = 0, b = 0;
};

Ink inkOf(int64_t depth, t_RGBColor c) {
  Ink ink{0, c.Red, c.Green, c.Blue};
  switch (depth) {
    case 1: ink.value = t_OneBitOf(c.Red, c.Green, c.Blue); break;
    case 4: ink.value = t_FourBitIndex(c.Red, c.Green, c.Blue); break;
    case 8:
    case 16: ink.value = t_GreyOf(c.Red, c.Green, c.Blue); break;
    default: break;
  }
  return ink;
}

// Pixel x of a row of the given depth.
inline void putInRow(uint8_t* row, int64_t depth, int64_t x, const Ink& ink) {
  switch (depth) {
    case 1: {
      const uint8_t mask = uint8_t(0x80 >> (x & 7));
      uint8_t& byte = row[x >> 3];
      byte = ink.value ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
      break;
    }
    case 4: {
      uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? uint8_t((byte & 0xF0) | ink.value) : uint8_t((byte & 0x0F) | ink.value << 4);
      break;
    }
    case 8: row[x] = ink.value; break;
    case 16: row[2 * x + 1] = ink.value; break;
    case 24: {
      uint8_t* p = row + 3 * x;
      p[0] = ink.r, p[1] = ink.g, p[2] = ink.b;
      break;
    }
    default: {
      uint8_t* p = row + 4 * x + 1;  // the first byte is not shown and keeps its value
      p[0] = ink.r, p[1] = ink.g, p[2] = ink.b;
      break;
    }
  }
}

inline void put(const Canvas& c, int64_t x, int64_t y, const Ink& ink) {
  putInRow(c.base + y * c.stride, c.depth, x, ink);
}

inline bool inside(const Canvas& c, Wide x, Wide y) { return x >= 0 && y >= 0 && x < c.width && y < c.height; }

// Fills spans of rows in one colour; the 24-bit pattern is made once per operation.
struct Filler {
  const Canvas& c;
  Ink ink;
  uint8_t pattern[192];  // 64 pixels at 24 bits
  uint32_t word = 0;     // the three shown bytes of a 32-bit pixel
  Filler(const Canvas& canvas, const Ink& i) : c(canvas), ink(i) {
    for (int k = 0; k < 64; ++k) pattern[3 * k] = ink.r, pattern[3 * k + 1] = ink.g, pattern[3 * k + 2] = ink.b;
    word = uint32_t(ink.r) << 8 | uint32_t(ink.g) << 16 | uint32_t(ink.b) << 24;
  }

  // Pixels x0 to x1 of row y, all inside.
  void span(int64_t y, int64_t x0, int64_t x1) const {
    if (x0 > x1) return;
    uint8_t* row = c.base + y * c.stride;
    switch (c.depth) {
      case 1: bits(row, x0, x1); break;
      case 4: nibbles(row, x0, x1); break;
      case 8: std::memset(row + x0, ink.value, std::size_t(x1 - x0 + 1)); break;
      case 16:
        for (int64_t x = x0; x <= x1; ++x) row[2 * x + 1] = ink.value;
        break;
      case 24: {
        uint8_t* p = row + 3 * x0;
        std::size_t n = std::size_t(x1 - x0 + 1) * 3;
        for (; n >= sizeof pattern; n -= sizeof pattern, p += sizeof pattern) std::memcpy(p, pattern, sizeof pattern);
        std::memcpy(p, pattern, n);
        break;
      }
      default: {
        uint8_t* p = row + 4 * x0;
        for (int64_t n = x1 - x0 + 1; n > 0; --n, p += 4) {
          uint32_t v;
          std::memcpy(&v, p, 4);
          v = (v & 0xFFu) | word;  // little-endian: the first byte is the word's lowest
          std::memcpy(p, &v, 4);
        }
        break;
      }
    }
  }

  void bits(uint8_t* row, int64_t x0, int64_t x1) const {
    const uint8_t full = ink.value ? 0xFF : 0x00;
    for (int64_t x = x0; x <= x1;) {
      if ((x & 7) == 0 && x + 7 <= x1) {
        const int64_t bytes = (x1 + 1 - x) / 8;
        std::memset(row + x / 8, full, std::size_t(bytes));
        x += bytes * 8;
      } else {
        put(c, x, (row - c.base) / c.stride, ink);
        ++x;
      }
    }
  }

  void nibbles(uint8_t* row, int64_t x0, int64_t x1) const {
    const int64_t y = (row - c.base) / c.stride;
    if (x0 & 1) put(c, x0++, y, ink);
    if (x0 <= x1 && !(x1 & 1)) put(c, x1--, y, ink);
    if (x0 <= x1) std::memset(row + x0 / 2, ink.value * 0x11, std::size_t((x1 - x0 + 1) / 2));
  }

  // Row y from x0 to x1, clipped.
  void clippedSpan(Wide y, Wide x0, Wide x1) const {
    if (y < 0 || y >= c.height) return;
    x0 = std::max<Wide>(x0, 0);
    x1 = std::min<Wide>(x1, c.width - 1);
    if (x0 <= x1) span(int64_t(y), int64_t(x0), int64_t(x1));
  }
};

// The stored value of a pixel, for comparing pixels: the shown bytes only.
uint32_t storedAt(const Canvas& c, int64_t x, int64_t y) {
  const uint8_t* row = c.base + y * c.stride;
  switch (c.depth) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x + 1];
    case 24: return uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
    default: return uint32_t(row[4 * x + 1]) << 16 | uint32_t(row[4 * x + 2]) << 8 | row[4 * x + 3];
  }
}

uint32_t storedOf(int64_t depth, const Ink& ink) {
  return depth >= 24 ? uint32_t(ink.r) << 16 | uint32_t(ink.g) << 8 | ink.b : ink.value;
}

// ---- Lines: the major coordinate steps over its visible range, the minor one is the exact
// rounding of the line's position there, kept as a quotient and remainder.

// Plots (major, minor) or, for a steep line, (minor, major).
void line(const Canvas& c, const Ink& ink, Wide a1, Wide b1, Wide a2, Wide b2, bool steep) {
  if (a2 < a1) std::swap(a1, a2), std::swap(b1, b2);  // the same pixels from either end
  const Wide majorEnd = steep ? c.height : c.width;
  const Wide from = std::max<Wide>(a1, 0), to = std::min<Wide>(a2, majorEnd - 1);
  if (from > to) return;
  const UWide da = UWide(a2 - a1);  // > 0 here, below 2^64
  const bool down = b2 >= b1;
  const UWide db = down ? UWide(b2 - b1) : UWide(b1 - b2);  // at most da
  // Minor offset at step t: t·db/da rounded, halves toward b2 when it lies down or right.
  const UWide t0 = UWide(from - a1);
  UWide q = t0 * db / da, r = t0 * db % da;  // t0 and db are below 2^64: the product fits
  for (Wide a = from; a <= to; ++a) {
    const UWide offset = q + (down ? 2 * r >= da : 2 * r > da);
    const Wide b = down ? b1 + Wide(offset) : b1 - Wide(offset);
    if (steep ? inside(c, b, a) : inside(c, a, b)) {
      if (steep)
        put(c, int64_t(b), int64_t(a), ink);
      else
        put(c, int64_t(a), int64_t(b), ink);
    }
    r += db;
    if (r >= da) r -= da, ++q;
  }
}

// ---- Circles: row by row, the half width of the disk in each row.

UWide isqrt(UWide n) {
  UWide s = UWide(std::sqrt(static_cast<long double>(n)));
  while (s > 0 && s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

// Half width of the disk in the row dy from the centre; -1 outside it.
Wide halfWidth(Wide radius, Wide dy) {
  if (dy < -radius || dy > radius) return -1;
  return Wide(isqrt(UWide(radius * radius + radius - dy * dy)));
}

void circle(const Canvas& c, const Ink& ink, int64_t cx, int64_t cy, int64_t radius, bool filled) {
  if (radius < 0) return;
  const Filler fill(c, ink);
  const Wide r = radius, first = std::max<Wide>(Wide(cy) - r, 0), last = std::min<Wide>(Wide(cy) + r, c.height - 1);
  for (Wide y = first; y <= last; ++y) {
    const Wide dy = y - cy, h = halfWidth(r, dy);
    if (filled) {
      fill.clippedSpan(y, cx - h, cx + h);
      continue;
    }
    // Pixels with a neighbour outside: the ends of the row, and what the rows beside leave out.
    const Wide beside = std::min(halfWidth(r, dy - 1), halfWidth(r, dy + 1));
    const Wide inner = std::min(beside + 1, h);
    fill.clippedSpan(y, cx - h, cx - inner);
    fill.clippedSpan(y, cx + inner, cx + h);
  }
}

void circleOperation(const char* name, uint8_t window, int64_t cx, int64_t cy, int64_t radius, t_RGBColor colour,
                     bool filled) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf(name, window, c)) return;
  circle(c, inkOf(c.depth, colour), cx, cy, radius, filled);
  noteRawWrite(window);
}

// ---- Flood fill: spans of equal pixels, seeds kept on a stack.
void flood(const Canvas& c, const Ink& ink, int64_t x, int64_t y) {
  const uint32_t old = storedAt(c, x, y), now = storedOf(c.depth, ink);
  if (old == now) return;
  const Filler fill(c, ink);
  std::vector<std::pair<int64_t, int64_t>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (storedAt(c, sx, sy) != old) continue;
    int64_t left = sx, right = sx;
    while (left > 0 && storedAt(c, left - 1, sy) == old) --left;
    while (right < c.width - 1 && storedAt(c, right + 1, sy) == old) ++right;
    fill.span(sy, left, right);
    for (int64_t ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= c.height) continue;
      bool inRun = false;
      for (int64_t k = left; k <= right; ++k) {
        const bool same = storedAt(c, k, ny) == old;
        if (same && !inRun) seeds.push_back({k, ny});
        inRun = same;
      }
    }
  }
}

// ---- Pictures.

#ifdef KOLVANE_X86
// Opaque pixels packed to red, green, blue in blocks of 16 (48 bytes, three stores); stops at
// the first block with a hole and answers the pixels done.
__attribute__((target("ssse3"))) int64_t packOpaque24Ssse3(const uint32_t* source, uint8_t* p, int64_t n) {
  // Each pixel's bytes blue, green, red, alpha become red, green, blue; the last four bytes zero.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m128i alphas = _mm_set1_epi32(int(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  int64_t k = 0;
  for (; k + 16 <= n; k += 16, p += 48) {
    const __m128i* s = reinterpret_cast<const __m128i*>(source + k);
    const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1), c = _mm_loadu_si128(s + 2),
                  d = _mm_loadu_si128(s + 3);
    // Alpha 0 somewhere: the bytewise minimum of the four has a zero alpha byte.
    const __m128i least = _mm_and_si128(_mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)), alphas);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(least, zero)) != 0) break;
    const __m128i pa = _mm_shuffle_epi8(a, order), pb = _mm_shuffle_epi8(b, order), pc = _mm_shuffle_epi8(c, order),
                  pd = _mm_shuffle_epi8(d, order);
    __m128i* out = reinterpret_cast<__m128i*>(p);
    _mm_storeu_si128(out, _mm_or_si128(pa, _mm_slli_si128(pb, 12)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(pb, 4), _mm_slli_si128(pc, 8)));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(pc, 8), _mm_slli_si128(pd, 4)));
  }
  return k;
}

// The same with AVX2, 32 pixels a block: each vector of 8 packed to 24 bytes; the first three
// stores reach 8 bytes into the next vector's place, which it writes again; the last stays inside.
__attribute__((target("avx2"))) int64_t packOpaque24Avx2(const uint32_t* source, uint8_t* p, int64_t n) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                         9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);  // both lanes' 12 bytes side by side
  const __m256i alphas = _mm256_set1_epi32(int(0xFF000000u));
  int64_t k = 0;
  for (; k + 32 <= n; k += 32, p += 96) {
    const __m256i* s = reinterpret_cast<const __m256i*>(source + k);
    const __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1), c = _mm256_loadu_si256(s + 2),
                  d = _mm256_loadu_si256(s + 3);
    const __m256i least = _mm256_and_si256(_mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d)), alphas);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(least, _mm256_setzero_si256())) != 0) break;
    const __m256i pa = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(a, order), together),
                  pb = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(b, order), together),
                  pc = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(c, order), together),
                  pd = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(d, order), together);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), pa);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 24), pb);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 48), pc);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 72), _mm256_castsi256_si128(pd));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 88), _mm256_extracti128_si256(pd, 1));
  }
  return k;
}
#endif

// Pixels of one image row into row y from x on, n of them, all inside.
void putRow(const Canvas& c, const uint32_t* source, int64_t x, int64_t y, int64_t n) {
  uint8_t* row = c.base + y * c.stride;
#ifdef KOLVANE_X86
  if (c.depth == 24 && n >= 16 && t_ProcessorPath() >= t_PathSsse3) {
    int64_t done = t_ProcessorPath() >= t_PathAvx2 ? packOpaque24Avx2(source, row + 3 * x, n) : 0;
    if (done + 16 <= n) done += packOpaque24Ssse3(source + done, row + 3 * (x + done), n - done);
    source += done, x += done, n -= done;
  }
#endif
  bool opaque = true;
  for (int64_t k = 0; k < n; ++k) opaque &= source[k] >= 0x01000000u;
  if (opaque && c.depth == 24) {
    uint8_t* p = row + 3 * x;
    for (int64_t k = 0; k < n; ++k, p += 3) {
      const uint32_t v = source[k];
      p[0] = uint8_t(v >> 16), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v);
    }
    return;
  }
  if (opaque && c.depth == 32) {
    uint8_t* p = row + 4 * x;
    for (int64_t k = 0; k < n; ++k, p += 4) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      const uint32_t s = source[k];
      // Bytes red, green, blue after the one not shown: the source's channels in reverse order.
      v = (v & 0xFFu) | (s >> 8 & 0xFF00u) | (s << 8 & 0xFF0000u) | (s << 24);
      std::memcpy(p, &v, 4);
    }
    return;
  }
  uint32_t lastWord = 0;
  Ink ink;
  bool known = false;
  for (int64_t k = 0; k < n; ++k) {
    const uint32_t v = source[k];
    if (v < 0x01000000u) continue;  // alpha 0: a hole
    if (!known || (v & 0xFFFFFF) != lastWord) {
      // Runs of one colour are common: its stored form is kept for the next pixel.
      ink = inkOf(c.depth, t_RGBColor{255, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
      lastWord = v & 0xFFFFFF;
      known = true;
    }
    put(c, x + k, y, ink);
  }
}

// A rectangle of origin (x, y) and size w × h, held to [0, limitW) × [0, limitH); false when
// nothing is left. The offsets cut from its left and top go to dx, dy.
bool clipRect(Wide& x, Wide& y, Wide& w, Wide& h, Wide limitW, Wide limitH, Wide& dx, Wide& dy) {
  dx = x < 0 ? -x : 0, dy = y < 0 ? -y : 0;
  x += dx, y += dy, w -= dx, h -= dy;
  w = std::min(w, limitW - x), h = std::min(h, limitH - y);
  return w > 0 && h > 0;
}

void putPart(const char* name, uint8_t window, int64_t x, int64_t y, const t_Image& image, int64_t sx, int64_t sy,
             int64_t width, int64_t height) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf(name, window, c)) return;
  if (image.Width < 0 || image.Height < 0 || Wide(image.Pixels.size()) < Wide(image.Width) * image.Height) {
    t_WriteLine(std::string(name) + ": Image has fewer pixels than its size.");
    return;
  }
  // The part, held to the image.
  Wide px = sx, py = sy, pw = width, ph = height, cutX, cutY;
  if (!clipRect(px, py, pw, ph, image.Width, image.Height, cutX, cutY)) return;
  // Where it goes, held to the window.
  Wide dx = Wide(x) + cutX, dy = Wide(y) + cutY, moreX, moreY;
  if (!clipRect(dx, dy, pw, ph, c.width, c.height, moreX, moreY)) return;
  px += moreX, py += moreY;
  for (Wide r = 0; r < ph; ++r)
    putRow(c, image.Pixels.data() + std::size_t((py + r) * image.Width + px), int64_t(dx), int64_t(dy + r),
           int64_t(pw));
  noteRawWrite(window);
}

// ---- Direct access: the scoped write access held by each open block of the thread, which
// keeps the runtime lock and notes the window's write when it ends.
thread_local std::vector<std::unique_ptr<t_VideoWriteAccess>> tl_openBlocks;
}  // namespace

void t_SetPixel(uint8_t window, int64_t x, int64_t y, t_RGBColor colour) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_SetPixel", window, c) || x < 0 || y < 0 || x >= c.width || y >= c.height) return;
  uint8_t* row = c.base + y * c.stride;
  if (c.depth == 24) {  // the common depth without the colour's conversion
    uint8_t* p = row + 3 * x;
    p[0] = colour.Red, p[1] = colour.Green, p[2] = colour.Blue;
  } else {
    putInRow(row, c.depth, x, inkOf(c.depth, colour));
  }
  noteRawWrite(window);
}

t_RGBColor t_GetPixel(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_GetPixel", window, c) || !inside(c, x, y)) return t_RGBColor{0, 0, 0, 0};
  uint32_t word = 0;
  t_ConvertRow(c.depth, c.base + y * c.stride, x, 1, &word);
  return t_RGBColor{255, uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}

void t_DrawLine(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2, t_RGBColor colour) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_DrawLine", window, c)) return;
  const Wide dx = Wide(x2) - x1, dy = Wide(y2) - y1;
  const Ink ink = inkOf(c.depth, colour);
  if (dx == 0 && dy == 0) {
    if (inside(c, x1, y1)) put(c, x1, y1, ink);
  } else if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
    line(c, ink, x1, y1, x2, y2, false);
  } else {
    line(c, ink, y1, x1, y2, x2, true);
  }
  noteRawWrite(window);
}

void t_DrawRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2, t_RGBColor colour) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_DrawRect", window, c)) return;
  const Filler fill(c, inkOf(c.depth, colour));
  const Wide left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  fill.clippedSpan(top, left, right);
  if (bottom != top) fill.clippedSpan(bottom, left, right);
  const Wide first = std::max<Wide>(top + 1, 0), last = std::min<Wide>(bottom - 1, c.height - 1);
  for (Wide y = first; y <= last; ++y) {
    fill.clippedSpan(y, left, left);
    if (right != left) fill.clippedSpan(y, right, right);
  }
  noteRawWrite(window);
}

void t_FillRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2, t_RGBColor colour) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_FillRect", window, c)) return;
  const Filler fill(c, inkOf(c.depth, colour));
  const Wide left = std::min(x1, x2), right = std::max(x1, x2);
  const Wide first = std::max<Wide>(std::min(y1, y2), 0), last = std::min<Wide>(std::max(y1, y2), c.height - 1);
  for (Wide y = first; y <= last; ++y) fill.clippedSpan(y, left, right);
  noteRawWrite(window);
}

void t_FillCircle(uint8_t window, int64_t cx, int64_t cy, int64_t radius, t_RGBColor colour) {
  circleOperation("t_FillCircle", window, cx, cy, radius, colour, true);
}

void t_DrawCircle(uint8_t window, int64_t cx, int64_t cy, int64_t radius, t_RGBColor colour) {
  circleOperation("t_DrawCircle", window, cx, cy, radius, colour, false);
}

void t_FloodFill(uint8_t window, int64_t x, int64_t y, t_RGBColor colour) {
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_FloodFill", window, c) || !inside(c, x, y)) return;
  flood(c, inkOf(c.depth, colour), x, y);
  noteRawWrite(window);
}

void t_PutImage(uint8_t window, int64_t x, int64_t y, const t_Image& image) {
  putPart("t_PutImage", window, x, y, image, 0, 0, image.Width, image.Height);
}

void t_PutImagePart(uint8_t window, int64_t x, int64_t y, const t_Image& image, int64_t sx, int64_t sy, int64_t width,
                    int64_t height) {
  putPart("t_PutImagePart", window, x, y, image, sx, sy, width, height);
}

t_Image t_GetImage(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height) {
  t_Image out;
  t_RuntimeGuard guard;
  Canvas c;
  if (!canvasOf("t_GetImage", window, c)) return out;
  Wide px = x, py = y, pw = width, ph = height, cutX, cutY;
  if (!clipRect(px, py, pw, ph, c.width, c.height, cutX, cutY)) return out;
  out.Width = int64_t(pw), out.Height = int64_t(ph);
  out.Pixels.resize(std::size_t(pw * ph));
  for (int64_t r = 0; r < out.Height; ++r)
    t_ConvertRow(c.depth, c.base + (int64_t(py) + r) * c.stride, int64_t(px), out.Width,
                 out.Pixels.data() + std::size_t(r * out.Width));
  return out;
}

t_GraphicBlock t_OpenGraphicBlock(uint8_t window) {
  auto access = std::make_unique<t_VideoWriteAccess>(window);
  Canvas c;
  if (!canvasOf("t_OpenGraphicBlock", window, c) || access->Data() != c.base) return {};
  tl_openBlocks.push_back(std::move(access));
  return t_GraphicBlock{c.base, c.stride, c.depth, c.width, c.height, window};
}

void t_CloseGraphicBlock(t_GraphicBlock& block) {
  if (!block.Pixels) return;
  if (tl_openBlocks.empty()) {
    t_WriteLine("t_CloseGraphicBlock: Block is not open on this thread.");
    return;
  }
  tl_openBlocks.pop_back();
  block.Pixels = nullptr;
}
