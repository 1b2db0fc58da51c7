// Finished glyph cells kept for reuse: a glyph drawn again in the same colours at the same depth
// becomes a copy of its bytes. Used under the runtime lock, by glyph drawing only.
#pragma once
#include <cstdint>

// One cell as glyph drawing sees it: the glyph's bytes and what they are drawn with.
struct t_CellKey {
  const uint8_t* glyph;  // fw * fh bytes of the font's data
  int64_t fw, fh, depth;
  uint8_t code, ink, paper;
  const void* font;  // only to spread the cells of different fonts over the cache
};

// Draws a kept cell into first (rows stride bytes apart) and answers true when one was kept for
// exactly these glyph bytes, colours, depth and size; otherwise answers false and leaves the
// memory alone. At 32 bits the first byte of each pixel keeps what it held.
bool t_CellCacheDraw(const t_CellKey& key, uint8_t* first, int64_t stride);
// After the caller has drawn the cell at first: keeps it when the same cell was asked for
// shortly before (a screen of ever-different cells does not fill the cache).
void t_CellCacheOffer(const t_CellKey& key, const uint8_t* first, int64_t stride);
// Whether cells of this size and depth are kept at all.
bool t_CellCacheable(int64_t depth, int64_t fw, int64_t fh);

// Test hook: false turns the cache off (nothing kept, nothing drawn from it); answers the
// previous setting.
bool t_GlyphCellCache(bool enabled);
