// The frame of a text window's text view, drawn above its viewport. At a fractional device
// pixel ratio Qt rounds each widget's place and size to device pixels on its own: the viewport,
// one logical pixel inside the frame, then covers the device pixel where the frame's right or
// bottom line was drawn (at 1.5 and an even width, logical 599 is device 898.5), and a line at a
// half pixel's top or left edge falls outside the widget. There the lines are drawn on the first
// and last device pixels the widget really has, in the colours the style gives its frame.
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "platform/qt/native.h"

namespace {
class FrameEdge : public QWidget {
 public:
  explicit FrameEdge(NativeScrollView* view) : QWidget(view), view_(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    if (ratio == std::round(ratio) || width() < 3 || height() < 3) {
      view_->paintFrame(&painter);
      return;
    }
    // The style's frame at ratio 1 tells the colour of each side.
    QImage styled(size(), QImage::Format_ARGB32_Premultiplied);
    styled.fill(Qt::transparent);
    {
      QPainter sample(&styled);
      view_->paintFrame(&sample);
    }
    const QColor leftColour = styled.pixelColor(0, height() / 2),
                 rightColour = styled.pixelColor(width() - 1, height() / 2);
    const QColor topColour = styled.pixelColor(width() / 2, 0),
                 bottomColour = styled.pixelColor(width() / 2, height() - 1);
    // The widget's device pixels in its window (Qt rounds each edge); back in logical units here.
    const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    const double x0 = std::round(origin.x()), y0 = std::round(origin.y());
    const double x1 = std::round(origin.x() + width() * ratio) - 1, y1 = std::round(origin.y() + height() * ratio) - 1;
    auto logicalX = [&](double device) { return (device - origin.x()) / ratio; };
    auto logicalY = [&](double device) { return (device - origin.y()) / ratio; };
    const double pixel = 1 / ratio;
    const double top = logicalY(y0), bottom = logicalY(y1 + 1), left = logicalX(x0), right = logicalX(x1 + 1);
    painter.fillRect(QRectF(left, top, right - left, pixel), topColour);
    painter.fillRect(QRectF(left, logicalY(y1), right - left, pixel), bottomColour);
    painter.fillRect(QRectF(left, top, pixel, bottom - top), leftColour);
    painter.fillRect(QRectF(logicalX(x1), top, pixel, bottom - top), rightColour);
  }

 private:
  NativeScrollView* view_;
};
}  // namespace

NativeScrollView::NativeScrollView(QWidget* parent) : QPlainTextEdit(parent), edge(new FrameEdge(this)) {}

void NativeScrollView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  edge->setGeometry(rect());
  edge->raise();
}
