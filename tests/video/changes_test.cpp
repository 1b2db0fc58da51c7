// Finding what changed in a row: the differing bytes and the picture columns that read them, at
// every depth, at the ends of rows and where rows share a byte.
#include <gtest/gtest.h>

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
