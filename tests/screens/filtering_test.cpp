// The picture's filtering, read back from the shown view in device pixels: a one-pixel white
// column is exactly k device pixels wide at whole factors k, as bright as k columns between
// them (never one narrower and one wider), and never lost when shrunk.
#include <QBackingStore>

#include "screens_fixture.h"
#include "video/tracking.h"

using namespace screentest;

namespace {
struct Row {
  double brightness = 0;  // white columns' worth of light
  int pure = 0;           // device pixels fully white
  int grey = 0;           // neither black nor white
};

Row readRow(NativeView* view, int y) {
  const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Row row;
  for (int x = 0; x < shown.width(); ++x) {
    const int v = qGreen(shown.pixel(x, y));
    row.brightness += v / 255.0;
    row.pure += v == 255;
    row.grey += v > 0 && v < 255;
  }
  return row;
}
}  // namespace

TEST(PictureFiltering, EveryPicturePixelKeepsItsWidth) {
  showGreyWindow(3, 64, 32, 4);
  NativeWindow* w = t_NativeWindow(3);
  NativeView* view = t_NativeView(3);
  const int th = static_cast<int>(t_TitleBarHeight);
  const double ratio = view->devicePixelRatioF();
  for (double f : {1.0, 2.0, 3.0, 1.5, 2.5, 0.75, 0.5}) {
    userResize(w, static_cast<int>(72 * f), th + static_cast<int>(40 * f));
    ASSERT_EQ(displayScale(3), f);
    const double k = f * ratio;  // device pixels per picture pixel
    const bool whole = k >= 1 && k == std::round(k);
    for (int column = 0; column < 64; column += 5) {
      SCOPED_TRACE(testing::Message() << "scale " << f << ", ratio " << ratio << ", column " << column);
      for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y) setGrey(3, x, y, x == column ? 255 : 0);
      const Row row = readRow(view, static_cast<int>(8 * k));
      if (whole) {
        EXPECT_EQ(row.pure, static_cast<int>(k));  // crisp: nearest pixel
        EXPECT_EQ(row.grey, 0);
      } else if (k > 1) {
        EXPECT_NEAR(row.brightness, k, 0.2);  // as wide as every other column
      } else {
        EXPECT_GT(row.brightness, 0.3);  // smooth: shrunk, not dropped
        EXPECT_LT(row.brightness, 1.05);
      }
    }
  }
}

// Between whole factors only the changed rows are worked out again: a drawing after a few rows
// changed equals one made afresh.
TEST(PictureFiltering, ChangedRowsShowAsIfDrawnAfresh) {
  showGreyWindow(4, 96, 64, 4);
  NativeWindow* w = t_NativeWindow(4);
  NativeView* view = t_NativeView(4);
  const int th = static_cast<int>(t_TitleBarHeight);
  userResize(w, 104 * 3 / 2, th + 72 * 3 / 2);
  ASSERT_EQ(displayScale(4), 1.5);
  for (int x = 0; x < 96; ++x)
    for (int y = 0; y < 64; ++y) setGrey(4, x, y, static_cast<uint8_t>((x * 7 + y * 13) & 255));
  view->grab();
  for (int x = 10; x < 60; ++x)
    for (int y : {0, 17, 18, 63}) setGrey(4, x, y, 255);
  const QImage changed = view->grab().toImage();
  // A size change draws everything anew.
  userResize(w, 104 * 2, th + 72 * 2);
  userResize(w, 104 * 3 / 2, th + 72 * 3 / 2);
  ASSERT_EQ(displayScale(4), 1.5);
  const QImage afresh = view->grab().toImage();
  ASSERT_EQ(changed.size(), afresh.size());
  EXPECT_TRUE(changed == afresh);
  // And the change shows: the rows differ from the earlier picture.
  for (int x = 10; x < 60; ++x) setGrey(4, x, 17, 0);
  EXPECT_FALSE(view->grab().toImage() == afresh);
}

namespace {
// What the screen shows of the view: its part of the window's backing store, as the last
// repaint left it.
QImage shownOnScreen(NativeView* view) {
  QWidget* top = view->QWidget::window();
  const auto* store = dynamic_cast<const QImage*>(top->backingStore()->paintDevice());
  if (!store) return QImage();
  const double ratio = store->devicePixelRatio();
  const QPoint at = view->mapTo(top, QPoint(0, 0));
  const QRect device(int(std::lround(at.x() * ratio)), int(std::lround(at.y() * ratio)),
                     int(std::lround(view->width() * ratio)), int(std::lround(view->height() * ratio)));
  return store->copy(device).convertToFormat(QImage::Format_RGB32);
}
}  // namespace

// The refresh repaints only what shows the changed pixels, mapped through the display scale:
// after single pixels changed at the edges, at odd places and in the middle, what the screen
// shows equals the whole view drawn afresh, crisp or smooth, enlarged or shrunk, at every
// device pixel ratio.
TEST(PictureFiltering, NarrowChangesShowAsIfDrawnAfresh) {
  prepare();
  t_InitWindow(5, 8, true, 96, 64, 4, 4, t_Font{}, true);
  showAndSettle(5);
  NativeWindow* w = t_NativeWindow(5);
  NativeView* view = t_NativeView(5);
  const int th = static_cast<int>(t_TitleBarHeight);
  for (int x = 0; x < 96; ++x)
    for (int y = 0; y < 64; ++y) setGrey(5, x, y, static_cast<uint8_t>((x * 7 + y * 13) & 255));
  const struct {
    int x, y;
  } cases[] = {{0, 0}, {95, 0}, {1, 5}, {47, 31}, {95, 63}, {0, 63}, {33, 17}, {94, 40}, {2, 62}};
  for (double f : {1.5, 0.75, 2.0, 1.25}) {
    userResize(w, static_cast<int>(104 * f), th + static_cast<int>(72 * f));
    ASSERT_EQ(displayScale(5), f);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "scale " << f << ", pixel " << c.x << ", " << c.y);
      const QImage before = shownOnScreen(view);
      setGrey(5, c.x, c.y, static_cast<uint8_t>(255 - ((c.x * 7 + c.y * 13 + int(f * 4)) & 255)));
      // Every new grey differs from the pixel's last: the screen changes once the refresh drew.
      test::pumpUntil([&] { return shownOnScreen(view) != before; }, 10000);
      const QImage shown = shownOnScreen(view);
      ASSERT_FALSE(shown.isNull());
      t_ForgetPicture(5);  // the whole picture converted anew from the memory, and all of it drawn
      view->repaint();
      const QImage afresh = shownOnScreen(view);
      ASSERT_EQ(shown.size(), afresh.size());
      EXPECT_TRUE(shown == afresh);
    }
  }
}
