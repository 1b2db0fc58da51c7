// The text windows' boxes on every screen layout: all four edge lines of a text view are on the
// screen, at a fractional device pixel ratio too (where the viewport's rounded edge covered the
// right one).
#include <QImage>
#include <QPixmap>

#include "screens_fixture.h"

namespace {
// The darkest pixel of the row within the columns [from, to).
int darkest(const QImage& image, int y, int from, int to) {
  int least = 256;
  for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
    least = std::min(least, qGray(image.pixel(x, y)));
  return least;
}
int darkestInColumn(const QImage& image, int x, int from, int to) {
  int least = 256;
  for (int y = std::max(0, from); y < std::min(image.height(), to); ++y)
    least = std::min(least, qGray(image.pixel(x, y)));
  return least;
}
}  // namespace

TEST(TextBoxEdges, EveryEdgeLineOfTheTextViewsIsDrawn) {
  screentest::prepare();
  const AppDelegate& d = t_AppDelegate();
  for (const auto& [n, view] : {std::pair<uint8_t, QWidget*>{8, d.PasteboardScrollView},
                                std::pair<uint8_t, QWidget*>{9, d.VirtualPrinterScrollView},
                                std::pair<uint8_t, QWidget*>{10, d.SystemConsoleScrollView}}) {
    SCOPED_TRACE("window " + std::to_string(n));
    NativeWindow* window = t_NativeWindow(n);
    t_WindowFront(n);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Widths odd and even: at 1.5 only an even one lost its line.
    for (int width : {640, 641, 520}) {
      SCOPED_TRACE(width);
      window->resize(width, 420);
      test::pump(50);
      const QPixmap shot = window->grab();
      const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
      const double ratio = shot.devicePixelRatio();
      // The view's box in device pixels of the grab.
      const QRect box(view->mapTo(window, QPoint(0, 0)), view->size());
      const int left = int(std::floor(box.left() * ratio)), right = int(std::ceil((box.right() + 1) * ratio)) - 1;
      const int top = int(std::floor(box.top() * ratio)), bottom = int(std::ceil((box.bottom() + 1) * ratio)) - 1;
      const int midY = (top + bottom) / 2, midX = (left + right) / 2;
      // The inside is white, the area around is lighter than the line: the line is the darkest.
      const int line = darkest(image, midY, left, left + 2);
      EXPECT_LT(line, 220) << "no left edge line";
      EXPECT_LE(darkest(image, midY, right - 2, right + 1), line + 8) << "no right edge line";
      EXPECT_LE(darkestInColumn(image, midX, top, top + 2), line + 8) << "no top edge line";
      EXPECT_LE(darkestInColumn(image, midX, bottom - 2, bottom + 1), line + 8) << "no bottom edge line";
    }
    window->resize(n == 8 ? 520 : 640, (n == 8 ? 320 : 420) + platform::qt::menuBarHeight());
    t_WindowVisible(n, false);
  }
}
