// Display scale: a window too large for the screen is shown smaller, the user's resize zooms with
// the aspect kept, and the program's own sizes set the scale back; the runtime's units never change.
#include "screens_fixture.h"

using namespace screentest;

namespace {
void expectRuntimeUnits(uint8_t n, int64_t width, int64_t height, int64_t border) {
  const int64_t th = t_TitleBarHeight;
  EXPECT_EQ(t_WindowPos(n, 8), width);
  EXPECT_EQ(t_WindowPos(n, 9), height);
  EXPECT_EQ(t_WindowPos(n, 10), width + 2 * border);
  EXPECT_EQ(t_WindowPos(n, 12), height + 2 * border + th);
  const platform::Rect frame = platform::windowFrame(t_NativeWindow(n));
  EXPECT_EQ(frame.width, width + 2 * border);
  EXPECT_EQ(frame.height, height + 2 * border + th);
  const platform::Rect view = platform::viewFrame(t_NativeView(n));
  EXPECT_EQ(view.x, border);
  EXPECT_EQ(view.y, border);
  EXPECT_EQ(view.width, width);
  EXPECT_EQ(view.height, height);
}
}  // namespace

TEST(DisplayScale, AWindowTooLargeForTheScreenIsShownAtTheFit) {
  const QRect area = availableArea();
  const int64_t width = area.width() + 300, height = area.height() + 100;
  showGreyWindow(3, width, height, 12);
  NativeWindow* w = t_NativeWindow(3);
  EXPECT_TRUE(area.contains(w->frameGeometry()));
  EXPECT_LT(displayScale(3), 1);
  // The largest scale that fits: one side fills the area.
  EXPECT_TRUE(fillsOneSide(w->frameGeometry()));
  expectRuntimeUnits(3, width, height, 12);
  // The program's own size brings the fit back, whatever the user did.
  userResize(w, w->width() / 2, w->height() / 2);
  EXPECT_LT(displayScale(3), 0.6);
  t_WindowSize(3, -1, -1, -1, -1);
  EXPECT_TRUE(fillsOneSide(w->frameGeometry()));
  expectRuntimeUnits(3, width, height, 12);
}

TEST(DisplayScale, ResizingZoomsWithTheAspectKept) {
  showGreyWindow(1, 160, 100, 8);
  NativeWindow* w = t_NativeWindow(1);
  const int th = static_cast<int>(t_TitleBarHeight);
  ASSERT_EQ(w->size(), QSize(176, 116 + th));
  const struct {
    int width, height;  // what the user drags the window to
    double scale;       // the side that limits it
  } cases[] = {{400, 200 + th, 200 / 116.0}, {352, 400, 2.0}, {100, 300, 100 / 176.0}, {264, 174 + th, 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    userResize(w, c.width, c.height);
    EXPECT_NEAR(displayScale(1), c.scale, 1.0 / 100);
    EXPECT_LE(w->width(), c.width);
    EXPECT_LE(w->height(), c.height);
    EXPECT_NEAR(w->width(), 176 * c.scale, 1);
    EXPECT_NEAR(w->height() - th, 116 * c.scale, 1);
    EXPECT_EQ(w->menuBar->height(), th);  // the menu bar keeps its size
    expectRuntimeUnits(1, 160, 100, 8);
  }
  // Dragged beyond the screen, the window still fits it.
  userResize(w, 8000, 6000);
  EXPECT_TRUE(availableArea().contains(w->frameGeometry()));
  expectRuntimeUnits(1, 160, 100, 8);
  // The program's size sets the scale back to 1.
  ASSERT_TRUE(test::runOnProgramThread([] { t_WindowSize(1, -1, -1, -1, -1); }));
  EXPECT_EQ(w->size(), QSize(176, 116 + th));
  EXPECT_EQ(displayScale(1), 1);
  userResize(w, 352, 232 + th);
  EXPECT_EQ(displayScale(1), 2);
  t_InitWindow(1, 8, false, 160, 100, 8, 8, t_Font{}, true);
  EXPECT_EQ(displayScale(1), 1);
}
