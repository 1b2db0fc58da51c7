// The example apfel run through the real launch: the picture drawn pixel by pixel equals the
// formula's colours, "+" zooms in around the middle, a key during drawing is taken at once, and
// Escape ends.
#include <gtest/gtest.h>

#include "example_support.h"

#define main apfel_main
#include "../../examples/apfel.cpp"
#undef main

using namespace example;

namespace {
// The colour of picture pixel (x, y) around (cx, cy) at `scale`, by the example's own formula.
uint32_t expected(int64_t x, int64_t y, double cx, double cy, double scale) {
  const t_RGBColor c = Colour(Iterations(cx + double(x - kWidth / 2) * scale, cy + double(y - kHeight / 2) * scale));
  return 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

// A few pixels across the picture, the last row's among them.
bool shows(double cx, double cy, double scale) {
  for (auto [x, y] : {std::pair<int64_t, int64_t>{0, 0}, {320, 192}, {100, 300}, {639, 383}, {500, 17}})
    if (pixel(x, y) != expected(x, y, cx, cy, scale)) return false;
  return true;
}
}  // namespace

TEST(Apfel, DrawsZoomsAndEnds) {
  test::OutputCapture out;
  launch(Apfel);
  ASSERT_TRUE(waitForLine(13, "+ - Zoom, Pfeile: Mitte, Esc: Ende")) << t_GetScreen(0, "\n");
  const double scale = 3.0 / 640;
  ASSERT_TRUE(test::pumpUntil([&] { return shows(-0.6, 0, scale); }, 60000));
  EXPECT_EQ(pixel(320, 192), 0xFF000000u) << "the middle lies in the set";
  QTest::keyClick(view0(), '+');
  ASSERT_TRUE(test::pumpUntil([&] { return shows(-0.6, 0, scale / 2); }, 60000));
  // Right, then at once "-" while that picture is drawn: the half-drawn one is given up.
  QTest::keyClick(view0(), Qt::Key_Right);
  QTest::keyClick(view0(), '-');
  ASSERT_TRUE(test::pumpUntil([&] { return shows(-0.6 + 160 * scale / 2, 0, scale); }, 60000));
  QTest::keyClick(view0(), Qt::Key_Escape);
  // The message takes the start of the last line, over the help text.
  ASSERT_TRUE(test::pumpUntil([] { return line(13).rfind("(Programm Ende)", 0) == 0; })) << t_GetScreen(0, "\n");
  EXPECT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));
}
