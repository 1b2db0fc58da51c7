// What each window's view has been given: the last picture, the source bytes it was built from,
// and the parts of it that may not have reached the screen yet. Changes are found by comparing
// the window's block with those bytes, so writes straight into the memory are found as well as
// the runtime's own. Everything here is called with the runtime lock held.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/windows.h"

struct t_Window;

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
void t_MarksDrawn(uint8_t window);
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

// t_PrintSymbol has drawn cell (x, y) of the window in a t_CellsOnly entry: all of the cell's
// bytes (whole), or some of them. The next picture compares only the cells drawn whole since
// the last one, as long as nothing else can have written the window's block meanwhile.
void t_NoteCellDrawn(uint8_t window, const t_Window& w, int64_t x, int64_t y, bool whole);

// The changed runs of one row: the source bytes [FirstByte, EndByte) of the block that differ
// from the copy (runs less than a few pixels apart joined), and the picture columns
// [FirstColumn, EndColumn) that read them.
struct t_ChangedRun {
  int64_t Row = 0;
  int64_t FirstByte = 0, EndByte = 0;
  int64_t FirstColumn = 0, EndColumn = 0;
};
// Appends the changed runs of row of a block of the given layout (bytes against copy, both from
// the block's first byte).
void t_FindChangedRuns(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row,
                       std::vector<t_ChangedRun>& runs);
