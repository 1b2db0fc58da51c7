// What can have changed in the video memory since each window's last picture: the counts of
// entries and writes, the doors every write goes through, and per window the cell ledger and
// the shown picture.
//
// A pixel reaches the screen because each conversion of it is either made by a refresh, which
// draws it at once, or pending until the next refresh draws it.
#include "video/tracking.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/clock.h"
#include "tools/checks.h"
#include "video/changes.h"
#include "video/image.h"

namespace tracking_detail {
Ledger g_ledgers[t_GraphicWindowCount];
constinit thread_local bool tl_onlyReads = false;
constinit thread_local bool tl_counted = false;
constinit thread_local bool tl_cellsOnly = false;
unsigned long long g_writes = 0;     // under the lock
unsigned long long g_rawWrites = 0;  // likewise
}  // namespace tracking_detail

using namespace tracking_detail;

// ---- Counts ---------------------------------------------------------------------------------------

void t_RuntimeEntered(bool cellsOnly) {
  tl_counted = !tl_onlyReads;
  tl_cellsOnly = cellsOnly;
  if (!tl_counted) return;
  ++g_writes;
  if (!cellsOnly) ++g_rawWrites;
}

void t_EntriesOnlyRead() { tl_onlyReads = true; }

t_EntriesOnlyReadScope::t_EntriesOnlyReadScope() : previous_(tl_onlyReads) { tl_onlyReads = true; }
t_EntriesOnlyReadScope::~t_EntriesOnlyReadScope() { tl_onlyReads = previous_; }

// ---- The doors ------------------------------------------------------------------------------------

namespace {
// Counted as an entry of unknown kind would be, also inside an entry that is not counted.
void countRawWrite() {
  ++g_writes;
  ++g_rawWrites;
}
}  // namespace

void t_NoteRawBytes(int64_t first, int64_t end) {
  if (first < end) t_NoteRawWrite();
}

void t_NoteCellsMoved() {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  countRawWrite();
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

// ---- Layouts --------------------------------------------------------------------------------------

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
}  // namespace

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
  if (window >= t_GraphicWindowCount || window >= t_Windows.size()) return false;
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
  for (uint8_t j = 0; j < t_GraphicWindowCount && j < t_Windows.size(); ++j) {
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

// ---- The cell ledger ------------------------------------------------------------------------------

namespace {
constexpr int64_t kMostCells = 1 << 16;
std::atomic<bool> g_recordsAllowed{true};

bool gridFits(const t_Window& w) {
  return w.TextWidth > 0 && w.TextHeight > 0 && w.TextWidth <= kMostCells && w.TextHeight <= kMostCells / w.TextWidth;
}

// The ledger for the window's grid as it is now: records and marks of another grid say nothing.
void fitGrid(Ledger& d, const t_Window& w) {
  if (d.width == w.TextWidth && d.height == w.TextHeight && !d.cells.empty()) return;
  d.width = w.TextWidth, d.height = w.TextHeight;
  d.cells.assign(std::size_t(d.width * d.height), t_DrawnCell{});
  d.lookedAtFor = d.recordsFitFor = 0;
  d.marked = 0;
  d.marksUnknown = true;
}

// The marks start again, empty, for the window's grid as it is now.
void restartMarks(uint8_t window, const t_Window& w) {
  Ledger& d = g_ledgers[window];
  if (!gridFits(w)) {
    d.marksUnknown = true;
    return;
  }
  fitGrid(d, w);
  if (d.marked > 0)
    for (t_DrawnCell& c : d.cells) c.drawnSincePicture = false;
  d.marked = 0;
  d.marksUnknown = false;
}
}  // namespace

void t_NoteCellDrawn(uint8_t window, const t_Window& w, int64_t x, int64_t y, bool whole) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window >= t_GraphicWindowCount) return;
  Ledger& d = g_ledgers[window];
  if (d.marksUnknown) return;
  if (!whole || x < 1 || y < 1 || x > d.width || y > d.height || d.width != w.TextWidth || d.height != w.TextHeight) {
    d.marksUnknown = true;
    return;
  }
  t_DrawnCell& cell = d.cells[std::size_t((y - 1) * d.width + (x - 1))];
  d.marked += !cell.drawnSincePicture;
  cell.drawnSincePicture = true;
}

