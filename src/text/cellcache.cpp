// Finished glyph cells kept for reuse. A kept cell is used only when the glyph's bytes still equal
// the ones it was drawn from (a program may change a font's data in place, or a new font may take
// the old one's place), so what it copies is always what drawing would give.
#include "text/cellcache.h"

#include <atomic>
#include <cstring>

#include "platform/runtime_lock.h"

namespace {
constexpr int64_t kMaxGlyph = 512;  // the bytes of a 16 x 32 glyph
constexpr unsigned kSlots = 64, kSeen = 256;

struct Slot {
  bool used = false;
  uint8_t ink = 0, paper = 0;
  int64_t fw = 0, fh = 0, depth = 0;
  uint8_t glyph[kMaxGlyph];
  uint8_t pixels[4 * kMaxGlyph];  // rows of fw * depth / 8 bytes, one after the other
};
Slot g_slots[kSlots];  // about 160 KiB, in the second cache level beside the cells drawn
// Signatures of cells drawn lately: a cell is kept the second time it is drawn, not the first.
uint32_t g_seen[kSeen];
std::atomic<bool> g_enabled{true};

uint32_t signature(const t_CellKey& k) {
  uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(k.font)) * 0x9E3779B97F4A7C15ull;
  h ^= (uint64_t(k.code) | uint64_t(k.ink) << 8 | uint64_t(k.paper) << 12 | uint64_t(k.depth) << 16 |
        uint64_t(k.fw) << 24 | uint64_t(k.fh) << 40) *
       0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return uint32_t(h) | 1;  // never 0, the value of an empty signature
}
Slot& slotOf(uint32_t signature) { return g_slots[(signature >> 20) % kSlots]; }
uint32_t& seenOf(uint32_t signature) { return g_seen[(signature >> 4) % kSeen]; }

// Rows of RowBytes (0: known only at run time, rowBytes) from the slot into memory; at 32 bits
// the first byte of each pixel stays.
template <int64_t RowBytes, bool KeepFirst>
void copyRows(const uint8_t* from, uint8_t* to, int64_t stride, int64_t rows, int64_t rowBytes) {
  const int64_t n = RowBytes ? RowBytes : rowBytes;
  for (int64_t r = 0; r < rows; ++r, from += n, to += stride) {
    if constexpr (KeepFirst) {
      // Pixels of four bytes, two to a word: the low byte of each half is the first byte.
      constexpr uint64_t kFirst = 0x000000FF000000FFull;
      for (int64_t i = 0; i < n; i += 8) {
        uint64_t old, cell;
        std::memcpy(&old, to + i, 8);
        std::memcpy(&cell, from + i, 8);
        cell = (old & kFirst) | (cell & ~kFirst);
        std::memcpy(to + i, &cell, 8);
      }
    } else {
      std::memcpy(to, from, std::size_t(n));
    }
  }
}
}  // namespace

bool t_CellCacheable(int64_t depth, int64_t fw, int64_t fh) {
  // Only where drawing is a blend of three channels: at the other depths it is as cheap as a copy.
  return (depth == 24 || depth == 32) && fw > 0 && fh > 0 && fw * fh <= kMaxGlyph && fw % 2 == 0;
}

bool t_CellCacheDraw(const t_CellKey& k, uint8_t* first, int64_t stride) {
  if (!g_enabled.load(std::memory_order_relaxed)) return false;
  const Slot& s = slotOf(signature(k));
  if (!s.used || s.ink != k.ink || s.paper != k.paper || s.depth != k.depth || s.fw != k.fw || s.fh != k.fh)
    return false;
  if (std::memcmp(s.glyph, k.glyph, std::size_t(k.fw * k.fh)) != 0) return false;
  const int64_t rowBytes = k.fw * k.depth / 8;
  if (k.depth == 24)
    k.fw == 16 ? copyRows<48, false>(s.pixels, first, stride, k.fh, rowBytes)
               : copyRows<0, false>(s.pixels, first, stride, k.fh, rowBytes);
  else
    k.fw == 16 ? copyRows<64, true>(s.pixels, first, stride, k.fh, rowBytes)
               : copyRows<0, true>(s.pixels, first, stride, k.fh, rowBytes);
  return true;
}

void t_CellCacheOffer(const t_CellKey& k, const uint8_t* first, int64_t stride) {
  if (!g_enabled.load(std::memory_order_relaxed)) return;
  const uint32_t sig = signature(k);
  uint32_t& seen = seenOf(sig);
  if (seen != sig) {
    seen = sig;
    return;
  }
  // Two cells that take the same slot in turn are kept only every other time.
  seen = 0;
  Slot& s = slotOf(sig);
  s.used = true;
  s.ink = k.ink, s.paper = k.paper;
  s.fw = k.fw, s.fh = k.fh, s.depth = k.depth;
  std::memcpy(s.glyph, k.glyph, std::size_t(k.fw * k.fh));
  const int64_t rowBytes = k.fw * k.depth / 8;
  for (int64_t r = 0; r < k.fh; ++r) std::memcpy(s.pixels + r * rowBytes, first + r * stride, std::size_t(rowBytes));
}

bool t_GlyphCellCache(bool enabled) {
  t_RuntimeGuard guard;
  const bool previous = g_enabled.exchange(enabled);
  if (!enabled)
    for (Slot& s : g_slots) s.used = false;
  return previous;
}
