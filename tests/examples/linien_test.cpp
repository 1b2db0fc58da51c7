// The example linien run through the real launch: left clicks draw lines from the last point,
// a right click a circle around it, keys choose the colour, Escape ends.
#include <gtest/gtest.h>

#include "example_support.h"

#define main linien_main
#include "../../examples/linien.cpp"
#undef main

using namespace example;

namespace {
void rightClickAt(int x, int y) {
  QWidget* view = view0();
  const double fx = double(view->width()) / double(t_WindowPos(0, 8));
  const double fy = double(view->height()) / double(t_WindowPos(0, 9));
  QTest::mouseClick(view, Qt::RightButton, {}, QPoint(int(x * fx), int(y * fy)));
}
bool waitForPixel(int64_t x, int64_t y, uint32_t colour) {
  return test::pumpUntil([&] { return pixel(x, y) == colour; });
}
const uint32_t kBlack = 0xFF000000u, kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;
}  // namespace

TEST(Linien, ClicksDrawLinesAndCirclesAndEscapeEnds) {
  test::OutputCapture out;
  launch(Linien);
  ASSERT_TRUE(waitForLine(1, "Linien" + std::string(9, ' ') + "links Linie, rechts Kreis")) << t_GetScreen(0, "\n");

  // From the starting point (320, 256) to (420, 256): a yellow line, its ends included.
  clickAt(420, 256);
  ASSERT_TRUE(waitForPixel(370, 256, kYellow));
  EXPECT_EQ(pixel(320, 256), kYellow);
  EXPECT_EQ(pixel(420, 256), kYellow);
  EXPECT_EQ(pixel(421, 256), kBlack);
  EXPECT_EQ(pixel(370, 257), kBlack);
  // White now; down from (420, 256) to (420, 400).
  QTest::keyClick(view0(), 'f');
  ASSERT_TRUE(keysTaken());
  clickAt(420, 400);
  ASSERT_TRUE(waitForPixel(420, 330, kWhite));
  // Red; a circle of radius 50 around (420, 400): its four extremes, its middle untouched.
  QTest::keyClick(view0(), '1');
  ASSERT_TRUE(keysTaken());
  rightClickAt(470, 400);
  ASSERT_TRUE(waitForPixel(370, 400, kRed));
  EXPECT_EQ(pixel(470, 400), kRed);
  EXPECT_EQ(pixel(420, 350), kRed);
  EXPECT_EQ(pixel(420, 450), kRed);
  EXPECT_EQ(pixel(430, 400), kBlack);
  // A click on the header draws nothing; the next one shows that it was taken.
  clickAt(100, 10);
  clickAt(420, 300);
  ASSERT_TRUE(test::pumpUntil([&] { return pixel(420, 300) == kRed; }));
  EXPECT_EQ(line(1), "Linien" + std::string(9, ' ') + "links Linie, rechts Kreis");

  QTest::keyClick(view0(), Qt::Key_Escape);
  ASSERT_TRUE(waitForLine(15, "(Programm Ende)")) << t_GetScreen(0, "\n");
  EXPECT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));
}