t_DrawnCell* t_RecordOfCell(uint8_t window, const t_Window& w, int64_t x, int64_t y, unsigned long long now) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (uint32_t(now) == 0 || !g_recordsAllowed.load(std::memory_order_relaxed)) return nullptr;
  if (t_DrawnCell* c = t_ReadyDrawnCell(window, w, x, y, now)) return c;
  Ledger& d = g_ledgers[window];
  // Looked at for this stamp already, and found unfit.
  if (d.lookedAtFor == now) return nullptr;
  d.lookedAtFor = now;
  if (!t_CellsKeptApart(window) || !gridFits(w)) return nullptr;
  fitGrid(d, w);
  if (d.font != w.Font.Data.data() || d.stampHigh != uint32_t(now >> 32)) {
    // The records go; the marks stay.
    d.font = w.Font.Data.data(), d.stampHigh = uint32_t(now >> 32);
    for (t_DrawnCell& c : d.cells) c = {0, 0, 0, c.drawnSincePicture};
  }
  d.lookedAtFor = d.recordsFitFor = now;
  return &d.cells[std::size_t((y - 1) * w.TextWidth + (x - 1))];
}

// An entry of unknown kind: no record kept before counts after.
bool t_GlyphRedrawSkip(bool enabled) {
  t_RuntimeGuard guard;
  return g_recordsAllowed.exchange(enabled);
}

// ---- The shown picture ----------------------------------------------------------------------------

namespace {
// What the screen shows of a window's kept picture:
//   Unknown --t_TakeChanges--> DrawingWhole: the view draws a whole new picture.
//   Current --t_TakeChanges--> DrawingRects, or DrawingWhole when the layout changed or the
//     picture is held elsewhere while the memory may have changed.
//   DrawingRects --t_ViewDrew--> RectsDrawn.
//   DrawingWhole, RectsDrawn --t_ChangesShown--> Current; DrawingRects --t_ChangesShown-->
//     Current with the rectangles pending, as the view did not draw them.
//   Any --the window hidden at a refresh or a picture (t_PictureMissed)--> Unknown.
// Current: the screen shows the kept picture but for the pending columns; with no picture kept,
// the next refresh draws the whole view, as the layout differs.
enum class Screen { Unknown, Current, DrawingWhole, DrawingRects, RectsDrawn };

struct Columns {
  int64_t First = 0, End = 0;  // empty when First >= End
};

struct Shown {
  bool valid = false;  // a picture is kept
  int64_t depth = 0, width = 0, height = 0, start = -1;
  std::vector<uint8_t> copy;                    // the source bytes of the picture
  t_ImageRef picture;                           // built from them
  std::shared_ptr<std::atomic<int>> handedOut;  // references to the picture held elsewhere
  // t_WriteCount when the picture was last found equal to the memory.
  unsigned long long comparedAt = ~0ull;
  // t_RawWriteCount when the copy was last brought up to date: while it stays, only the cells
  // the ledger marks can have changed.
  unsigned long long rawWritesAt = ~0ull;
  // When the copy was last compared with the whole block.
  int64_t comparedInFull = 0;
  // Per row, the columns converted again outside a refresh, which the screen may not show yet.
  std::vector<Columns> pending;
  bool anyPending = false;
  // Per row: its bytes in the copy equal those of the row above (rows of whole bytes only), so
  // the row above in the memory, just found equal to the copy, stands in for the copy's row.
  std::vector<uint8_t> likeAbove;
  Screen screen = Screen::Current;
};
Shown g_shown[t_GraphicWindowCount];

bool fullComparisonDue(const Shown& s) {
  return platform::absoluteMilliseconds() - s.comparedInFull >= kFullComparisonMilliseconds;
}

// Whether the memory may differ from the copy: a counted entry came since, or the period of the
// full comparison is over.
bool comparisonDue(const Shown& s) { return t_WriteCount() != s.comparedAt || fullComparisonDue(s); }

bool sameLayout(const Shown& s, const t_Window& w) {
  return s.valid && s.depth == w.BitDepth && s.width == w.Width && s.height == w.Height && s.start == w.MemoryStart;
}

void addPending(Shown& s, int64_t row, int64_t first, int64_t end) {
  if (first >= end || s.screen == Screen::DrawingWhole) return;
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

// Whether the ledger's marks say all that can have changed in the window's block since the copy:
// only cells-only entries came, the marks are for its grid, and its cells, whole ones of the font
// within the picture, write no bytes outside their own. Beyond an eighth of the grid, comparing
// whole rows costs less than comparing cell by cell.
bool onlyMarkedCellsChanged(const Shown& s, uint8_t window, const t_Window& w) {
  const Ledger& d = g_ledgers[window];
  const int64_t fw = w.Font.Width, fh = w.Font.Height;
  return !d.marksUnknown && s.rawWritesAt == t_RawWriteCount() && d.width == w.TextWidth && d.height == w.TextHeight &&
         d.marked <= d.width * d.height / 8 && fw > 0 && fh > 0 && fw <= s.width / d.width &&
         fh <= s.height / d.height && w.MemoryStart >= 0 && t_CellsKeptApart(window);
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
  if (!full && onlyMarkedCellsChanged(s, window, w)) {
    // Only the cells drawn since, row by row of pixels, each row's cells from left to right.
    const Ledger& d = g_ledgers[window];
    const int64_t fw = w.Font.Width, fh = w.Font.Height;
    std::vector<int64_t> changedRows;
    for (int64_t y = 0; d.marked > 0 && y < d.height; ++y) {
      const t_DrawnCell* line = d.cells.data() + y * d.width;
      if (std::none_of(line, line + d.width, [](const t_DrawnCell& c) { return c.drawnSincePicture; })) continue;
      for (int64_t r = y * fh; r < (y + 1) * fh; ++r) {
        const std::size_t before = runs.size();
        for (int64_t x = 0; x < d.width; ++x)
          if (line[x].drawnSincePicture)
            t_FindChangedRunsIn(s.depth, s.width, block, s.copy.data(), r, r * int64_t(bytes) + x * fw * s.depth / 8,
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
  s.rawWritesAt = t_RawWriteCountSeen();
  s.comparedAt = t_WriteCountSeen();
}

}  // namespace

bool t_ChangesPossible(uint8_t window, const t_Window& w) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window >= t_GraphicWindowCount || w.Height <= 0) return false;
  Shown& s = g_shown[window];
  // A hidden window shows nothing; once shown again it is drawn whole.
  if (!w.Visible) {
    s.screen = Screen::Unknown;
    return false;
  }
  // Nothing the runtime wrote can have changed while no counted entry took the lock; what a
  // thread wrote without it is found by the full comparison.
  return !sameLayout(s, w) || s.screen == Screen::Unknown || s.anyPending || comparisonDue(s);
}

t_Changes t_TakeChanges(uint8_t window, const t_Window& w) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  t_Changes changes;
  if (window >= t_GraphicWindowCount || w.Height <= 0) return changes;
  Shown& s = g_shown[window];
  if (!sameLayout(s, w) || s.screen == Screen::Unknown ||
      (comparisonDue(s) && s.handedOut->load(std::memory_order_acquire) != 0)) {
    // No picture to bring up to date, or none shown: the view draws the whole of a new one.
    changes.Whole = true;
    s.screen = Screen::DrawingWhole;
    return changes;
  }
  s.screen = Screen::DrawingRects;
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
  changes.Rects = t_RectsOfRuns(runs);
  return changes;
}

void t_ChangesShown(uint8_t window, const t_Changes& changes) {
  if (window >= t_GraphicWindowCount) return;
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  Shown& s = g_shown[window];
  const Screen was = s.screen;
  if (was == Screen::Unknown) return;
  s.screen = Screen::Current;
  if (was != Screen::DrawingRects || changes.Whole || !s.valid) return;
  // The view did not draw (hidden, or no size yet): what was converted is still to be shown.
  for (const platform::Rect& r : changes.Rects)
    for (int64_t row = int64_t(r.y); row < int64_t(r.y + r.height) && row < s.height; ++row)
      addPending(s, row, int64_t(r.x), int64_t(r.x + r.width));
}

void t_ViewDrew(uint8_t window) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window < t_GraphicWindowCount && g_shown[window].screen == Screen::DrawingRects)
    g_shown[window].screen = Screen::RectsDrawn;
}

