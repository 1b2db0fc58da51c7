// The picture of a graphic window, converted from its graphic block into 0xAARRGGBB words.
//
// Every depth has the scalar formula, built for AVX2 and for any processor; on x86 hand-vectorised
// SSSE3 and AVX2 paths, chosen at run time, stay where they beat the compiler's loop; each path
// gives exactly the formula's words. Output buffers are reused through a small
// per-window pool, so a picture costs no allocation once the pool is warm, and are allocated
// outside the runtime lock.
#include "video/image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/pages.h"
#include "platform/runtime_lock.h"
#include "tools/processor.h"
#include "tools/log.h"
#include "video/tracking.h"
#include "video/memory.h"

#ifdef KOLVANE_X86
#include <immintrin.h>
#endif

namespace {
constexpr uint32_t kAlpha = 0xFF000000u;

uint32_t paletteWord(int64_t index) {
  const t_RGBColor c = t_PaletteColor(index);
  return static_cast<uint32_t>(c.Alpha) << 24 | static_cast<uint32_t>(c.Red) << 16 |
         static_cast<uint32_t>(c.Green) << 8 | c.Blue;
}

struct Palette {
  uint32_t word[16];
  Palette() {
    for (int i = 0; i < 16; ++i) word[i] = paletteWord(i);
  }
};
const Palette& palette() {
  static const Palette p;
  return p;
}

uint32_t grey(uint8_t g) { return kAlpha | static_cast<uint32_t>(g) * 0x010101u; }

// ---- The scalar formula, pixel p from `from` to `to` (also the tails of the vector paths).
__attribute__((always_inline)) inline void formula(int64_t depth, const uint8_t* s, uint32_t* d, int64_t from,
                                                   int64_t to) {
  const uint32_t* pal = palette().word;
  switch (depth) {
    case 1:
      for (int64_t p = from; p < to; ++p) d[p] = (s[p >> 3] >> (7 - (p & 7))) & 1 ? pal[15] : pal[0];
      break;
    case 4:
      for (int64_t p = from; p < to; ++p) d[p] = pal[(p & 1) ? s[p >> 1] & 15 : s[p >> 1] >> 4];
      break;
    case 8:
      for (int64_t p = from; p < to; ++p) d[p] = grey(s[p]);
      break;
    case 16:
      for (int64_t p = from; p < to; ++p) d[p] = grey(s[2 * p + 1]);
      break;
    case 24:
      for (int64_t p = from; p < to; ++p)
        d[p] = kAlpha | static_cast<uint32_t>(s[3 * p]) << 16 | static_cast<uint32_t>(s[3 * p + 1]) << 8 | s[3 * p + 2];
      break;
    case 32:
      for (int64_t p = from; p < to; ++p)
        d[p] = kAlpha | static_cast<uint32_t>(s[4 * p + 1]) << 16 | static_cast<uint32_t>(s[4 * p + 2]) << 8 |
               s[4 * p + 3];
      break;
    default: break;
  }
}

KOLVANE_PLAIN_LOOPS void scalarPlain(int64_t depth, const uint8_t* s, uint32_t* d, int64_t from, int64_t to) {
  formula(depth, s, d, from, to);
}
#ifdef KOLVANE_X86
KOLVANE_AVX2_LOOPS void scalarAvx2(int64_t depth, const uint8_t* s, uint32_t* d, int64_t from, int64_t to) {
  formula(depth, s, d, from, to);
}
#endif

const t_Path g_path = t_ProcessorPath();

void scalar(int64_t depth, const uint8_t* s, uint32_t* d, int64_t from, int64_t to) {
#ifdef KOLVANE_X86
  if (g_path >= t_PathAvx2) return scalarAvx2(depth, s, d, from, to);
#endif
  scalarPlain(depth, s, d, from, to);
}

#ifdef KOLVANE_X86
// The first pixels by the formula until the output is aligned to `bytes`, so that no vector
// store splits a cache line; for 1 and 4 bits only where the source stays on a byte boundary.
int64_t alignedStart(int64_t depth, const uint8_t* s, uint32_t* d, int64_t n, uintptr_t bytes) {
  int64_t p0 = static_cast<int64_t>(((bytes - reinterpret_cast<uintptr_t>(d) % bytes) % bytes) / 4);
  if ((depth == 1 && p0 % 8 != 0) || (depth == 4 && p0 % 2 != 0)) p0 = 0;
  if (p0 > n) p0 = n;
  scalar(depth, s, d, 0, p0);
  return p0;
}

// ---- SSSE3: 16-byte shuffles.
__attribute__((target("ssse3"))) void ssse3(int64_t depth, const uint8_t* s, uint32_t* d, int64_t n) {
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
  const int8_t z = -128;
  int64_t p = alignedStart(depth, s, d, n, 16);
  switch (depth) {
    case 1: {
      const uint32_t c0 = palette().word[0], c15 = palette().word[15];
      const __m128i base = _mm_set1_epi32(static_cast<int>(c0));
      const __m128i diff = _mm_set1_epi32(static_cast<int>(c0 ^ c15));
      const __m128i bitsHi = _mm_setr_epi32(128, 64, 32, 16), bitsLo = _mm_setr_epi32(8, 4, 2, 1);
      for (; p + 8 <= n; p += 8) {
        const __m128i v = _mm_set1_epi32(s[p >> 3]);
        const __m128i m0 = _mm_cmpeq_epi32(_mm_and_si128(v, bitsHi), bitsHi);
        const __m128i m1 = _mm_cmpeq_epi32(_mm_and_si128(v, bitsLo), bitsLo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + p), _mm_xor_si128(base, _mm_and_si128(m0, diff)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + p + 4), _mm_xor_si128(base, _mm_and_si128(m1, diff)));
      }
      break;
    }
    case 4: {
      alignas(16) uint8_t planes[4][16];
      for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c) planes[c][i] = static_cast<uint8_t>(palette().word[i] >> (8 * c));
      const __m128i tb = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
      const __m128i tg = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
      const __m128i tr = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
      const __m128i ta = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
      const __m128i low = _mm_set1_epi8(15);
      for (; p + 32 <= n; p += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (p >> 1)));
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low), lo = _mm_and_si128(v, low);
        const __m128i idx[2] = {_mm_unpacklo_epi8(hi, lo), _mm_unpackhi_epi8(hi, lo)};
        for (int h = 0; h < 2; ++h) {
          const __m128i b = _mm_shuffle_epi8(tb, idx[h]), g = _mm_shuffle_epi8(tg, idx[h]);
          const __m128i r = _mm_shuffle_epi8(tr, idx[h]), a = _mm_shuffle_epi8(ta, idx[h]);
          const __m128i bgL = _mm_unpacklo_epi8(b, g), bgH = _mm_unpackhi_epi8(b, g);
          const __m128i raL = _mm_unpacklo_epi8(r, a), raH = _mm_unpackhi_epi8(r, a);
          __m128i* out = reinterpret_cast<__m128i*>(d + p + 16 * h);
          _mm_storeu_si128(out, _mm_unpacklo_epi16(bgL, raL));
          _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgL, raL));
          _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgH, raH));
          _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgH, raH));
        }
      }
      break;
    }
    case 8:
      // The compiler's own loop is as fast here: the formula does it all.
      break;
    case 16: {
      const __m128i m0 = _mm_setr_epi8(1, 1, 1, z, 3, 3, 3, z, 5, 5, 5, z, 7, 7, 7, z);
      const __m128i m1 = _mm_setr_epi8(9, 9, 9, z, 11, 11, 11, z, 13, 13, 13, z, 15, 15, 15, z);
      for (; p + 8 <= n; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * p));
        __m128i* out = reinterpret_cast<__m128i*>(d + p);
        _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(v, m0), alpha));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(v, m1), alpha));
      }
      break;
    }
    case 24: {
      const __m128i m = _mm_setr_epi8(2, 1, 0, z, 5, 4, 3, z, 8, 7, 6, z, 11, 10, 9, z);
      // Each 16-byte load uses 12 bytes: stop while the last load stays inside the block.
      for (; 3 * p + 52 <= 3 * n; p += 16) {
        const uint8_t* q = s + 3 * p;
        __m128i* out = reinterpret_cast<__m128i*>(d + p);
        _mm_storeu_si128(
            out, _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), m), alpha));
        _mm_storeu_si128(
            out + 1,
            _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 12)), m), alpha));
        _mm_storeu_si128(
            out + 2,
            _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 24)), m), alpha));
        _mm_storeu_si128(
            out + 3,
            _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 36)), m), alpha));
      }
      break;
    }
    case 32: {
      const __m128i m = _mm_setr_epi8(3, 2, 1, z, 7, 6, 5, z, 11, 10, 9, z, 15, 14, 13, z);
      for (; p + 4 <= n; p += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + p), _mm_or_si128(_mm_shuffle_epi8(v, m), alpha));
      }
      break;
    }
    default: return;
  }
  scalar(depth, s, d, p, n);
}

