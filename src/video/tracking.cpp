// What can have changed in the video memory since each window's last picture.
#include "video/tracking.h"

#include <algorithm>

#include "tools/checks.h"

namespace {
struct Range {
  int64_t first = 0, last = -1;  // inclusive; empty when last < first
};

bool overlap(const Range& a, const Range& b) { return a.first <= b.last && b.first <= a.last; }

// [first, last] when it is a range inside the memory, else unknown.
bool inMemory(int64_t first, int64_t last, Range& r) {
  if (first < 0 || last < first || last >= int64_t(t_Memory.size())) return false;
  r = {first, last};
  return true;
}

// The bytes a window's cells write: its graphic block and its text plane.
bool cellBytes(const t_Window& w, Range& graphic, Range& text) {
  return inMemory(w.MemoryStart, w.MemoryEnd, graphic) && inMemory(w.TextMemoryStart, w.TextMemoryEnd, text);
}

// A raw write is counted like an entry of unknown kind, also inside an uncounted one.
void countRawWrite() { t_RuntimeOtherWrite(); }
}  // namespace

void t_NoteRawWrite() {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  // A cells-only entry that writes raw bytes would leave them off the screen.
  KOLVANE_CHECK(t_RuntimeCellsOnlyStamp() == 0);
  countRawWrite();
}

void t_NoteRawWrite(uint8_t) { t_NoteRawWrite(); }

void t_NoteRawBytes(int64_t first, int64_t end) {
  if (first < end) t_NoteRawWrite();
}

void t_NoteCellsMoved() {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  countRawWrite();
}

bool t_PictureBytes(const t_Window& w, int64_t& first, int64_t& end) {
  const int64_t depth = w.BitDepth;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  const int64_t size = int64_t(t_Memory.size());
  // Sides beyond the memory's bits keep the product below in 128 bits.
  if (w.Width < 1 || w.Height < 1 || w.MemoryStart < 0 || w.Width > size * 8 || w.Height > size * 8) return false;
  const __int128 bytes = (__int128(w.Width) * w.Height * depth + 7) / 8;
  const __int128 last = __int128(w.MemoryStart) + bytes;
  if (last > size) return false;
  first = w.MemoryStart;
  end = int64_t(last);
  return true;
}

bool t_CellsKeptApart(uint8_t window) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window > 7 || window >= t_Windows.size()) return false;
  const t_Window& w = t_Windows[window];
  int64_t first = 0, end = 0;
  if (!t_PictureBytes(w, first, end) || (__int128(w.Width) * w.BitDepth) % 8 != 0) return false;
  Range graphic, text;
  const bool cells = w.TextMemoryStart >= 0;
  if (cells && !cellBytes(w, graphic, text)) return false;
  // What the picture reads and what the cells write, as one range.
  Range own{first, end - 1};
  if (cells) own = {std::min(own.first, graphic.first), std::max(own.last, graphic.last)};
  if (cells && overlap(own, text)) return false;
  for (uint8_t j = 0; j < 8 && j < t_Windows.size(); ++j) {
    const t_Window& o = t_Windows[j];
    if (j == window || !o.Initialized || o.TextMemoryStart < 0) continue;
    Range theirs, theirText;
    if (!cellBytes(o, theirs, theirText)) return false;
    if (overlap(own, theirs) || overlap(own, theirText) ||
        (cells && (overlap(text, theirs) || overlap(text, theirText))))
      return false;
  }
  return true;
}

t_VideoWriteAccess::t_VideoWriteAccess(uint8_t window) : number_(window) {
  if (!t_GraphicWindowReady(window)) return;
  t_Window& w = t_Windows[window];
  int64_t first = 0, end = 0;
  if (!t_PictureBytes(w, first, end)) return;
  window_ = &w;
  data_ = t_Memory.data() + first;
  size_ = end - first;
}

t_VideoWriteAccess::~t_VideoWriteAccess() {
  if (data_) t_NoteRawWrite(number_);
}
