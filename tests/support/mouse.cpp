/*
 * Turns a point in a widget into a mouse event on its top-level window, with local and global
 * positions worked out from the same point. Press, release and click all go through send, which
 * shares one running timestamp between them.
 */
#include "mouse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace test {
namespace {
int g_timestamp = 100000;

void send(QWidget* widget, QPointF at, QEvent::Type type, Qt::MouseButtons state, Qt::MouseButton button,
          Qt::KeyboardModifiers modifiers) {
  QWidget* top = widget->window();
  QWindow* handle = top->windowHandle();
  if (!handle || !top->isVisible()) {
    // A hidden window has no window-system path: straight to the widget.
    QMouseEvent event(type, at, widget->mapTo(top, at), widget->mapToGlobal(at), button, state, modifiers);
    QCoreApplication::sendEvent(widget, &event);
    return;
  }
  const QPointF local = widget->mapTo(top, at);
  const QPointF global = widget->mapToGlobal(at);
  // Far enough apart that two clicks never make a double click.
  g_timestamp += 1000;
  qt_handleMouseEvent(handle, local, global, state, button, type, modifiers, g_timestamp);
  // Pending events are handled before returning, so a click's press has been worked through before
  // its release is sent.
  QCoreApplication::processEvents();
}
}  // namespace

void mousePressAt(QWidget* widget, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  send(widget, at, QEvent::MouseButtonPress, button, button, modifiers);
}

void mouseReleaseAt(QWidget* widget, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // The state holds the buttons still down after the event: the button itself for a press, none
  // for a release.
  send(widget, at, QEvent::MouseButtonRelease, Qt::NoButton, button, modifiers);
}

void mouseClickAt(QWidget* widget, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  mousePressAt(widget, at, button, modifiers);
  mouseReleaseAt(widget, at, button, modifiers);
}
}  // namespace test
