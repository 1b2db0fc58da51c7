// What can have changed in the video memory since each window's last picture.
//
// The contract:
// 1. Every write of the video memory goes through one of three doors: t_NoteCellDrawn (a cell
//    that t_PrintSymbol drew, with its two text-plane bytes), t_NoteRawWrite or t_NoteRawBytes
//    (any other bytes, noted with the lock held before it is given), or a t_VideoWriteAccess
//    (the lock and the note for as long as it lives).
// 2. An entry of the runtime lock of unknown kind (a plain t_RuntimeGuard) may have written
//    anything: the next picture of every window compares all of its bytes.
// 3. A t_CellsOnly entry writes only cells and scrolls of cells (t_NoteCellsMoved). A raw write
//    noted inside one fails an assertion in the checked build (KOLVANE_CHECKS).
// 4. A refresh skips a window while no counted entry took the lock since its picture: no door
//    was passed, so nothing changed. After cells-only entries alone it compares only the cells
//    noted since, while the window's bytes are kept apart from every other window's. Bytes
//    written past every door (a thread that takes no lock) still reach the screen: each visible
//    window is compared in full at least once every kFullComparisonMilliseconds.
//
// Per window it keeps one record: the cell ledger (what t_PrintSymbol last drew into each cell,
// and which cells it drew since the last picture) and the shown picture (the last picture, the
// source bytes it was converted from, the columns not yet on the screen, and the screen's state).
// Everything here is called with the runtime lock held unless its comment says otherwise.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/runtime_lock.h"
#include "platform/windows.h"
#include "tools/checks.h"
#include "video/memory.h"

constexpr int64_t kFullComparisonMilliseconds = 1000;

// ---- Counts of entries and writes -------------------------------------------------------------

// Counted entries of every kind and raw writes, by every thread: while the count stays, nothing
// can have written the memory or the table. The Seen form leaves out the calling thread's own
// entry when that was counted, as the entry may still write after a look made now.
inline unsigned long long t_WriteCount();
inline unsigned long long t_WriteCountSeen();
// Counted entries of unknown kind and raw writes: while the count stays, the memory changed only
// through the cells that t_NoteCellDrawn noted. Seen as above.
inline unsigned long long t_RawWriteCount();
inline unsigned long long t_RawWriteCountSeen();
// Inside an outermost t_CellsOnly entry t_RawWriteCount() + 1, else 0: the stamp of a ledger
// record made now, which holds while the stamp stays.
inline unsigned long long t_CellRecordStamp();

// The calling thread's entries are not counted from now on: it only reads the memory and the
// table, or writes no more than bookkeeping fields (the refresh process).
void t_EntriesOnlyRead();
// The same while alive.
class t_EntriesOnlyReadScope {
 public:
  t_EntriesOnlyReadScope();
  ~t_EntriesOnlyReadScope();
  t_EntriesOnlyReadScope(const t_EntriesOnlyReadScope&) = delete;
  t_EntriesOnlyReadScope& operator=(const t_EntriesOnlyReadScope&) = delete;

 private:
  bool previous_;
};

// ---- The doors ----------------------------------------------------------------------------------

// A raw write, noted after the bytes are written: somewhere in the memory, in window's graphic
// block, or in the bytes [first, end) of t_Memory. Counted also in an entry that is not.
inline void t_NoteRawWrite();
inline void t_NoteRawWrite(uint8_t window);
void t_NoteRawBytes(int64_t first, int64_t end);
// A scroll of a window's cells: t_MoveCells of whole rows of its grid inside its own blocks.
// Counted as a raw write, but allowed in a t_CellsOnly entry.
void t_NoteCellsMoved();
// t_PrintSymbol has drawn cell (x, y) of the window: all of the cell's bytes (whole), or some.
void t_NoteCellDrawn(uint8_t window, const t_Window& w, int64_t x, int64_t y, bool whole);

