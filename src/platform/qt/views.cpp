// The graphic views: the runtime's picture scaled to the view, crisp at whole factors of device
// pixels per picture pixel and smooth otherwise; keys and clicks handed to the runtime with the
// view's window number, clicks in the runtime's units at every scale.
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QRegion>
#include <cmath>

#include "platform/entry_points.h"
#include "platform/qt/keys.h"
#include "platform/qt/native.h"
#include "platform/qt/resample.h"
#include "platform/windows.h"

#include <algorithm>
#include <cmath>

using namespace platform::qt;

namespace {
bool wholeFactor(double k) { return k >= 1 && std::abs(k - std::round(k)) < 1e-6; }

// Nearest pixel at whole factors of device pixels per picture pixel; at any other size each
// device pixel averages what it covers, so every picture pixel keeps the same width. Only the
// device pixels of the exposed part are worked out, each from the picture as it is now.
void drawPicture(QPainter& painter, const QImage& picture, const QRect& target, const QRect& exposed, double ratio) {
  const double kx = target.width() * ratio / picture.width(), ky = target.height() * ratio / picture.height();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (wholeFactor(kx) && wholeFactor(ky)) {
    painter.drawImage(target, picture);
    return;
  }
  const QSize size(int(std::lround(target.width() * ratio)), int(std::lround(target.height() * ratio)));
  const QRectF part = QRectF(exposed.intersected(target).translated(-target.topLeft()));
  const QRect device = QRect(QPoint(int(std::floor(part.left() * ratio)), int(std::floor(part.top() * ratio))),
                             QPoint(int(std::ceil((part.right()) * ratio)), int(std::ceil((part.bottom()) * ratio))))
                           .intersected(QRect(QPoint(0, 0), size));
  if (device.isEmpty()) return;
  QImage shown = resampleByArea(picture, size, device);
  shown.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(target.left() + device.left() / ratio, target.top() + device.top() / ratio), shown);
}

// The picture pixel under a position, by truncation; the hair of tolerance keeps a position on a
// pixel's edge, which floating point may put just before it, on that pixel. Qt rounds when it
// picks the widget, so a position up to half a pixel outside the view arrives too: it lies in
// the border, and the runtime reports it as before or beyond the picture.
double pictureUnit(double position, int length, double units) {
  if (length <= 0) return 0;
  return std::floor(position * units / length + 1e-7);
}
// Qt 6.4 rounds position() while it picks the widget under the pointer; the event's position
// in its window stays exact. An event made without one (its window position is its position)
// keeps position().
QPointF exactPosition(const QWidget* view, const QMouseEvent& event) {
  const QPointF exact = event.scenePosition() - view->mapTo(view->window(), QPointF(0, 0));
  const QPointF rounded = event.position();
  const bool same = std::abs(exact.x() - rounded.x()) <= 0.5 + 1e-9 && std::abs(exact.y() - rounded.y()) <= 0.5 + 1e-9;
  return same ? exact : rounded;
}
}  // namespace

NativeView::NativeView(int n, NativeWindow* window) : QWidget(window->content), n(n), window(window) {
  setFocusPolicy(Qt::StrongFocus);
  // The class name of the interface description, so that a program's own tests find the view.
  setObjectName(QStringLiteral("View%1").arg(n, 2, 10, QLatin1Char('0')));
  // The view paints every pixel itself, so Qt need not paint the content area beneath it
  // 30 times a second.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Dead keys and compose sequences arrive as text committed by Qt's input method.
  setAttribute(Qt::WA_InputMethodEnabled);
  watchPhysicalKeys();
}

void NativeView::paintEvent(QPaintEvent* event) {
  bool superclassDraws = false;
  t_ImageRef image = viewWantsUpdateLayer(n) ? viewUpdateLayer(n) : viewDrawRect(n, superclassDraws);
  if (!image && !superclassDraws && viewPictureLate(n)) {
    // The runtime is busy: the opaque view leaves its last picture in place and asks again.
    const QRegion again = event->region();
    QTimer::singleShot(16, this, [this, again] { update(again); });
    return;
  }
  QPainter painter(this);
  if (superclassDraws || !image || image->Width <= 0 || image->Height <= 0 ||
      image->Pixels.size() < static_cast<std::size_t>(image->Width * image->Height)) {
    // Nothing of the runtime to show: what lies beneath, the window's background.
    painter.fillRect(rect(), window->content->background);
    return;
  }
  pictureSize = QSize(static_cast<int>(image->Width), static_cast<int>(image->Height));
  recordShownPicture(this, *image, event->region());
  // Wraps the runtime's buffer; image keeps it alive until the painting is done.
  QImage picture(reinterpret_cast<const uchar*>(image->Pixels.data()), static_cast<int>(image->Width),
                 static_cast<int>(image->Height), static_cast<qsizetype>(image->Width * 4), QImage::Format_RGB32);
  // One rectangle at a time: under a clip of several rectangles Qt fills through its own pooled
  // threads, while a single rectangle is a plain copy on this thread.
  for (const QRect& part : event->region()) {
    painter.setClipRect(part);
    drawPicture(painter, picture, rect(), part, devicePixelRatioF());
  }
}

