// Finding what changed in a block: the changed runs of a row against a copy of its bytes, and
// the rectangles of the picture that cover them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/windows.h"

// The bytes [from, end) of a block of the given layout that rows first to last occupy: rows of
// 1 and 4 bits may share a byte.
void t_RowBytes(int64_t depth, int64_t width, int64_t first, int64_t last, int64_t& from, int64_t& end);

// The changed runs of one row: the source bytes [FirstByte, EndByte) of the block that differ
// from the copy (runs less than a few pixels apart joined), and the picture columns
// [FirstColumn, EndColumn) that read them.
struct t_ChangedRun {
  int64_t Row = 0;
  int64_t FirstByte = 0, EndByte = 0;
  int64_t FirstColumn = 0, EndColumn = 0;
};
// Appends the changed runs of row of a block of the given layout (bytes against copy, both from
// the block's first byte); the In form looks only at the bytes [from, end) of the row.
void t_FindChangedRuns(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row,
                       std::vector<t_ChangedRun>& runs);
void t_FindChangedRunsIn(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row,
                         int64_t from, int64_t end, std::vector<t_ChangedRun>& runs);

// Rectangles covering the runs' columns of their rows (runs in row order); parts less than a
// glyph's height or a few glyphs' width apart are drawn as one.
std::vector<platform::Rect> t_RectsOfRuns(const std::vector<t_ChangedRun>& runs);
