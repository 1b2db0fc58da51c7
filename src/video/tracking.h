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
#pragma once
#include <cstdint>

#include "platform/runtime_lock.h"
#include "video/memory.h"

constexpr int64_t kFullComparisonMilliseconds = 1000;

// A raw write, noted with the lock held after the bytes are written: somewhere in the memory,
// in window's graphic block, or in the bytes [first, end) of t_Memory.
void t_NoteRawWrite();
void t_NoteRawWrite(uint8_t window);
void t_NoteRawBytes(int64_t first, int64_t end);
// A scroll of a window's cells: t_MoveMemory of whole rows of its grid inside its own blocks.
// Counted as a raw write, but allowed in a t_CellsOnly entry.
void t_NoteCellsMoved();

// The bytes [first, end) of t_Memory that window's picture reads: Width × Height pixels of
// BitDepth bits from MemoryStart. False when the record describes no such range inside the
// memory (a depth that draws nothing, a side below 1, an inverted or outside range): then what
// the picture reads is unknown.
bool t_PictureBytes(const t_Window& w, int64_t& first, int64_t& end);

// Whether the window's bytes are kept apart from every other window's: cells drawn into it change
// nothing but their own bytes and text-plane entries, and cells drawn into another window change
// none of its picture's bytes. Its rows are whole bytes, and the bytes its picture reads or its
// cells write overlap neither its own text plane nor the blocks of a window that t_PrintSymbol
// draws into. A range that is inverted or leaves the memory is unknown: not kept apart. With the
// lock held.
bool t_CellsKeptApart(uint8_t window);

// Scoped write access to a window's graphic block: holds the runtime lock as an entry of unknown
// kind and notes a raw write of the window's block when it ends. Data() is the first byte the
// picture reads and Size() their count, or null and 0 when the window is no graphic window
// that is initialised, or its picture's bytes are unknown (t_PictureBytes). Writes stay inside
// [Data(), Data() + Size()).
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
