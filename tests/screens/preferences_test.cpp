// The preferences window on every screen layout: a click on a display scale shows the graphic
// windows at that scale (at most what fits the screen), in the runtime's units unchanged.
#include <QRadioButton>

#include "screens_fixture.h"

namespace {
using screentest::displayScale;
using screentest::fillsOneSide;

// A real click on the choice's label, as a user makes it.
void choose(const char* name) {
  NativeWindow* preferences = t_NativeWindow(11);
  auto* button = preferences->findChild<QRadioButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->sizeHint().width() / 2, button->height() / 2));
  test::pump(50);
  EXPECT_TRUE(button->isChecked()) << name;
}

void showPreferences() {
  t_WindowFront(11);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t_NativeWindow(11)));
}
}  // namespace

TEST(PreferencesScale, AClickSetsTheScaleOfEveryGraphicWindow) {
  screentest::prepare();
  // A small window and one as large as the game's, on the smallest screen too large at 300 %.
  t_InitWindow(0, 24, 20, 6, 16, "MenloBold 16x32.font");
  t_InitWindow(1, 24, 80, 25, 16, "MenloBold 16x32.font");
  screentest::showAndSettle(0);
  screentest::showAndSettle(1);
  const platform::Rect frames[2] = {platform::windowFrame(t_NativeWindow(0)), platform::windowFrame(t_NativeWindow(1))};
  showPreferences();
  struct Case {
    const char* name;
    double factor;  // 0: as large as fits
  };
  for (const Case& c :
       {Case{"scale200", 2}, Case{"scale300", 3}, Case{"scaleFit", 0}, Case{"scale100", 1}, Case{"scale200", 2}}) {
    choose(c.name);
    for (uint8_t n : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(n));
      NativeWindow* w = t_NativeWindow(n);
      const double f = w->scale;
      EXPECT_NEAR(displayScale(n), f, 0.01);  // the view is shown at it
      if (c.factor == 0) {
        EXPECT_TRUE(fillsOneSide(w->frameGeometry())) << f;
      } else if (f != c.factor) {
        // Only a window too large for the area at that factor stays below it, at the fit.
        EXPECT_LT(f, c.factor);
        EXPECT_TRUE(fillsOneSide(w->frameGeometry())) << f;
      }
      EXPECT_TRUE(screentest::availableArea().contains(w->frameGeometry())) << f;
      // The runtime sees its own units at every scale.
      const platform::Rect frame = platform::windowFrame(w);
      EXPECT_EQ(frame.width, frames[n].width);
      EXPECT_EQ(frame.height, frames[n].height);
    }
  }
  // The small window fits at 200 % on every screen layout of the suite.
  EXPECT_EQ(t_NativeWindow(0)->scale, 2);
  // The choice holds for what a program does next: after the user's own zoom, the program's size
  // brings back 200 %, not 100 %.
  screentest::userResize(t_NativeWindow(0), t_NativeWindow(0)->width() / 3, t_NativeWindow(0)->height() / 3);
  EXPECT_LT(t_NativeWindow(0)->scale, 1);
  t_WindowSize(0, -1, -1, -1, -1);
  test::pump(50);
  EXPECT_EQ(t_NativeWindow(0)->scale, 2);
  EXPECT_EQ(platform::windowFrame(t_NativeWindow(0)).width, frames[0].width);
  // A window shown later gets it as well.
  t_InitWindow(2, 24, 10, 4, 16, "MenloBold 16x32.font");
  screentest::showAndSettle(2);
  EXPECT_EQ(t_NativeWindow(2)->scale, 2);
  choose("scale100");
  EXPECT_EQ(t_NativeWindow(0)->scale, 1);
  EXPECT_EQ(t_NativeWindow(2)->scale, 1);
}