// ---- AVX2: 32-byte shuffles (per 128-bit lane).
__attribute__((target("avx2"))) void avx2(int64_t depth, const uint8_t* s, uint32_t* d, int64_t n) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
  const int8_t z = -128;
  int64_t p = alignedStart(depth, s, d, n, 32);
  switch (depth) {
    case 1: {
      const uint32_t c0 = palette().word[0], c15 = palette().word[15];
      const __m256i base = _mm256_set1_epi32(static_cast<int>(c0));
      const __m256i diff = _mm256_set1_epi32(static_cast<int>(c0 ^ c15));
      const __m256i bits = _mm256_setr_epi32(128, 64, 32, 16, 8, 4, 2, 1);
      // Four source bytes at a time: each pixel's bit shifted up to the sign, which picks the colour.
      const __m256i shift0 = _mm256_setr_epi32(24, 25, 26, 27, 28, 29, 30, 31);
      const __m256i eight = _mm256_set1_epi32(8);
      const __m256 paper = _mm256_castsi256_ps(base), ink = _mm256_castsi256_ps(_mm256_xor_si256(base, diff));
      for (; p + 32 <= n; p += 32) {
        uint32_t four;
        std::memcpy(&four, s + (p >> 3), 4);
        const __m256i v = _mm256_set1_epi32(static_cast<int>(four));
        __m256i shift = shift0;
        for (int k = 0; k < 4; ++k) {
          const __m256 m = _mm256_castsi256_ps(_mm256_sllv_epi32(v, shift));
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + p + 8 * k),
                              _mm256_castps_si256(_mm256_blendv_ps(paper, ink, m)));
          shift = _mm256_sub_epi32(shift, eight);
        }
      }
      for (; p + 8 <= n; p += 8) {
        const __m256i v = _mm256_set1_epi32(s[p >> 3]);
        const __m256i m = _mm256_cmpeq_epi32(_mm256_and_si256(v, bits), bits);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + p), _mm256_xor_si256(base, _mm256_and_si256(m, diff)));
      }
      break;
    }
    case 4: {
      alignas(16) uint8_t planes[4][16];
      for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c) planes[c][i] = static_cast<uint8_t>(palette().word[i] >> (8 * c));
      const __m256i tb = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[0])));
      const __m256i tg = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[1])));
      const __m256i tr = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[2])));
      const __m256i ta = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[3])));
      const __m128i low = _mm_set1_epi8(15);
      for (; p + 32 <= n; p += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (p >> 1)));
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low), lo = _mm_and_si128(v, low);
        // Lane 0: pixels 0-15, lane 1: pixels 16-31.
        const __m256i idx = _mm256_setr_m128i(_mm_unpacklo_epi8(hi, lo), _mm_unpackhi_epi8(hi, lo));
        const __m256i b = _mm256_shuffle_epi8(tb, idx), g = _mm256_shuffle_epi8(tg, idx);
        const __m256i r = _mm256_shuffle_epi8(tr, idx), a = _mm256_shuffle_epi8(ta, idx);
        const __m256i bgL = _mm256_unpacklo_epi8(b, g), bgH = _mm256_unpackhi_epi8(b, g);
        const __m256i raL = _mm256_unpacklo_epi8(r, a), raH = _mm256_unpackhi_epi8(r, a);
        const __m256i q0 = _mm256_unpacklo_epi16(bgL, raL), q1 = _mm256_unpackhi_epi16(bgL, raL);
        const __m256i q2 = _mm256_unpacklo_epi16(bgH, raH), q3 = _mm256_unpackhi_epi16(bgH, raH);
        __m256i* out = reinterpret_cast<__m256i*>(d + p);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(q0, q1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
      }
      break;
    }
    case 8: {
      const __m256i m0 = _mm256_setr_epi8(0, 0, 0, z, 1, 1, 1, z, 2, 2, 2, z, 3, 3, 3, z,  //
                                          4, 4, 4, z, 5, 5, 5, z, 6, 6, 6, z, 7, 7, 7, z);
      const __m256i m1 = _mm256_setr_epi8(8, 8, 8, z, 9, 9, 9, z, 10, 10, 10, z, 11, 11, 11, z,  //
                                          12, 12, 12, z, 13, 13, 13, z, 14, 14, 14, z, 15, 15, 15, z);
      for (; p + 32 <= n; p += 32) {
        const __m256i v0 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p)));
        const __m256i v1 = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + 16)));
        __m256i* out = reinterpret_cast<__m256i*>(d + p);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(v0, m0), alpha));
        _mm256_storeu_si256(out + 1, _mm256_or_si256(_mm256_shuffle_epi8(v0, m1), alpha));
        _mm256_storeu_si256(out + 2, _mm256_or_si256(_mm256_shuffle_epi8(v1, m0), alpha));
        _mm256_storeu_si256(out + 3, _mm256_or_si256(_mm256_shuffle_epi8(v1, m1), alpha));
      }
      break;
    }
    case 16: {
      const __m256i m = _mm256_setr_epi8(1, 1, 1, z, 3, 3, 3, z, 5, 5, 5, z, 7, 7, 7, z,  //
                                         1, 1, 1, z, 3, 3, 3, z, 5, 5, 5, z, 7, 7, 7, z);
      for (; p + 16 <= n; p += 16) {
        // Each lane takes the second bytes of one quarter: pixels 0-3 and 4-7, then 8-11 and 12-15.
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * p));
        const __m256i lo = _mm256_permute4x64_epi64(v, 0x50);  // quarters 0, 0, 1, 1
        const __m256i hi = _mm256_permute4x64_epi64(v, 0xFA);  // quarters 2, 2, 3, 3
        __m256i* out = reinterpret_cast<__m256i*>(d + p);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(lo, m), alpha));
        _mm256_storeu_si256(out + 1, _mm256_or_si256(_mm256_shuffle_epi8(hi, m), alpha));
      }
      break;
    }
    case 24: {
      const __m256i m = _mm256_setr_epi8(2, 1, 0, z, 5, 4, 3, z, 8, 7, 6, z, 11, 10, 9, z,  //
                                         2, 1, 0, z, 5, 4, 3, z, 8, 7, 6, z, 11, 10, 9, z);
      for (; 3 * p + 52 <= 3 * n; p += 16) {
        const uint8_t* q = s + 3 * p;
        const __m256i v0 = _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 12)));
        const __m256i v1 = _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 24)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 36)));
        __m256i* out = reinterpret_cast<__m256i*>(d + p);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(v0, m), alpha));
        _mm256_storeu_si256(out + 1, _mm256_or_si256(_mm256_shuffle_epi8(v1, m), alpha));
      }
      break;
    }
    case 32: {
      const __m256i m = _mm256_setr_epi8(3, 2, 1, z, 7, 6, 5, z, 11, 10, 9, z, 15, 14, 13, z,  //
                                         3, 2, 1, z, 7, 6, 5, z, 11, 10, 9, z, 15, 14, 13, z);
      for (; p + 32 <= n; p += 32) {
        const __m256i* in = reinterpret_cast<const __m256i*>(s + 4 * p);
        const __m256i v0 = _mm256_loadu_si256(in), v1 = _mm256_loadu_si256(in + 1);
        const __m256i v2 = _mm256_loadu_si256(in + 2), v3 = _mm256_loadu_si256(in + 3);
        __m256i* out = reinterpret_cast<__m256i*>(d + p);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(v0, m), alpha));
        _mm256_storeu_si256(out + 1, _mm256_or_si256(_mm256_shuffle_epi8(v1, m), alpha));
        _mm256_storeu_si256(out + 2, _mm256_or_si256(_mm256_shuffle_epi8(v2, m), alpha));
        _mm256_storeu_si256(out + 3, _mm256_or_si256(_mm256_shuffle_epi8(v3, m), alpha));
      }
      break;
    }
    default: return;
  }
  scalar(depth, s, d, p, n);
}

