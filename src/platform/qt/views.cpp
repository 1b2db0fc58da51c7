// The graphic views: the runtime's picture scaled to the view without smoothing; keys and
// clicks handed to the runtime with the view's window number.
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/entry_points.h"
#include "platform/qt/keys.h"
#include "platform/qt/native.h"
#include "platform/windows.h"

using namespace platform::qt;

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

void NativeView::paintEvent(QPaintEvent*) {
  bool superclassDraws = false;
  t_ImageRef image = viewWantsUpdateLayer(n) ? viewUpdateLayer(n) : viewDrawRect(n, superclassDraws);
  QPainter painter(this);
  if (superclassDraws || !image || image->Width <= 0 || image->Height <= 0 ||
      image->Pixels.size() < static_cast<std::size_t>(image->Width * image->Height)) {
    // Nothing of the runtime to show: what lies beneath, the window's background.
    painter.fillRect(rect(), window->content->background);
    return;
  }
  // Wraps the runtime's buffer; image keeps it alive until the painting is done.
  QImage picture(reinterpret_cast<const uchar*>(image->Pixels.data()), static_cast<int>(image->Width),
                 static_cast<int>(image->Height), static_cast<qsizetype>(image->Width * 4), QImage::Format_RGB32);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), picture);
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
  // locationInWindow: in the content area below the menu bar, origin bottom-left, y up.
  QPointF inContent = mapTo(window->content, event->position());
  t_MouseInput mouse;
  mouse.X = inContent.x();
  mouse.Y = window->content->height() - inContent.y();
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
  if (view) placeInContent(view, frame);
}

void setViewNeedsDisplay(NativeView* view) {
  if (view) view->update();
}

void displayView(NativeView* view) {
  if (view) view->repaint();
}
}  // namespace platform
