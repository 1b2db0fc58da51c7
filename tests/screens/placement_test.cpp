// Placement on the suite's screen: the game window and every placement keep the window with its
// decoration inside the available area; a window too large for it goes to the area's top-left.
#include "screens_fixture.h"

using namespace screentest;

TEST(ScreenPlacement, TheGameWindowIsWhollyOnTheScreen) {
  showGameWindow();
  NativeWindow* w = t_NativeWindow(0);
  const QRect area = availableArea();
  EXPECT_TRUE(area.contains(w->frameGeometry()))
      << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
      << w->frameGeometry().height();
  // Title bar, menu bar and the whole picture on the screen.
  EXPECT_TRUE(area.contains(QRect(w->menuBar->mapToGlobal(QPoint(0, 0)), w->menuBar->size())));
  NativeView* view = t_NativeView(0);
  EXPECT_TRUE(area.contains(QRect(view->mapToGlobal(QPoint(0, 0)), view->size())));
  // The runtime keeps its own units.
  const int64_t th = t_TitleBarHeight;
  EXPECT_EQ(t_WindowPos(0, 8), 1280);
  EXPECT_EQ(t_WindowPos(0, 10), 1312);
  EXPECT_EQ(t_WindowPos(0, 12), 832 + th);
  EXPECT_EQ(platform::windowFrame(w).width, 1312);
  EXPECT_EQ(platform::windowFrame(w).height, 832 + th);

  const QMargins d = w->windowHandle()->frameMargins();
  const bool fits = 1312 + d.left() + d.right() <= area.width() && 832 + th + d.top() + d.bottom() <= area.height();
  if (fits) {
    EXPECT_EQ(view->size(), QSize(1280, 800));
    return;
  }
  // Shown smaller, as large as fits: one side of the frame fills the area, the aspect is kept.
  EXPECT_LT(view->width(), 1280);
  EXPECT_TRUE(fillsOneSide(w->frameGeometry()));
  EXPECT_NEAR(view->width() / 1280.0, view->height() / 800.0, 1.5 / 800);
  EXPECT_NEAR(w->content->width() / 1312.0, w->content->height() / 832.0, 1.5 / 832);
}

TEST(ScreenPlacement, EveryPlacementKeepsTheDecorationInside) {
  prepare();
  t_InitWindow(2, 8, false, 320, 200, 10, 10, t_Font{}, true);
  for (uint8_t n : {uint8_t(2), uint8_t(9)}) showAndSettle(n);
  const QRect area = availableArea();
  const int64_t S = QGuiApplication::primaryScreen()->geometry().height();
  struct Case {
    int64_t x, y;
  } cases[] = {{-300, 100}, {5000, 100}, {100, -300}, {100, 5000}, {-5000, -5000}, {5000, 5000}, {0, S - 10}};
  for (uint8_t n : {uint8_t(2), uint8_t(9)}) {
    NativeWindow* w = t_NativeWindow(n);
    const int64_t width = n == 2 ? 320 : 500, height = n == 2 ? 200 : 300;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "window " << int(n) << " at " << c.x << ", " << c.y);
      t_WindowSize(n, c.x, c.y, width, height);
      EXPECT_TRUE(area.contains(w->frameGeometry()));
    }
    // A frame that fits stays exactly where it was asked to be.
    t_WindowSize(n, 100, 120, width, height);
    EXPECT_EQ(t_WindowPos(n, 13), 100);
    EXPECT_EQ(t_WindowPos(n, 20), 120);
  }
  // A window larger than the area goes to its top-left, decoration included.
  NativeWindow* w = t_NativeWindow(9);
  t_WindowSize(9, 300, 300, area.width() + 200, area.height() + 100);
  EXPECT_NEAR(w->frameGeometry().left(), area.left(), edgeSlack() - 1);
  EXPECT_NEAR(w->frameGeometry().top(), area.top(), edgeSlack() - 1);
  t_WindowCenter(9);
  EXPECT_NEAR(w->frameGeometry().left(), area.left(), edgeSlack() - 1);
  EXPECT_NEAR(w->frameGeometry().top(), area.top(), edgeSlack() - 1);
}

TEST(ScreenPlacement, CentringKeepsTheTitleBarOnTheScreen) {
  prepare();
  NativeWindow* w = t_NativeWindow(10);
  showAndSettle(10);
  const QRect area = availableArea();
  for (int height : {200, area.height() - 40, area.height() - 5, area.height() + 50}) {
    SCOPED_TRACE(height);
    t_WindowSize(10, 0, 0, 400, height);
    t_WindowCenter(10);
    const QRect frame = w->frameGeometry();
    EXPECT_GE(frame.top(), area.top());
    EXPECT_GE(frame.left(), area.left());
    if (frame.height() <= area.height()) {
      EXPECT_LE(frame.bottom(), area.bottom());
    }
    EXPECT_NEAR(frame.left() - area.left(), area.right() - frame.right(), 1);
  }
}
