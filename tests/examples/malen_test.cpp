// The example malen run through the real launch: clicks and keys sent to its view, the blocks
// and the picture read back.
#include <gtest/gtest.h>

#include "example_support.h"

// The example's own file; the test's launch runs its routine, so its main is set aside.
#define main malen_main
#include "../../examples/malen.cpp"
#undef main

using namespace example;

namespace {
const std::string kHeader = "Malen" + std::string(10, ' ') + "0-9 A-F: Farbe, Esc: Ende";

// Block (x, y) of the block screen: 16 x 16 pixels, two in each cell.
void clickBlock(int x, int y) { clickAt(x * 16 + 8, y * 16 + 8); }
bool waitForBlock(int x, int y, int64_t colour) {
  return test::pumpUntil([&] { return t_Scrn(0, x, y) == colour; });
}
void press(char key) {
  QTest::keyClick(view0(), key);
  ASSERT_TRUE(keysTaken());
}
}  // namespace

TEST(Malen, ClicksPlotBlocksInTheChosenColourAndEscapeEnds) {
  test::OutputCapture out;
  launch(Malen);
  ASSERT_TRUE(waitForLine(1, kHeader)) << t_GetScreen(0, "\n");

  clickBlock(5, 4);
  ASSERT_TRUE(waitForBlock(5, 4, 13));
  EXPECT_EQ(t_Scrn(0, 5, 5), t_Scrn(0, 6, 5)) << "the lower block of the cell stays";
  press('3');
  clickBlock(5, 5);
  ASSERT_TRUE(waitForBlock(5, 5, 3));
  EXPECT_EQ(t_Scrn(0, 5, 4), 13);
  press('f');
  // A click into the header paints nothing; the next click shows that it was taken.
  clickAt(8, 8);
  clickBlock(39, 27);
  ASSERT_TRUE(waitForBlock(39, 27, 15));
  EXPECT_EQ(line(1), kHeader);
  press('B');
  clickBlock(0, 2);
  ASSERT_TRUE(waitForBlock(0, 2, 11));

  // The picture shows the blocks in their palette colours.
  EXPECT_EQ(pixel(5 * 16 + 8, 4 * 16 + 8), 0xFFFFFF00u);
  EXPECT_EQ(pixel(5 * 16 + 8, 5 * 16 + 8), 0xFFFF00FFu);
  EXPECT_EQ(pixel(39 * 16 + 8, 27 * 16 + 8), 0xFFFFFFFFu);

  QTest::keyClick(view0(), Qt::Key_Escape);
  ASSERT_TRUE(waitForLine(15, "(Programm Ende)")) << t_GetScreen(0, "\n");
  EXPECT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));
}