void t_PictureMissed(uint8_t window) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window < t_GraphicWindowCount) g_shown[window].screen = Screen::Unknown;
}

t_ImageRef t_ChangedPicture(uint8_t window, const t_Window& w) {
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window >= t_GraphicWindowCount) return nullptr;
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
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  if (window >= t_GraphicWindowCount || !picture || w.Height <= 0) return picture;
  Shown& s = g_shown[window];
  s.valid = true;
  s.depth = w.BitDepth;
  s.width = w.Width;
  s.height = w.Height;
  s.start = w.MemoryStart;
  int64_t from, end;
  t_RowBytes(s.depth, s.width, 0, s.height - 1, from, end);
  if (!copied || copy.size() != std::size_t(end)) {
    copy.resize(std::size_t(end));  // already this size: the caller allocated it without the lock
    std::memcpy(copy.data(), t_Memory.data() + s.start, std::size_t(end));
  }
  s.copy.swap(copy);
  s.picture = std::move(picture);
  s.handedOut = std::make_shared<std::atomic<int>>(0);
  s.comparedAt = t_WriteCountSeen();
  s.rawWritesAt = t_RawWriteCountSeen();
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
  if (window >= t_GraphicWindowCount) return;
  Shown old;
  {
    t_RuntimeGuard guard;
    std::swap(old, g_shown[window]);
  }
  t_GiveBackCopy(window, std::move(old.copy));
}
