// Finding what changed in a row: the differing bytes and the picture columns that read them, at
// every depth, at the ends of rows and where rows share a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "video/changes.h"

namespace {
struct Found {
  int64_t row, firstByte, endByte, firstColumn, endColumn;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& r) {
  return out << "row " << r.row << " bytes " << r.firstByte << "-" << r.endByte << " columns " << r.firstColumn << "-"
             << r.endColumn;
}

struct Case {
  const char* what;
  int64_t depth, width, row;
  std::vector<int64_t> changedBytes;  // counted from the block's first byte
  std::vector<Found> want;
};
}  // namespace

TEST(ChangedRuns, BytesAndColumnsOfARow) {
  const Case cases[] = {
      {"no change", 24, 10, 0, {}, {}},
      {"one byte of a 24-bit pixel", 24, 10, 0, {13}, {{0, 13, 14, 4, 5}}},
      {"the last pixel of the second row", 24, 7, 1, {41}, {{1, 41, 42, 6, 7}}},
      {"the first pixel of the second row", 24, 7, 1, {21}, {{1, 21, 22, 0, 1}}},
      {"a change in another row", 24, 7, 0, {21}, {}},
      {"the byte a 16-bit pixel ignores", 16, 5, 0, {6}, {{0, 6, 7, 3, 4}}},
      {"two 32-bit pixels joined", 32, 4, 0, {5, 15}, {{0, 5, 16, 1, 4}}},
      {"8-bit pixels far apart", 8, 100, 0, {10, 50}, {{0, 10, 11, 10, 11}, {0, 50, 51, 50, 51}}},
      {"8-bit pixels close together", 8, 100, 0, {10, 15}, {{0, 10, 16, 10, 16}}},
      {"1 bit: a byte is 8 pixels", 1, 64, 0, {3}, {{0, 3, 4, 24, 32}}},
      {"1 bit: the byte ending row 0 and starting row 1, seen from row 0", 1, 203, 0, {25}, {{0, 25, 26, 200, 203}}},
      {"1 bit: the same byte seen from row 1", 1, 203, 1, {25}, {{1, 25, 26, 0, 5}}},
      {"4 bits: the byte ending row 0 and starting row 1, seen from row 0",
       4,
       203,
       0,
       {101},
       {{0, 101, 102, 202, 203}}},
      {"4 bits: the same byte seen from row 1", 4, 203, 1, {101}, {{1, 101, 102, 0, 1}}},
      {"4 bits: an odd pixel", 4, 20, 0, {2}, {{0, 2, 3, 4, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> copy(4096, 0x33), bytes = copy;
    for (int64_t b : c.changedBytes) bytes[std::size_t(b)] ^= 0x81;
    std::vector<t_ChangedRun> runs;
    t_FindChangedRuns(c.depth, c.width, bytes.data(), copy.data(), c.row, runs);
    std::vector<Found> got;
    for (const t_ChangedRun& r : runs) got.push_back({r.Row, r.FirstByte, r.EndByte, r.FirstColumn, r.EndColumn});
    EXPECT_EQ(got, c.want);
  }
}

// A long row changed at its two ends only: two runs, not the row between them.
TEST(ChangedRuns, TheTwoEndsOfALongRow) {
  std::vector<uint8_t> copy(1280 * 3 * 2, 0), bytes = copy;
  bytes[1280 * 3] = 1;          // row 1, first pixel
  bytes[1280 * 3 * 2 - 1] = 1;  // row 1, last pixel
  std::vector<t_ChangedRun> runs;
  for (int64_t row = 0; row < 2; ++row) t_FindChangedRuns(24, 1280, bytes.data(), copy.data(), row, runs);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].FirstColumn, 0);
  EXPECT_EQ(runs[0].EndColumn, 1);
  EXPECT_EQ(runs[1].FirstColumn, 1279);
  EXPECT_EQ(runs[1].EndColumn, 1280);
}

// Random changes anywhere in rows of every depth, width and alignment give the runs that a plain
// byte-by-byte scan of the same rule gives: within each whole 8-byte word from the row's first
// byte, its first to its last differing byte, and the differing bytes after the last whole
// word; joined across gaps of less than the depth's few pixels.
TEST(ChangedRuns, EqualAByteByByteScan) {
  std::mt19937 random(7);
  for (int64_t depth : {1, 4, 8, 16, 24, 32})
    for (int64_t width : {1, 3, 7, 11, 64, 203, 1280}) {
      const int64_t rows = 4, size = (rows * width * depth + 7) / 8;
      for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> copy(std::size_t(size) + 64), bytes;
        for (uint8_t& b : copy) b = uint8_t(random());
        bytes = copy;
        for (int i = 0, n = int(random() % 12); i < n; ++i) {
          // Single bytes and short stretches, some at the ends of words and rows.
          const int64_t at = int64_t(random() % uint64_t(size)),
                        length = 1 + int64_t(random() % 3) * int64_t(random() % 40);
          for (int64_t b = at; b < std::min(size, at + length); ++b)
            bytes[std::size_t(b)] ^= uint8_t(1 + random() % 255);
        }
        for (int64_t row = 0; row < rows; ++row) {
          SCOPED_TRACE("depth " + std::to_string(depth) + " width " + std::to_string(width) + " row " +
                       std::to_string(row));
          std::vector<t_ChangedRun> runs;
          t_FindChangedRuns(depth, width, bytes.data(), copy.data(), row, runs);
          std::vector<std::pair<int64_t, int64_t>> got, want;
          for (const t_ChangedRun& r : runs) got.push_back({r.FirstByte, r.EndByte});
          const int64_t from = row * width * depth / 8, end = ((row + 1) * width * depth + 7) / 8;
          const int64_t gap = std::max<int64_t>(2, depth);
          auto differs = [&](int64_t a, int64_t b) {
            if (!want.empty() && a - want.back().second < gap)
              want.back().second = b;
            else
              want.push_back({a, b});
          };
          const int64_t words = from + (end - from) / 8 * 8;
          for (int64_t w = from; w < words; w += 8) {
            int64_t first = -1, last = -1;
            for (int64_t b = w; b < w + 8; ++b)
              if (bytes[std::size_t(b)] != copy[std::size_t(b)]) {
                if (first < 0) first = b;
                last = b;
              }
            if (first >= 0) differs(first, last + 1);
          }
          for (int64_t b = words; b < end; ++b)
            if (bytes[std::size_t(b)] != copy[std::size_t(b)]) differs(b, b + 1);
          ASSERT_EQ(got, want);
        }
      }
    }
}