// Scoped write access to a window's graphic block: holds the runtime lock as an entry of unknown
// kind and notes a raw write of the window's block when it ends. Data() is the first byte the
// picture reads and Size() their count, or null and 0 when the window is no graphic window
// that is initialised, or its picture's bytes are unknown (t_PictureBytes). Writes stay inside
// [Data(), Data() + Size()). Made without the lock held, or with it.
class t_VideoWriteAccess {
 public:
  explicit t_VideoWriteAccess(uint8_t window);
  ~t_VideoWriteAccess();
  t_VideoWriteAccess(const t_VideoWriteAccess&) = delete;
  t_VideoWriteAccess& operator=(const t_VideoWriteAccess&) = delete;

  uint8_t* Data() const { return data_; }
  int64_t Size() const { return size_; }
  // The window's record, or none when Data() is null.
  t_Window* Window() const { return window_; }

 private:
  t_RuntimeGuard guard_;
  uint8_t number_;
  t_Window* window_ = nullptr;
  uint8_t* data_ = nullptr;
  int64_t size_ = 0;
};

// ---- Layouts --------------------------------------------------------------------------------------

// The bytes [first, end) of t_Memory that window's picture reads: Width × Height pixels of
// BitDepth bits from MemoryStart. False when the record describes no such range inside the
// memory (a depth that draws nothing, a side below 1, an inverted or outside range): then what
// the picture reads is unknown.
bool t_PictureBytes(const t_Window& w, int64_t& first, int64_t& end);

// Whether the window's bytes are kept apart from every other window's: cells drawn into it change
// nothing but their own bytes and text-plane entries, and cells drawn into another window change
// none of its picture's bytes. Its rows are whole bytes, and the bytes its picture reads or its
// cells write overlap neither its own text plane nor the blocks of a window that t_PrintSymbol
// draws into. A range that is inverted or leaves the memory is unknown: not kept apart.
bool t_CellsKeptApart(uint8_t window);

// ---- The cell ledger --------------------------------------------------------------------------------

// What t_PrintSymbol last drew whole into a cell, while the record's stamp is the low half of
// t_CellRecordStamp(): the cell's bytes and text-plane entry are still those it wrote, and the
// same glyph in the same colours need not be drawn again. Eight bytes, so that a column of
// records stays in the first cache level.
struct t_DrawnCell {
  uint32_t stamp = 0;  // 0: no record
  uint8_t code = 0, colour = 0;
  bool drawnSincePicture = false;  // noted since the window's last picture
};

namespace tracking_detail {
// Per window, for its grid. The records hold while recordsFitFor is the stamp now; the marks
// (drawnSincePicture) say all that changed since the picture unless marksUnknown.
struct Ledger {
  int64_t width = 0, height = 0;
  const uint8_t* font = nullptr;         // the glyphs the records were drawn from
  uint32_t stampHigh = 0;                // the high half of the records' stamp
  unsigned long long lookedAtFor = 0;    // the stamp the window was last looked at for
  unsigned long long recordsFitFor = 0;  // the last stamp it was found fit for
  std::vector<t_DrawnCell> cells;        // row by row
  int64_t marked = 0;                    // cells with drawnSincePicture
  bool marksUnknown = true;
};
extern Ledger g_ledgers[t_GraphicWindowCount];
extern constinit thread_local bool tl_onlyReads;  // t_EntriesOnlyRead
extern constinit thread_local bool tl_counted;    // the outermost entry was counted
extern constinit thread_local bool tl_cellsOnly;  // the outermost entry is a t_CellsOnly one
extern unsigned long long g_writes, g_rawWrites;
}  // namespace tracking_detail

// The records of the window's grid, row by row, while they are fit for stamp now; none otherwise.
// Drawing a cell may make them anew: look them up again after a t_PrintSymbol.
inline t_DrawnCell* t_ReadyDrawnCells(uint8_t window, const t_Window& w, unsigned long long now) {
  if (window >= t_GraphicWindowCount || now == 0) return nullptr;
  tracking_detail::Ledger& d = tracking_detail::g_ledgers[window];
  if (d.recordsFitFor != now || d.width != w.TextWidth || d.height != w.TextHeight || d.font != w.Font.Data.data())
    return nullptr;
  return d.cells.data();
}

