// Finding the changed runs of a row of a block against a copy of its bytes, and the rectangles
// that cover them. Pure functions: the change tracking (video/tracking.cpp) keeps the copies.
#include "video/changes.h"

#include <algorithm>
#include <cstring>

namespace {
uint64_t word(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

void t_RowBytes(int64_t depth, int64_t width, int64_t first, int64_t last, int64_t& from, int64_t& end) {
  from = first * width * depth / 8;
  end = ((last + 1) * width * depth + 7) / 8;
}

void t_FindChangedRunsIn(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row,
                         int64_t from, int64_t end, std::vector<t_ChangedRun>& runs) {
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

void t_FindChangedRuns(int64_t depth, int64_t width, const uint8_t* bytes, const uint8_t* copy, int64_t row,
                       std::vector<t_ChangedRun>& runs) {
  int64_t from, end;
  t_RowBytes(depth, width, row, row, from, end);
  t_FindChangedRunsIn(depth, width, bytes, copy, row, from, end, runs);
}

// Rectangles covering the given columns of rows (in row order); parts less than a glyph's height
// or a few glyphs' width apart are drawn as one.
std::vector<platform::Rect> t_RectsOfRuns(const std::vector<t_ChangedRun>& runs) {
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
