// A click on picture pixel (x, y) gives (x, y) at every display scale and every device pixel
// ratio: the pixel's centre, its first and its last device pixel.
#include "mouse.h"
#include "screens_fixture.h"

#include <cmath>

using namespace screentest;

TEST(PictureClicks, APicturePixelGivesItsOwnCoordinates) {
  showGreyWindow(1, 160, 100, 8);
  NativeWindow* w = t_NativeWindow(1);
  NativeView* view = t_NativeView(1);
  const int th = static_cast<int>(t_TitleBarHeight);
  const double ratio = view->devicePixelRatioF();
  const int pixels[][2] = {{0, 0}, {1, 0}, {0, 1}, {37, 21}, {80, 50}, {158, 98}, {159, 99}};
  for (double f : {0.75, 1.0, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << f << ", device pixel ratio " << ratio);
    userResize(w, static_cast<int>(176 * f), th + static_cast<int>(116 * f));
    ASSERT_EQ(displayScale(1), f);
    const double s = view->width() / 160.0;  // logical pixels per picture pixel
    takeMouseEvents();
    int clicks = 0;
    for (const auto& p : pixels) {
      const double left = p[0] * s, top = p[1] * s;
      // The device pixels whose top-left corner lies in the picture pixel.
      std::vector<QPointF> points = {QPointF(left + s / 2, top + s / 2)};
      const double firstX = std::ceil(left * ratio - 1e-9) / ratio, firstY = std::ceil(top * ratio - 1e-9) / ratio;
      const double lastX = (std::ceil((left + s) * ratio - 1e-9) - 1) / ratio;
      const double lastY = (std::ceil((top + s) * ratio - 1e-9) - 1) / ratio;
      if (firstX < left + s && firstY < top + s) points.push_back(QPointF(firstX, firstY));
      if (lastX >= left && lastY >= top) points.push_back(QPointF(lastX, lastY));
      for (const QPointF& at : points) {
        test::mouseClickAt(view, at, Qt::LeftButton);
        ++clicks;
        const std::vector<t_Event> events = takeMouseEvents();
        ASSERT_EQ(events.size(), 1u) << at.x() << ", " << at.y();
        EXPECT_EQ(events[0].ClickX, p[0]) << "at " << at.x() << ", " << at.y();
        EXPECT_EQ(events[0].ClickY, p[1]) << "at " << at.x() << ", " << at.y();
        EXPECT_EQ(events[0].WindowX, 8 + p[0]);
        EXPECT_EQ(events[0].WindowY, 8 + 100 - p[1]);
      }
    }
    EXPECT_GE(clicks, 14);
  }
}