// The record of cell (x, y) while the window's records are fit for stamp now; none otherwise.
inline t_DrawnCell* t_ReadyDrawnCell(uint8_t window, const t_Window& w, int64_t x, int64_t y, unsigned long long now) {
  t_DrawnCell* cells = t_ReadyDrawnCells(window, w, now);
  if (!cells || x < 1 || y < 1 || x > w.TextWidth || y > w.TextHeight) return nullptr;
  return &cells[std::size_t((y - 1) * w.TextWidth + (x - 1))];
}

// Whether the record says the cell holds code in the stored colour byte, drawn at stamp now.
inline bool t_DrawnAs(const t_DrawnCell& c, unsigned long long now, uint8_t code, uint8_t stored) {
  return c.stamp == uint32_t(now) && c.code == code && c.colour == stored;
}

// The record of cell (x, y), which lies in the grid, made ready when the window's records can be
// kept for stamp now; none in an entry of another kind (now 0), for a grid larger than any
// screen's or for a layout whose cells are not kept apart.
t_DrawnCell* t_RecordOfCell(uint8_t window, const t_Window& w, int64_t x, int64_t y, unsigned long long now);

// Test hook: false keeps no records, so every cell is drawn, also one drawn again as it stands;
// returns the setting before. Takes the lock itself.
bool t_GlyphRedrawSkip(bool enabled);

// ---- The shown picture ------------------------------------------------------------------------------

// What a refresh draws: the whole view, or these rectangles of the picture (picture pixels,
// origin top-left).
struct t_Changes {
  bool Whole = false;
  std::vector<platform::Rect> Rects;
};

// The refresh process, on its own thread: false when the screen surely shows the window's memory
// already, so that no drawing need be asked for.
bool t_ChangesPossible(uint8_t window, const t_Window& w);
// On the main thread: brings the last picture up to date with the memory, converting only the
// changed pixels, and gives what to draw now. The caller hands that picture to the view, which
// draws it after the lock is given back, then calls t_ChangesShown.
t_Changes t_TakeChanges(uint8_t window, const t_Window& w);
void t_ChangesShown(uint8_t window, const t_Changes& changes);
// The view draws with the picture it has just taken.
void t_ViewDrew(uint8_t window);
// t_WindowImage gave no picture of the hidden window: it is drawn whole when shown again.
void t_PictureMissed(uint8_t window);

// t_WindowImage: the last picture with only its changed pixels converted again, when the
// window's layout is the same and no one still holds that picture (or nothing changed); none
// otherwise.
t_ImageRef t_ChangedPicture(uint8_t window, const t_Window& w);
// Keeps a picture built in full from the window's block as its last one, with copy (sized to the
// block's bytes, swapped for the old copy) as its source bytes, filled here unless the caller
// copied the block into it already (copied); returns what to hand out.
t_ImageRef t_KeepPicture(uint8_t window, const t_Window& w, t_ImageRef picture, std::vector<uint8_t>& copy,
                         bool copied = false);
// The next picture of the window is built in full. Takes the lock itself and frees the kept
// picture without it.
void t_ForgetPicture(uint8_t window);

// ---- Inline definitions ---------------------------------------------------------------------------

// Inline, as every single pixel passes it.
void t_NoteRawWrite() {
  using namespace tracking_detail;
  KOLVANE_CHECK(t_RuntimeHeldByMe());
  // A cells-only entry that writes raw bytes would leave them off the screen.
  KOLVANE_CHECK(!tl_cellsOnly);
  ++g_writes;
  ++g_rawWrites;
}

void t_NoteRawWrite(uint8_t) { t_NoteRawWrite(); }

unsigned long long t_WriteCount() { return tracking_detail::g_writes; }

unsigned long long t_WriteCountSeen() {
  using namespace tracking_detail;
  return g_writes - (t_RuntimeHeldByMe() && tl_counted ? 1 : 0);
}

unsigned long long t_RawWriteCount() { return tracking_detail::g_rawWrites; }

unsigned long long t_RawWriteCountSeen() {
  using namespace tracking_detail;
  return g_rawWrites - (t_RuntimeHeldByMe() && tl_counted && !tl_cellsOnly ? 1 : 0);
}

unsigned long long t_CellRecordStamp() {
  using namespace tracking_detail;
  return t_RuntimeHeldByMe() && tl_cellsOnly ? g_rawWrites + 1 : 0;
}