#else
// Other processors: the formula alone, vectorised by the compiler.
void ssse3(int64_t depth, const uint8_t* s, uint32_t* d, int64_t n) { scalar(depth, s, d, 0, n); }
void avx2(int64_t depth, const uint8_t* s, uint32_t* d, int64_t n) { scalar(depth, s, d, 0, n); }
#endif

// Free output buffers per window; an image handed out comes back here when its last owner drops it.
// At most two wait per window (one shown, one being built), all of the window's current size:
// a picture of another size releases the others.
constexpr std::size_t kPoolDepth = 2;
struct Pool {
  std::mutex mutex;
  std::vector<std::unique_ptr<t_Image>> free[t_GraphicWindowCount];
  int64_t pixels[t_GraphicWindowCount] = {};          // the size of the window's latest picture
  std::vector<uint8_t> copies[t_GraphicWindowCount];  // a spare for the source bytes kept beside a picture
};
Pool& pool() {
  static Pool* p = new Pool;  // lives as long as any picture might
  return *p;
}

// A buffer of `pixels` words; called without the runtime lock, so that a large first allocation
// never blocks the program. What is released is freed after the pool's lock, too.
std::unique_ptr<t_Image> takeBuffer(uint8_t window, int64_t pixels) {
  Pool& p = pool();
  std::unique_ptr<t_Image> image;
  std::vector<std::unique_ptr<t_Image>> stale;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    auto& list = p.free[window];
    if (p.pixels[window] != pixels) {
      stale.swap(list);
      p.pixels[window] = pixels;
    }
    if (!list.empty()) {
      image = std::move(list.back());
      list.pop_back();
    }
  }
  if (!image) image = std::make_unique<t_Image>();
  platform::reserveOnHugePages(image->Pixels, static_cast<std::size_t>(pixels));
  image->Pixels.resize(static_cast<std::size_t>(pixels));
  return image;
}