void NativeView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const int x11 = x11KeyCodeOf(*event);
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  notePhysicalKey(x11, event->key(), keypad);
  if (isModifierKey(event->key())) {
    viewFlagsChanged(translateKeyEvent(*event));
    return;
  }
  if (givesNoKey(x11, event->key(), keypad)) return;
  viewKeyDown(static_cast<uint8_t>(n), translateKeyEvent(*event));
}

void NativeView::keyReleaseEvent(QKeyEvent* event) {
  if (isModifierKey(event->key())) {
    event->accept();
    viewFlagsChanged(translateKeyEvent(*event));
    return;
  }
  QWidget::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) viewKeyUp(n);
}

// One key event per committed character; what is still being composed is not shown.
void NativeView::inputMethodEvent(QInputMethodEvent* event) {
  event->accept();
  for (const t_KeyInput& key : committedKeys(event->commitString(), QGuiApplication::keyboardModifiers()))
    viewKeyDown(static_cast<uint8_t>(n), key);
}

QVariant NativeView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    case Qt::ImCursorRectangle: return QRect(0, 0, 1, 1);
    default: return QWidget::inputMethodQuery(query);
  }
}

void NativeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  // locationInWindow: in the content area below the menu bar, origin bottom-left, y up, in the
  // runtime's units; the point is the picture pixel's corner toward the origin.
  const platform::Rect frame = frameInContent(this);
  const QPointF at = exactPosition(this, *event);
  t_MouseInput mouse;
  mouse.X = frame.x + pictureUnit(at.x(), width(), frame.width);
  mouse.Y = frame.y + frame.height - pictureUnit(at.y(), height(), frame.height);
  mouse.ModifierFlags = modifierBits(event->modifiers(), capsLockOn());
  mouse.PressedButtons = static_cast<uint64_t>(event->buttons().toInt());
  viewMouseDown(static_cast<uint8_t>(n), mouse, event->button() == Qt::RightButton);
}

void NativeView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  viewMouseUp(n);
}

// Tab belongs to the program, not to focus handling.
bool NativeView::focusNextPrevChild(bool) { return false; }

namespace platform {
NativeWindow* windowOfView(NativeView* view) { return view ? view->window : nullptr; }

Rect viewFrame(NativeView* view) { return view ? frameInContent(view) : Rect{}; }

void setViewFrame(NativeView* view, Rect frame) {
  if (!view) return;
  placeInContent(view, frame);
  view->window->layoutParts();  // full screen fits the picture anew
}

void setViewNeedsDisplay(NativeView* view) {
  if (view) view->update();
}

namespace {
// What of the view shows a rectangle of its picture, as the picture is drawn, a pixel more on
// each side for filtering.
QRect viewPartOf(const NativeView* view, Rect picture) {
  const QSize size = view->pictureSize;
  const double sx = double(view->width()) / size.width(), sy = double(view->height()) / size.height();
  const int x0 = int(std::floor(picture.x * sx)) - 1, y0 = int(std::floor(picture.y * sy)) - 1;
  const int x1 = int(std::ceil((picture.x + picture.width) * sx)) + 1;
  const int y1 = int(std::ceil((picture.y + picture.height) * sy)) + 1;
  return QRect(x0, y0, x1 - x0, y1 - y0) & view->rect();
}
}  // namespace

void setViewNeedsDisplayInRect(NativeView* view, Rect picture) {
  if (!view) return;
  if (view->pictureSize.isEmpty())
    view->update();
  else
    view->update(viewPartOf(view, picture));
}

void displayViewInRects(NativeView* view, const std::vector<Rect>& picture) {
  if (!view) return;
  if (view->pictureSize.isEmpty()) {
    view->repaint();
    return;
  }
  QRegion region;
  for (const Rect& r : picture) region += viewPartOf(view, r);
  view->repaint(region);
}

void displayView(NativeView* view) {
  if (view) view->repaint();
}
}  // namespace platform
