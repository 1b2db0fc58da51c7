// What each window's view has been given, and which of its rows changed since.
//
// Per window: the last picture, a copy of the source bytes it was converted from, the rows the
// refresh process has asked the view to repaint (marked) and the rows converted again that it
// has not asked for (pending). A row reaches the screen because each conversion of it is either
// inside a marked row, whose repaint follows, or pending until the next refresh marks it.
#include "video/changes.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/runtime_lock.h"
#include "video/image.h"
#include "video/memory.h"

namespace {
struct Shown {
  bool valid = false;
  int64_t depth = 0, width = 0, height = 0, start = -1;
  std::vector<uint8_t> copy;                    // the source bytes of the picture
  t_ImageRef picture;                           // built from them
  std::shared_ptr<std::atomic<int>> handedOut;  // references to the picture held elsewhere
  unsigned long long entries = ~0ull;           // t_RuntimeEntries at the last comparison
  bool wholeMarked = false;                     // the whole view is asked to be repainted
  std::vector<uint8_t> marked;                  // per row: asked to be repainted, not drawn since
  std::vector<uint8_t> pending;                 // per row: converted again, not asked for yet
};
Shown g_shown[8];

bool sameLayout(const Shown& s, const t_Window& w) {
  return s.valid && s.depth == w.BitDepth && s.width == w.Width && s.height == w.Height && s.start == w.MemoryStart;
}

// The bytes of the block that rows first to last occupy: rows of 1 and 4 bits may share a byte.
void rowBytes(const Shown& s, int64_t first, int64_t last, int64_t& from, int64_t& end) {
  from = first * s.width * s.depth / 8;
  end = ((last + 1) * s.width * s.depth + 7) / 8;
}

bool rowChanged(const Shown& s, int64_t r) {
  int64_t from, end;
  rowBytes(s, r, r, from, end);
  return std::memcmp(t_Memory.data() + s.start + from, s.copy.data() + from, std::size_t(end - from)) != 0;
}

t_ImageRef handOut(Shown& s) {
  s.handedOut->fetch_add(1, std::memory_order_relaxed);
  // The picture stays alive with the reference, also when a newer one replaces it here.
  return t_ImageRef(s.picture.get(), [keep = s.picture, count = s.handedOut](const t_Image*) {
    count->fetch_sub(1, std::memory_order_release);
  });
}

// Bands of set rows; rows less than a glyph's height apart are repainted as one band.
std::vector<t_Rows> bands(const std::vector<uint8_t>& rows) {
  constexpr int64_t kGap = 32;
  std::vector<t_Rows> out;
  for (int64_t r = 0; r < int64_t(rows.size()); ++r) {
    if (!rows[std::size_t(r)]) continue;
    if (!out.empty() && r - out.back().Last <= kGap)
      out.back().Last = r;
    else
      out.push_back({r, r});
  }
  return out;
}
}  // namespace

std::vector<t_Rows> t_RowsToShow(uint8_t window, const t_Window& w) {
  if (window > 7 || w.Height <= 0) return {};
  Shown& s = g_shown[window];
  if (s.wholeMarked) return {};
  if (!sameLayout(s, w)) {
    // No picture of this layout yet: the whole view, until it draws.
    s.wholeMarked = true;
    return {{0, w.Height - 1}};
  }
  // Nothing can have changed while no other thread took the runtime lock: every write of the
  // memory, the program's own included, is made under it.
  const unsigned long long entries = t_RuntimeEntries();
  if (entries == s.entries) return {};
  s.entries = entries;
  std::vector<uint8_t> show(std::size_t(s.height), 0);
  bool any = false;
  for (int64_t r = 0; r < s.height; ++r) {
    const std::size_t i = std::size_t(r);
    // A marked row's repaint is on its way and takes the newest picture.
    if (!s.marked[i] && (s.pending[i] || rowChanged(s, r))) {
      show[i] = s.marked[i] = 1;
      any = true;
    }
    s.pending[i] = 0;
  }
  return any ? bands(show) : std::vector<t_Rows>{};
}

void t_MarksDrawn(uint8_t window) {
  if (window > 7) return;
  Shown& s = g_shown[window];
  s.wholeMarked = false;
  s.marked.assign(s.marked.size(), 0);
}

t_ImageRef t_ChangedPicture(uint8_t window, const t_Window& w) {
  if (window > 7) return nullptr;
  Shown& s = g_shown[window];
  if (!sameLayout(s, w) || s.handedOut->load(std::memory_order_acquire) != 0) return nullptr;
  // Find every changed row before the copy changes: a byte shared by two rows counts for both.
  std::vector<uint8_t> changed(std::size_t(s.height), 0);
  for (int64_t r = 0; r < s.height; ++r) changed[std::size_t(r)] = rowChanged(s, r);
  uint32_t* pixels = const_cast<t_Image*>(s.picture.get())->Pixels.data();
  const uint8_t* block = t_Memory.data() + s.start;
  for (int64_t r = 0; r < s.height;) {
    if (!changed[std::size_t(r)]) {
      ++r;
      continue;
    }
    int64_t end = r + 1;
    while (end < s.height && changed[std::size_t(end)]) ++end;
    t_ConvertRange(s.depth, block, pixels, r * s.width, end * s.width);
    int64_t from, to;
    rowBytes(s, r, end - 1, from, to);
    std::memcpy(s.copy.data() + from, block + from, std::size_t(to - from));
    for (; r < end; ++r)
      if (!s.wholeMarked && !s.marked[std::size_t(r)]) s.pending[std::size_t(r)] = 1;
  }
  return handOut(s);
}

t_ImageRef t_KeepPicture(uint8_t window, const t_Window& w, t_ImageRef picture, std::vector<uint8_t>& copy) {
  if (window > 7 || !picture || w.Height <= 0) return picture;
  Shown& s = g_shown[window];
  const bool layoutKept = sameLayout(s, w);
  s.valid = true;
  s.depth = w.BitDepth;
  s.width = w.Width;
  s.height = w.Height;
  s.start = w.MemoryStart;
  int64_t from, end;
  rowBytes(s, 0, s.height - 1, from, end);
  copy.resize(std::size_t(end));  // already this size: the caller allocated it without the lock
  std::memcpy(copy.data(), t_Memory.data() + s.start, std::size_t(end));
  s.copy.swap(copy);
  s.picture = std::move(picture);
  s.handedOut = std::make_shared<std::atomic<int>>(0);
  if (!layoutKept) s.marked.assign(std::size_t(s.height), 0);
  // Every row is new; those not marked for repainting wait for the next refresh.
  s.pending.assign(std::size_t(s.height), 0);
  if (!s.wholeMarked)
    for (std::size_t r = 0; r < s.pending.size(); ++r) s.pending[r] = !s.marked[r];
  return handOut(s);
}

void t_ForgetPicture(uint8_t window) {
  if (window > 7) return;
  g_shown[window] = Shown{};
}
