// The example hallo run through the real launch: keys typed into its view, its screen read back.
#include <gtest/gtest.h>

#include "example_support.h"

// The example's own file; the test's launch runs its routine, so its main is set aside.
#define main hallo_main
#include "../../examples/hallo.cpp"
#undef main

using namespace example;

namespace {
const uint32_t kYellow = 0xFFFFFF00;  // palette colour 13

class HalloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    launch(Hallo);
    ASSERT_TRUE(waitForLine(3, "Name:")) << t_GetScreen(0, "\n");
    ASSERT_TRUE(test::pumpUntil(waitingForKey)) << "the input does not wait for a key";
  }
  void finish() { QTest::keyClick(view0(), Qt::Key_Return); }
  test::OutputCapture out;
};
}  // namespace

TEST_F(HalloTest, GreetsTheNameTypedInColour) {
  EXPECT_EQ(line(1), "Hallo" + std::string(28, ' ') + "Kolvane");
  EXPECT_EQ(line(2), "Wie heißt du?");
  // A German keyboard's ö, as the window system reports it.
  QTest::keyClick(view0(), 'J');
  QTest::sendKeyEvent(QTest::Click, view0(), Qt::Key_Odiaeresis, QString::fromUtf8("ö"), {});
  QTest::keyClicks(view0(), "rg");
  finish();
  ASSERT_TRUE(waitForLine(4, "Guten Tag, Jörg!")) << t_GetScreen(0, "\n");
  ASSERT_TRUE(waitForLine(12, "(Programm Ende)")) << t_GetScreen(0, "\n");
  EXPECT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));

  EXPECT_EQ(cellColour(1, 2) >> 4, 7) << "Escape G sets ink 7";
  EXPECT_EQ(cellColour(1, 4) >> 4, 13) << "Escape M sets ink 13";
  EXPECT_EQ(cellColour(12, 4) & 15, 13) << "the name is inverse";
  EXPECT_EQ(cellColour(16, 4) >> 4, 13) << "code 14 ends inverse";
  // The picture: an inverse cell's paper is the ink, a normal cell's is not.
  EXPECT_EQ(pixel(11 * 16, 3 * 32), kYellow);
  EXPECT_NE(pixel(0, 3 * 32), kYellow);
}

TEST_F(HalloTest, TheLineCanBeEditedBeforeReturn) {
  QTest::keyClicks(view0(), "Weltx");
  QTest::keyClick(view0(), Qt::Key_Backspace);
  QTest::keyClick(view0(), Qt::Key_Home);
  QTest::keyClick(view0(), 'A');
  finish();
  ASSERT_TRUE(waitForLine(4, "Guten Tag, AWelt!")) << t_GetScreen(0, "\n");
  EXPECT_EQ(line(3), "Name: AWelt");
}