void giveBack(uint8_t window, const t_Image* image) {
  std::unique_ptr<t_Image> owned(const_cast<t_Image*>(image));
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  // The window's last picture, kept for converting only what changes, is the other spare.
  if (p.free[window].size() + 1 < kPoolDepth && static_cast<int64_t>(owned->Pixels.size()) == p.pixels[window])
    p.free[window].push_back(std::move(owned));
  else
    owned.reset();
}

int64_t sourceBytes(int64_t depth, int64_t pixels) {
  switch (depth) {
    case 1: return (pixels + 7) / 8;
    case 4: return (pixels + 1) / 2;
    default: return pixels * (depth / 8);
  }
}

// A buffer for `bytes` source bytes, the window's spare when it has that size: a new one would
// be zero-filled and faulted in page by page just to be overwritten.
std::vector<uint8_t> takeCopy(uint8_t window, int64_t bytes) {
  std::vector<uint8_t> copy;
  {
    std::lock_guard<std::mutex> lock(pool().mutex);
    copy.swap(pool().copies[window]);
  }
  if (static_cast<int64_t>(copy.size()) != bytes) {
    copy = {};
    platform::reserveOnHugePages(copy, static_cast<std::size_t>(bytes));
    copy.resize(static_cast<std::size_t>(bytes));
  }
  return copy;
}

