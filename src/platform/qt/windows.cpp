// Windows in screen coordinates (origin bottom-left of the primary screen, y up): frame, style,
// ordering, background. A window's frame is its client geometry, menu bar included.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVariant>
#include <cmath>

#include "platform/entry_points.h"
#include "platform/qt/native.h"
#include "platform/windows.h"

namespace platform::qt {
namespace {
const char* const kFrameProperty = "kolvaneFrame";

// The bottom edge of the primary screen in Qt's coordinates: y = 0 of screen coordinates.
int primaryBottom() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  QRect g = screen->geometry();
  return g.y() + g.height();
}
int primaryLeft() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().x() : 0;
}

Rect toScreen(const QRect& r) {
  return Rect{double(r.x() - primaryLeft()), double(primaryBottom() - r.y() - r.height()), double(r.width()),
              double(r.height())};
}

int whole(double v) { return static_cast<int>(std::trunc(v)); }

bool anyWindowVisible(const NativeWindow* except = nullptr) {
  for (NativeWindow* w : g_windows)
    if (w && w != except && w->isVisible()) return true;
  return false;
}
}  // namespace

void placeInContent(QWidget* child, Rect frame) {
  child->setProperty(kFrameProperty, QVariant::fromValue(QRectF(frame.x, frame.y, frame.width, frame.height)));
  QWidget* area = child->parentWidget();
  int areaHeight = area ? area->height() : 0;
  child->setGeometry(whole(frame.x), areaHeight - whole(frame.y) - whole(frame.height), whole(frame.width),
                     whole(frame.height));
}

Rect frameInContent(const QWidget* child) {
  QVariant stored = child->property(kFrameProperty);
  if (stored.isValid()) {
    QRectF r = stored.toRectF();
    return Rect{r.x(), r.y(), r.width(), r.height()};
  }
  QWidget* area = child->parentWidget();
  QRect g = child->geometry();
  return Rect{double(g.x()), double((area ? area->height() : 0) - g.y() - g.height()), double(g.width()),
              double(g.height())};
}
}  // namespace platform::qt

using namespace platform::qt;

ContentArea::ContentArea(QWidget* parent) : QWidget(parent) {
  background = palette().color(QPalette::Window);
}

void ContentArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background);
}

// Children stay where they were, measured from the bottom-left corner.
void ContentArea::resizeEvent(QResizeEvent*) {
  for (QObject* object : children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child && child->property(kFrameProperty).isValid()) placeInContent(child, frameInContent(child));
  }
}

NativeWindow::NativeWindow(int number, const QString& title, bool fixedSize)
    : QWidget(nullptr), number(number), fixedSize(fixedSize) {
  setWindowTitle(title);
  setAttribute(Qt::WA_QuitOnClose, false);
  menuBar = makeMenuBar(this);
  content = new ContentArea(this);
}

void NativeWindow::layoutParts() {
  int top = 0;
  if (styleMask != 0) {
    top = menuBarHeight();
    menuBar->setGeometry(0, 0, width(), top);
    menuBar->show();
  } else {
    menuBar->hide();
  }
  content->setGeometry(0, top, width(), std::max(0, height() - top));
}

// Windows are never closed: the runtime decides (it hides the window).
void NativeWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  windowShouldClose(this);
}

void NativeWindow::resizeEvent(QResizeEvent*) {
  layoutParts();
  windowDidResize(this);
}

namespace platform {
Rect windowFrame(NativeWindow* window) {
  if (!window) return {};
  return toScreen(window->geometry());
}

std::optional<Rect> screenFrame(NativeWindow* window) {
  if (!window) return std::nullopt;
  QRect frame = window->geometry();
  QScreen* best = nullptr;
  long long bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    QRect common = screen->geometry().intersected(frame);
    long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = screen;
    }
  }
  if (!best) return std::nullopt;
  return toScreen(best->geometry());
}

void setWindowFrame(NativeWindow* window, Rect frame) {
  if (!window) return;
  int w = std::max(0, whole(frame.width)), h = std::max(0, whole(frame.height));
  QRect target(whole(frame.x) + primaryLeft(), primaryBottom() - whole(frame.y) - h, w, h);
  if (window->fixedSize) {
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  window->setGeometry(target);
  if (window->fixedSize) window->setFixedSize(w, h);
  window->layoutParts();
  if (window->isVisible()) window->repaint();
}

void setWindowTitle(NativeWindow* window, const std::string& title) {
  if (window) window->setWindowTitle(QString::fromStdString(title));
}

std::string windowTitle(NativeWindow* window) { return window ? window->windowTitle().toStdString() : std::string(); }

void setWindowStyleMask(NativeWindow* window, int mask) {
  if (!window || window->styleMask == mask) return;
  bool visible = window->isVisible();
  QRect geometry = window->geometry();
  window->styleMask = mask;
  // Changing the flags re-creates the native window and hides it: restore frame and visibility.
  window->setWindowFlag(Qt::FramelessWindowHint, mask == 0);
  window->setGeometry(geometry);
  window->layoutParts();
  if (visible) window->show();
}

int windowStyleMask(NativeWindow* window) { return window ? window->styleMask : 0; }

bool isWindowVisible(NativeWindow* window) { return window && window->isVisible(); }

void orderFront(NativeWindow* window) {
  if (!window) return;
  window->show();
  window->raise();
}

void orderOut(NativeWindow* window) {
  if (!window) return;
  // The main window carries the menu bar: the application stays reachable. Hiding the main
  // window as the last one visible leaves it shown (hiding and mapping it again at once made
  // the window manager deliver its close request over and over).
  NativeWindow* main = g_windows[12];
  if (window == main && !anyWindowVisible(main)) return;
  window->hide();
  if (main && !anyWindowVisible()) {
    main->show();
    main->raise();
  }
}

void makeKeyAndOrderFront(NativeWindow* window) {
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
  if (window->view)
    window->view->setFocus(Qt::ActiveWindowFocusReason);
  else if (QWidget* first = window->content->nextInFocusChain(); first && window->content->isAncestorOf(first))
    first->setFocus(Qt::ActiveWindowFocusReason);
}

void centerWindow(NativeWindow* window) {
  if (!window) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect g = window->geometry();
  int x = area.x() + (area.width() - g.width()) / 2;
  int y = area.y() + (area.height() - g.height()) / 3;  // a little above the middle
  window->setGeometry(x, y, g.width(), g.height());
}

void setWindowBackgroundColor(NativeWindow* window, double red, double green, double blue, double alpha) {
  if (!window) return;
  auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255); };
  window->content->background = QColor(channel(red), channel(green), channel(blue), channel(alpha));
  window->content->update();
}

NativeWindow* mainWindow() {
  QWidget* active = QApplication::activeWindow();
  for (NativeWindow* w : g_windows)
    if (w && w == active) return w;
  return nullptr;
}
}  // namespace platform
