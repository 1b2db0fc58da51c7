// What each window's view has been given, and which of its pixels changed since.
//
// Per window: the last picture, a copy of the source bytes it was converted from, and the
// columns per row converted again outside a refresh (pending), which the screen may not show yet.
// A pixel reaches the screen because each conversion of it is either made by a refresh, which
// draws it at once, or pending until the next refresh draws it.
#include "video/changes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/clock.h"
#include "platform/runtime_lock.h"
#include "text/glyphs.h"
#include "video/image.h"
#include "video/memory.h"
#include "video/tracking.h"

namespace {
struct Columns {
  int64_t First = 0, End = 0;  // empty when First >= End
};

struct Shown {
  bool valid = false;
  int64_t depth = 0, width = 0, height = 0, start = -1;
  std::vector<uint8_t> copy;                    // the source bytes of the picture
  t_ImageRef picture;                           // built from them
  std::shared_ptr<std::atomic<int>> handedOut;  // references to the picture held elsewhere
  // t_RuntimeEntries when the picture was last found equal to the memory: while the count
  // stays, no other thread can have written it.
  unsigned long long current = ~0ull;
  // t_RuntimeForeignEntries when the copy was last brought up to date: while it stays, only
  // t_PrintSymbol's cells can have written the memory, and the marks below say which.
  unsigned long long foreign = ~0ull;
  // When the copy was last compared with the whole block: writes no entry announced are found
  // by the next such comparison.
  int64_t comparedInFull = 0;
  std::vector<Columns> pending;  // per row
  // Per row: its bytes in the copy equal those of the row above (rows of whole bytes only), so
  // the row above in the memory, just found equal to the copy, stands in for the copy's row.
  std::vector<uint8_t> likeAbove;
  bool anyPending = false;
  bool showingWhole = false;  // a refresh draws the whole view now
  bool missed = false;        // the view drew no picture while the window was hidden
  bool drawn = false;         // the view drew since the refresh took its changes
};
Shown g_shown[8];

// Per window: the cells t_PrintSymbol drew since the window's picture last took them, or all
// (unknown) when it drew other than whole cells of the grid.
struct Marks {
  int64_t width = 0, height = 0;
  std::vector<uint8_t> cells;
  int64_t count = 0;  // cells marked
  bool any = false;
  bool all = true;
};
Marks g_marks[8];
constexpr int64_t kMostMarkedCells = 1 << 16;

// The marks start again, empty, for the window's grid as it is now.
void restartMarks(uint8_t window, const t_Window& w) {
  Marks& m = g_marks[window];
  const bool fits = w.TextWidth > 0 && w.TextHeight > 0 && w.TextWidth <= kMostMarkedCells &&
                    w.TextHeight <= kMostMarkedCells / w.TextWidth;
  if (!fits) {
    m = Marks{};
    return;
  }
  if (m.width != w.TextWidth || m.height != w.TextHeight || m.cells.empty()) {
    m.width = w.TextWidth, m.height = w.TextHeight;
    m.cells.assign(std::size_t(m.width * m.height), 0);
  } else if (m.any) {
    std::fill(m.cells.begin(), m.cells.end(), 0);
  }
  m.count = 0;
  m.any = false;
  m.all = false;
}

bool fullComparisonDue(const Shown& s) {
  return platform::absoluteMilliseconds() - s.comparedInFull >= kFullComparisonMilliseconds;
}

// Whether the memory may differ from the copy: a counted entry came since, or the period of the
// full comparison is over.
bool comparisonDue(const Shown& s) { return t_RuntimeEntries() != s.current || fullComparisonDue(s); }

bool sameLayout(const Shown& s, const t_Window& w) {
  return s.valid && s.depth == w.BitDepth && s.width == w.Width && s.height == w.Height && s.start == w.MemoryStart;
}

// The bytes of the block that rows first to last occupy: rows of 1 and 4 bits may share a byte.
void rowBytes(int64_t depth, int64_t width, int64_t first, int64_t last, int64_t& from, int64_t& end) {
  from = first * width * depth / 8;
  end = ((last + 1) * width * depth + 7) / 8;
}

uint64_t word(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void addPending(Shown& s, int64_t row, int64_t first, int64_t end) {
  if (first >= end || s.showingWhole) return;
  Columns& c = s.pending[std::size_t(row)];
  if (c.First >= c.End)
    c = {first, end};
  else
    c = {std::min(c.First, first), std::max(c.End, end)};
  s.anyPending = true;
}

t_ImageRef handOut(Shown& s) {
  s.handedOut->fetch_add(1, std::memory_order_relaxed);
  // The picture stays alive with the reference, also when a newer one replaces it here.
  return t_ImageRef(s.picture.get(), [keep = s.picture, count = s.handedOut](const t_Image*) {
    count->fetch_sub(1, std::memory_order_release);
  });
}

bool rowsOfWholeBytes(const Shown& s) { return s.width * s.depth % 8 == 0; }

void noteLikeAbove(Shown& s, int64_t r) {
  if (r <= 0 || r >= s.height) return;
  const std::size_t bytes = std::size_t(s.width * s.depth / 8);
  const uint8_t* row = s.copy.data() + std::size_t(r) * bytes;
  s.likeAbove[std::size_t(r)] = rowsOfWholeBytes(s) && std::memcmp(row, row - bytes, bytes) == 0;
}

// The changed runs of the bytes [from, end) of row.
void findRuns(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row, int64_t from,
              int64_t end, std::vector<t_ChangedRun>& runs) {
  if (std::memcmp(bytes + from, copy + from, std::size_t(end - from)) == 0) return;
  // Bytes that differ, in runs joined across gaps of less than a few pixels.
  const int64_t gap = std::max<int64_t>(2, depth);  // about 8 pixels
  const std::size_t firstRun = runs.size();
  auto differs = [&](int64_t a, int64_t b) {
    if (runs.size() > firstRun && a - runs.back().EndByte < gap)
      runs.back().EndByte = b;
    else
      runs.push_back({row, a, b, 0, 0});
  };
  int64_t i = from;
  auto differsIn = [&](int64_t at, uint64_t x) {
    // Bytes in memory order: the lowest differing byte of the little-endian word comes first.
    int64_t lo = 0, hi = 7;
    while (!((x >> (8 * lo)) & 0xFF)) ++lo;
    while (!((x >> (8 * hi)) & 0xFF)) --hi;
    differs(at + lo, at + hi + 1);
  };
  // Most of a changed row is still equal: 32 bytes at a time until a difference.
  for (; i + 32 <= end; i += 32) {
    uint64_t x[4];
    for (int k = 0; k < 4; ++k) x[k] = word(bytes + i + 8 * k) ^ word(copy + i + 8 * k);
    if (!(x[0] | x[1] | x[2] | x[3])) continue;
    for (int k = 0; k < 4; ++k)
      if (x[k]) differsIn(i + 8 * k, x[k]);
  }
  for (; i + 8 <= end; i += 8) {
    const uint64_t x = word(bytes + i) ^ word(copy + i);
    if (x) differsIn(i, x);
  }
  for (; i < end; ++i)
    if (bytes[i] != copy[i]) differs(i, i + 1);
  // The picture columns of the row that read those bytes.
  const int64_t rowStart = row * width;
  for (std::size_t k = firstRun; k < runs.size(); ++k) {
    t_ChangedRun& run = runs[k];
    int64_t first, last;  // pixels, counted from the block's first one
    if (depth < 8) {
      first = run.FirstByte * 8 / depth;
      last = run.EndByte * 8 / depth;
    } else {
      const int64_t size = depth / 8;
      first = run.FirstByte / size;
      last = (run.EndByte + size - 1) / size;
    }
    run.FirstColumn = std::clamp<int64_t>(first - rowStart, 0, width);
    run.EndColumn = std::clamp<int64_t>(last - rowStart, 0, width);
  }
}

// Every row compared with the copy. Rows of whole bytes are brought up to date one by one while
// their bytes are at hand; where rows share a byte, the runs of all rows are found before the
// copy changes, as such a byte counts for both.
template <class Apply>
void compareAll(Shown& s, const uint8_t* block, std::size_t bytes, bool rowByRow, std::vector<t_ChangedRun>& runs,
                const Apply& apply) {
  bool aboveUnchanged = false;
  for (int64_t r = 0; r < s.height; ++r) {
    // Half the reading for most rows of block graphics, whose rows repeat.
    if (aboveUnchanged && s.likeAbove[std::size_t(r)]) {
      const uint8_t* row = block + std::size_t(r) * bytes;
      if (std::memcmp(row, row - bytes, bytes) == 0) continue;
    }
    const std::size_t before = runs.size();
    t_FindChangedRuns(s.depth, s.width, block, s.copy.data(), r, runs);
    const bool aboveChanged = !aboveUnchanged && r > 0;
    aboveUnchanged = runs.size() == before;
    if (!rowByRow) continue;
    for (std::size_t k = before; k < runs.size(); ++k) apply(runs[k]);
    // A changed row is compared anew with the row above it, and the row below with it.
    if (!aboveUnchanged || aboveChanged) noteLikeAbove(s, r);
  }
  if (!rowByRow)
    for (const t_ChangedRun& run : runs) apply(run);
}

// Whether the window's marks say all that can have changed in its block since the copy: nothing
// but cells-only entries came, the marks are for its grid, and its cells, whole ones of the font
// within the picture, write no bytes outside their own. Beyond an eighth of the grid, comparing
// whole rows costs less than comparing cell by cell.
bool marksTell(const Shown& s, uint8_t window, const t_Window& w) {
  const Marks& m = g_marks[window];
  const int64_t fw = w.Font.Width, fh = w.Font.Height;
  return !m.all && s.foreign == t_RuntimeForeignEntries() && m.width == w.TextWidth && m.height == w.TextHeight &&
         m.count <= m.width * m.height / 8 && fw > 0 && fh > 0 && fw <= s.width / m.width &&
         fh <= s.height / m.height && w.MemoryStart >= 0 && t_CellsKeptApart(window);
}

// Converts the changed runs into the kept picture and takes their bytes into the copy: of the
// cells drawn since, when the marks tell all that can have changed, else of every row. Pending
// runs are noted unless they are drawn at once.
void bringUpToDate(Shown& s, uint8_t window, const t_Window& w, std::vector<t_ChangedRun>& runs, bool pendingToo) {
  const uint8_t* block = t_Memory.data() + s.start;
  uint32_t* pixels = const_cast<t_Image*>(s.picture.get())->Pixels.data();
  runs.clear();
  const std::size_t bytes = std::size_t(s.width * s.depth / 8);
  const bool rowByRow = rowsOfWholeBytes(s);
  auto apply = [&](const t_ChangedRun& run) {
    t_ConvertRange(s.depth, block, pixels, run.Row * s.width + run.FirstColumn, run.Row * s.width + run.EndColumn);
    std::memcpy(s.copy.data() + run.FirstByte, block + run.FirstByte, std::size_t(run.EndByte - run.FirstByte));
    if (pendingToo) addPending(s, run.Row, run.FirstColumn, run.EndColumn);
  };
  const bool full = fullComparisonDue(s);
  if (!full && marksTell(s, window, w)) {
    // Only the cells drawn since, row by row of pixels, each row's cells from left to right.
    const Marks& m = g_marks[window];
    const int64_t fw = w.Font.Width, fh = w.Font.Height;
    std::vector<int64_t> changedRows;
    for (int64_t y = 0; m.any && y < m.height; ++y) {
      const uint8_t* marked = m.cells.data() + y * m.width;
      if (std::find(marked, marked + m.width, 1) == marked + m.width) continue;
      for (int64_t r = y * fh; r < (y + 1) * fh; ++r) {
        const std::size_t before = runs.size();
        for (int64_t x = 0; x < m.width; ++x)
          if (marked[x])
            findRuns(s.depth, s.width, block, s.copy.data(), r, r * int64_t(bytes) + x * fw * s.depth / 8,
                     r * int64_t(bytes) + ((x + 1) * fw * s.depth + 7) / 8, runs);
        for (std::size_t k = before; k < runs.size(); ++k) apply(runs[k]);
        if (runs.size() > before) changedRows.push_back(r);
      }
    }
    // A changed row is compared anew with the row above it, and the row below with it.
    int64_t noted = -1;
    for (int64_t r : changedRows)
      for (int64_t k = std::max(noted + 1, r); k <= r + 1; ++k) noteLikeAbove(s, noted = k);
  } else {
    compareAll(s, block, bytes, rowByRow, runs, apply);
    if (full) s.comparedInFull = platform::absoluteMilliseconds();
  }
  restartMarks(window, w);
  s.foreign = t_RuntimeForeignEntriesSeen();
  s.current = t_RuntimeEntriesSeen();
}

// Rectangles covering the given columns of rows (in row order); parts less than a glyph's height
// or a few glyphs' width apart are drawn as one.
std::vector<platform::Rect> rectsOf(const std::vector<t_ChangedRun>& runs) {
  constexpr int64_t kRowGap = 16, kColumnGap = 48;
  struct Box {
    int64_t top, bottom, left, right;  // bottom and right not included
  };
  std::vector<Box> boxes;
  for (const t_ChangedRun& run : runs) {
    Box* into = nullptr;
    for (Box& b : boxes)
      if (run.Row - b.bottom < kRowGap && run.FirstColumn < b.right + kColumnGap &&
          run.EndColumn + kColumnGap > b.left) {
        into = &b;
        break;
      }
    if (into) {
      into->bottom = std::max(into->bottom, run.Row + 1);
      into->left = std::min(into->left, run.FirstColumn);
      into->right = std::max(into->right, run.EndColumn);
    } else {
      boxes.push_back({run.Row, run.Row + 1, run.FirstColumn, run.EndColumn});
    }
  }
  std::vector<platform::Rect> out;
  out.reserve(boxes.size());
  for (const Box& b : boxes)
    out.push_back({double(b.left), double(b.top), double(b.right - b.left), double(b.bottom - b.top)});
  return out;
}
}  // namespace

void t_FindChangedRuns(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row,
                       std::vector<t_ChangedRun>& runs) {
  int64_t from, end;
  rowBytes(depth, width, row, row, from, end);
  findRuns(depth, width, bytes, copy, row, from, end, runs);
}

void t_NoteCellDrawn(uint8_t window, const t_Window& w, int64_t x, int64_t y, bool whole) {
  if (window > 7) return;
  Marks& m = g_marks[window];
  if (m.all) return;
  if (!whole || x < 1 || y < 1 || x > m.width || y > m.height || m.width != w.TextWidth || m.height != w.TextHeight) {
    m.all = true;
    return;
  }
  uint8_t& cell = m.cells[std::size_t((y - 1) * m.width + (x - 1))];
  m.count += cell == 0;
  cell = 1;
  m.any = true;
}

bool t_ChangesPossible(uint8_t window, const t_Window& w) {
  if (window > 7 || w.Height <= 0) return false;
  Shown& s = g_shown[window];
  // A hidden window shows nothing; once shown again it is drawn whole.
  if (!w.Visible) {
    s.missed = true;
    return false;
  }
  // Nothing the runtime wrote can have changed while no counted entry took the lock; what a
  // thread wrote without it is found by the full comparison.
  return !sameLayout(s, w) || s.missed || s.anyPending || comparisonDue(s);
}

t_Changes t_TakeChanges(uint8_t window, const t_Window& w) {
  t_Changes changes;
  if (window > 7 || w.Height <= 0) return changes;
  Shown& s = g_shown[window];
  s.drawn = false;
  if (!sameLayout(s, w) || s.missed || (comparisonDue(s) && s.handedOut->load(std::memory_order_acquire) != 0)) {
    // No picture to bring up to date, or none shown: the view draws the whole of a new one.
    changes.Whole = true;
    s.showingWhole = true;
    s.missed = false;
    return changes;
  }
  std::vector<t_ChangedRun> runs;
  if (comparisonDue(s)) bringUpToDate(s, window, w, runs, false);
  if (s.anyPending) {
    // In row order with the new runs, for joining them into rectangles.
    std::vector<t_ChangedRun> all;
    all.reserve(runs.size() + s.pending.size());
    std::size_t k = 0;
    for (int64_t r = 0; r < s.height; ++r) {
      for (; k < runs.size() && runs[k].Row == r; ++k) all.push_back(runs[k]);
      Columns& c = s.pending[std::size_t(r)];
      if (c.First < c.End) all.push_back({r, 0, 0, c.First, c.End});
      c = {};
    }
    s.anyPending = false;
    runs.swap(all);
  }
  changes.Rects = rectsOf(runs);
  return changes;
}

void t_ChangesShown(uint8_t window, const t_Changes& changes) {
  if (window > 7) return;
  Shown& s = g_shown[window];
  s.showingWhole = false;
  if (s.drawn || changes.Whole || !s.valid) return;
  // The view did not draw (hidden, or no size yet): what was converted is still to be shown.
  for (const platform::Rect& r : changes.Rects)
    for (int64_t row = int64_t(r.y); row < int64_t(r.y + r.height) && row < s.height; ++row)
      addPending(s, row, int64_t(r.x), int64_t(r.x + r.width));
}

void t_MarksDrawn(uint8_t window) {
  if (window <= 7) g_shown[window].drawn = true;
}

void t_PictureMissed(uint8_t window) {
  if (window <= 7) g_shown[window].missed = true;
}

t_ImageRef t_ChangedPicture(uint8_t window, const t_Window& w) {
  if (window > 7) return nullptr;
  Shown& s = g_shown[window];
  if (!sameLayout(s, w)) return nullptr;
  if (!comparisonDue(s)) return handOut(s);
  if (s.handedOut->load(std::memory_order_acquire) != 0) return nullptr;
  std::vector<t_ChangedRun> runs;
  bringUpToDate(s, window, w, runs, true);
  return handOut(s);
}

t_ImageRef t_KeepPicture(uint8_t window, const t_Window& w, t_ImageRef picture, std::vector<uint8_t>& copy,
                         bool copied) {
  if (window > 7 || !picture || w.Height <= 0) return picture;
  Shown& s = g_shown[window];
  s.valid = true;
  s.depth = w.BitDepth;
  s.width = w.Width;
  s.height = w.Height;
  s.start = w.MemoryStart;
  int64_t from, end;
  rowBytes(s.depth, s.width, 0, s.height - 1, from, end);
  if (!copied || copy.size() != std::size_t(end)) {
    copy.resize(std::size_t(end));  // already this size: the caller allocated it without the lock
    std::memcpy(copy.data(), t_Memory.data() + s.start, std::size_t(end));
  }
  s.copy.swap(copy);
  s.picture = std::move(picture);
  s.handedOut = std::make_shared<std::atomic<int>>(0);
  s.current = t_RuntimeEntriesSeen();
  s.foreign = t_RuntimeForeignEntriesSeen();
  s.comparedInFull = platform::absoluteMilliseconds();
  restartMarks(window, w);
  // Every pixel is new; unless a refresh draws them now, they wait for the next one.
  s.pending.assign(std::size_t(s.height), Columns{});
  s.anyPending = false;
  s.likeAbove.assign(std::size_t(s.height), 0);
  for (int64_t r = 1; r < s.height; ++r) noteLikeAbove(s, r);
  for (int64_t r = 0; r < s.height; ++r) addPending(s, r, 0, s.width);
  return handOut(s);
}

void t_ForgetPicture(uint8_t window) {
  if (window > 7) return;
  Shown old;
  {
    t_RuntimeGuard guard;
    std::swap(old, g_shown[window]);
  }
  t_GiveBackCopy(window, std::move(old.copy));
}