// Converts the whole block and copies its bytes in the same pass, a piece at a time, so that the
// copy reads the source from the cache rather than from memory a second time.
void convertAndCopy(int64_t depth, const uint8_t* source, uint32_t* pixels, uint8_t* copy, int64_t count) {
  constexpr int64_t kPiece = 16384;  // pixels; a multiple of 8, so every piece starts on a byte
  const int path = g_path;
  for (int64_t p = 0; p < count; p += kPiece) {
    const int64_t n = std::min(kPiece, count - p);
    const int64_t from = p * depth / 8, to = p + n == count ? sourceBytes(depth, count) : (p + n) * depth / 8;
    t_ConvertPixels(path, depth, source + from, pixels + p, n);
    std::memcpy(copy + from, source + from, static_cast<std::size_t>(to - from));
  }
}

}  // namespace

void t_GiveBackCopy(uint8_t window, std::vector<uint8_t>&& copy) {
  if (window >= t_GraphicWindowCount || copy.empty()) return;
  std::vector<uint8_t> stale(std::move(copy));
  std::lock_guard<std::mutex> lock(pool().mutex);
  stale.swap(pool().copies[window]);
}

void t_ReleaseImageBuffers(uint8_t window) {
  if (window >= t_GraphicWindowCount) return;
  t_ForgetPicture(window);
  Pool& p = pool();
  std::vector<std::unique_ptr<t_Image>> stale;
  std::vector<uint8_t> staleCopy;
  std::lock_guard<std::mutex> lock(p.mutex);
  stale.swap(p.free[window]);
  staleCopy.swap(p.copies[window]);
  p.pixels[window] = 0;
}

bool t_ImagePathAvailable(int path) { return path >= 0 && path <= g_path; }

