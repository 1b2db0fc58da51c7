// Glyphs, tabs and rules with the extreme 64-bit coordinates and counts a program can pass, and
// fonts whose cells have no height: no arithmetic wraps round into the grid, every call ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "text_fixture.h"

using namespace texttest;

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
}  // namespace

// With cells of height 0 the pixel test passes for every line; (y - 1) x 80 for y = 2^60 + 1 is
// 80 x 2^60, which wraps round to 0 in 64 bits: cell (1, 1).
TEST(TextExtremes, HeightlessFontStoresNoCellOutsideTheGrid) {
  initScreen();
  t_Font heightless = makeFont(16, 1);
  heightless.Height = 0;
  t_WindowFont(0, heightless);
  test::OutputCapture out;
  for (const int64_t y : {(int64_t(1) << 60) + 1, kMax, int64_t(26), int64_t(1) << 40}) {
    t_PrintSymbol(0, 'A', 0xC0, 1, y);
    EXPECT_EQ(charAt(0, 1, 1), ' ') << y;
  }
  t_PrintSymbol(0, 'B', 0xC0, 81, 1);
  EXPECT_EQ(charAt(0, 1, 2), ' ');
  // Inside the grid the cell is still stored.
  t_PrintSymbol(0, 'C', 0xC0, 80, 25);
  EXPECT_EQ(charAt(0, 80, 25), 'C');
}

TEST(TextExtremes, TabToAnyColumnBehindTheCursorPrintsNothing) {
  initScreen();
  setCursor(0, 10, 3);
  for (const int64_t column : {kMin, kMin + 1, int64_t(-1), int64_t(0), int64_t(10)}) {
    t_PrintTab(0, column, '.');
    EXPECT_EQ(record(0).TextHpos, 10) << column;
    EXPECT_EQ(lineText(0, 3), "") << column;
  }
}

// A rule up to the largest column ends there: three refused cells, each with its line.
TEST(TextExtremes, RuleUpToTheLargestColumnEnds) {
  initScreen();
  test::OutputCapture out;
  t_TextHline(0, kMax - 2, kMax, 1, 'x');
  EXPECT_EQ(out.lines().size(), 3u);
  EXPECT_TRUE(out.contains("t_PrintSymbol: Window #0 illegal coordinates (x = " + std::to_string(kMax) + ", y = 1)."));
  t_TextHline(0, kMin, kMin, 1, 'x');
  EXPECT_EQ(out.lines().size(), 4u);
}
