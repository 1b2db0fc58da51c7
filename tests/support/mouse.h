// Real mouse events at floating-point positions, as a window system at a fractional scale delivers
// them: through Qt's window-system entry, to whatever widget lies under the point.
#pragma once
#include <QPointF>
#include <QWidget>

namespace test {
// at: in widget's own coordinates (logical pixels).
void mousePressAt(QWidget* widget, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
void mouseReleaseAt(QWidget* widget, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
void mouseClickAt(QWidget* widget, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
}  // namespace test