void t_ConvertPixels(int path, int64_t bitDepth, const uint8_t* source, uint32_t* destination, int64_t pixels) {
  if (pixels <= 0 || !t_ImagePathAvailable(path)) return;
  switch (path) {
    case 2: avx2(bitDepth, source, destination, pixels); break;
    case 1: ssse3(bitDepth, source, destination, pixels); break;
    default: scalarPlain(bitDepth, source, destination, 0, pixels); break;
  }
}

void t_ConvertRange(int64_t bitDepth, const uint8_t* block, uint32_t* picture, int64_t from, int64_t to) {
  // Up to the next pixel that starts a source byte by the formula, the rest on the best path.
  const int64_t perByte = bitDepth == 1 ? 8 : bitDepth == 4 ? 2 : 1;
  const int64_t aligned = std::min(to, (from + perByte - 1) / perByte * perByte);
  scalar(bitDepth, block, picture, from, aligned);
  if (aligned < to)
    t_ConvertPixels(g_path, bitDepth, block + aligned / perByte * std::max<int64_t>(1, bitDepth / 8), picture + aligned,
                    to - aligned);
}

void t_ConvertRow(int64_t bitDepth, const uint8_t* row, int64_t from, int64_t count, uint32_t* out) {
  if (count <= 0) return;
  const int64_t perByte = bitDepth == 1 ? 8 : bitDepth == 4 ? 2 : 1;
  const int64_t bytesPer = std::max<int64_t>(1, bitDepth / 8);
  int64_t done = 0;
  if (from % perByte != 0) {
    // The pixels of the byte the range starts in, then those of them it wants.
    uint32_t head[8];
    scalar(bitDepth, row + from / perByte, head, 0, perByte);
    for (int64_t p = from % perByte; p < perByte && done < count; ++p) out[done++] = head[p];
  }
  if (done < count)
    t_ConvertPixels(g_path, bitDepth, row + (from + done) / perByte * bytesPer, out + done, count - done);
}

t_ImageRef t_WindowImage(uint8_t window) {
  if (!t_MemoryReady.load() || window >= t_GraphicWindowCount) return nullptr;
  std::unique_ptr<t_Image> image;
  // Of the source bytes, for finding what changes next; what it holds at the end (the copy it
  // replaced, or one unused) is the window's next spare, given back without the runtime lock.
  struct Spare {
    uint8_t window;
    std::vector<uint8_t> bytes;
    ~Spare() { t_GiveBackCopy(window, std::move(bytes)); }
  } spare{window, {}};
  std::vector<uint8_t>& copy = spare.bytes;
  // The buffers are taken without the lock; should the window change its size meanwhile, the
  // next round takes ones of the new size.
  for (;;) {
    int64_t pixels = 0, bytes = 0;
    {
      t_RuntimeGuard guard;
      t_Window& w = t_Windows[window];
      if (!w.Initialized) {
        t_WriteLine("t_WindowImage: Graphic window #" + std::to_string(window) + " not initialized.");
        return nullptr;
      }
      if (!w.Visible) {
        t_PictureMissed(window);
        return nullptr;
      }
      const int64_t depth = w.BitDepth;
      if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        t_WriteLine("t_WindowImage: Illegal bit depth.");
        return nullptr;
      }
      pixels = w.Width * w.Height;
      bytes = sourceBytes(depth, pixels);
      // A record that does not describe a block inside the memory gives no picture.
      if (w.Width <= 0 || w.Height <= 0 || w.MemoryStart < 0 ||
          w.MemoryStart + bytes > static_cast<int64_t>(t_Memory.size()))
        return nullptr;
      const double t0 = platform::absoluteTime();
      // Only the rows that changed since the last picture, when that one can be reused.
      t_ImageRef picture = t_ChangedPicture(window, w);
      if (!picture && image && static_cast<int64_t>(image->Pixels.size()) == pixels &&
          static_cast<int64_t>(copy.size()) == bytes) {
        image->Width = w.Width;
        image->Height = w.Height;
        convertAndCopy(depth, t_Memory.data() + w.MemoryStart, image->Pixels.data(), copy.data(), pixels);
        picture = t_KeepPicture(
            window, w, t_ImageRef(image.release(), [window](const t_Image* p) { giveBack(window, p); }), copy, true);
      }
      if (picture) {
        w.UpdateDuration = platform::absoluteMicroseconds() - static_cast<int64_t>(t0 * 1000000.0);
        w.UpdateFinished = platform::absoluteMilliseconds();
        return picture;
      }
    }
    image.reset();
    image = takeBuffer(window, pixels);
    copy = takeCopy(window, bytes);
  }
}
