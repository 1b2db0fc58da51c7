// Windows in screen coordinates (origin bottom-left of the primary screen, y up): frame, style,
// ordering, background. A window's frame is its client geometry, menu bar included. Every
// placement keeps the window with its decoration inside its screen's available area; a graphic
// window too large for that area is shown at a smaller display scale, and the user zooms it by
// resizing or shows it full screen.
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <climits>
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

// Truncated toward zero and held within Qt's largest widget size either side of 0: a program may
// pass any 64-bit position or size, and Qt's rectangles add them up in int.
constexpr int kLargest = QWIDGETSIZE_MAX;
int whole(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, double(-kLargest), double(kLargest))));
}
int whole(long long v) { return static_cast<int>(std::clamp(v, -1LL * kLargest, 1LL * kLargest)); }

bool anyWindowVisible(const NativeWindow* except = nullptr) {
  for (NativeWindow* w : g_windows)
    if (w && w != except && w->isVisible()) return true;
  return false;
}

constexpr double kSmallestScale = 0.1;

// The room a window may take on its screen. On Wayland availableGeometry() is the whole output
// and knows no panel, and Qt 6.4 passes on no xdg-shell configure bounds: the room is the output
// less what common panels take (a 32-pixel top bar, a bottom panel of up to 64 together with it).
QRect roomOn(const QScreen* screen) {
  const QRect available = screen->availableGeometry();
  static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  if (!wayland || available != screen->geometry()) return available;
  return available.marginsRemoved(QMargins(32, 32, 32, 32));
}
// The last decoration the window manager gave a titled window: the guess for windows not yet shown.
QMargins g_decoration;

QMargins decorationOf(const NativeWindow* window) {
  if (window->styleMask == 0) return {};
  QWindow* handle = window->windowHandle();
  QMargins known = window->isVisible() && handle ? handle->frameMargins() : QMargins();
  if (known.isNull()) known = g_decoration;
  // At a fractional scale Qt rounds the decoration to whole logical pixels, so allow one more.
  const double ratio = handle ? handle->devicePixelRatio() : window->devicePixelRatioF();
  if (ratio != std::round(ratio) && !known.isNull())
    known += QMargins(known.left() > 0, known.top() > 0, known.right() > 0, known.bottom() > 0);
  return known;
}

// The screen that holds most of the rectangle; none when it lies on no screen.
QScreen* screenHolding(const QRect& rect) {
  QScreen* best = nullptr;
  long long bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    QRect common = screen->geometry().intersected(rect);
    long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = screen;
    }
  }
  return best;
}

// Where a placement belongs: the screen holding the rectangle, else the window's own.
QScreen* screenFor(const NativeWindow* window, const QRect& rect) {
  QScreen* best = screenHolding(rect);
  if (!best) best = window->screen();
  return best ? best : QGuiApplication::primaryScreen();
}

// One axis of a placement: the outer extent inside the area, or at its start when too large.
int clampAxis(int position, int size, int before, int after, int start, int length) {
  const int outer = size + before + after;
  if (outer >= length) return start + before;
  return std::clamp(position, start + before, start + length - outer + before);
}

QRect insideArea(const QRect& client, const QMargins& decoration, const QRect& area) {
  return QRect(clampAxis(client.x(), client.width(), decoration.left(), decoration.right(), area.x(), area.width()),
               clampAxis(client.y(), client.height(), decoration.top(), decoration.bottom(), area.y(), area.height()),
               client.width(), client.height());
}

// The largest display scale with which the graphic window and its decoration fit the area.
double fittingScale(const NativeWindow* window, const QMargins& decoration, const QRect& area) {
  const int top = window->menuHeight();
  const double width = window->runtimeSize.width(), height = window->runtimeSize.height() - top;
  const double roomX = area.width() - decoration.left() - decoration.right();
  const double roomY = area.height() - decoration.top() - decoration.bottom() - top;
  double f = 1e9;
  if (width > 0) f = std::min(f, roomX / width);
  if (height > 0) f = std::min(f, roomY / height);
  return std::max(f, kSmallestScale);
}

// Places the window with its client top-left at topLeft: a graphic window at display scale
// 1 (fit: true) or its present one, at most the fit; then inside the available area.
void placeWindow(NativeWindow* window, QPoint topLeft, QSize size, bool fit) {
  const QMargins decoration = decorationOf(window);
  QScreen* screen = screenFor(window, QRect(topLeft, size));
  const QRect area = screen ? roomOn(screen) : QRect();
  if (window->view) {
    double most = screen ? fittingScale(window, decoration, area) : 1;
    window->scale = std::min(fit ? chosenScale(most) : window->scale, most);
    size = window->scaledSize(window->scale);
  }
  QRect target(topLeft, size);
  if (screen) target = insideArea(target, decoration, area);
  window->placedWith = decoration;
  window->setGeometry(target);
  window->layoutParts();
}

// Once shown, a window's decoration is known: a placement made without it is made again.
void keepReachable(NativeWindow* window) {
  if (!window->isVisible() || window->isFullScreen() || window->isMinimized()) return;
  QWindow* handle = window->windowHandle();
  const QMargins known = handle ? handle->frameMargins() : QMargins();
  if (window->styleMask != 0 && !known.isNull()) g_decoration = known;
  if (decorationOf(window) == window->placedWith) return;
  placeWindow(window, window->geometry().topLeft(), window->geometry().size(), false);
}

// The user resized a graphic window: the new size sets the display scale, the aspect is kept.
void zoomTo(NativeWindow* window, QSize size) {
  const int top = window->menuHeight();
  const double width = window->runtimeSize.width(), height = window->runtimeSize.height() - top;
  if (width <= 0 || height <= 0) return;
  QScreen* screen = screenFor(window, window->geometry());
  const double most = screen ? fittingScale(window, decorationOf(window), roomOn(screen)) : 1e9;
  const double f = std::min(size.width() / width, (size.height() - top) / height);
  window->scale = std::clamp(f, kSmallestScale, std::max(most, kSmallestScale));
  window->layoutParts();
  // Snap to the kept aspect once the resize has settled.
  window->zoomSettle->start();
}
}  // namespace

void placeInContent(QWidget* child, Rect frame) {
  child->setProperty(kFrameProperty, QVariant::fromValue(QRectF(frame.x, frame.y, frame.width, frame.height)));
  QWidget* area = child->parentWidget();
  int areaHeight = area ? area->height() : 0;
  double f = 1;
  QPoint offset;
  if (auto* content = dynamic_cast<ContentArea*>(area)) {
    f = content->scale;
    offset = content->offset;
  }
  const int height = whole(frame.height * f);
  child->setGeometry(whole(1LL * offset.x() + whole(frame.x * f)),
                     whole(1LL * areaHeight - offset.y() - whole(frame.y * f) - height), whole(frame.width * f),
                     height);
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

ContentArea::ContentArea(QWidget* parent) : QWidget(parent) { background = palette().color(QPalette::Window); }

void ContentArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background);
}

void ContentArea::setTransform(double newScale, QPoint newOffset) {
  if (newScale == scale && newOffset == offset) return;
  scale = newScale;
  offset = newOffset;
  resizeEvent(nullptr);
}

// Qt picks the widget under the rounded position: a press in the last half pixel of a view's
// right or bottom edge lands here, and belongs to the view.
bool ContentArea::forwardToView(QMouseEvent* event, bool anywhere) {
  // What the view leaves unaccepted comes back up here: it stops.
  if (forwarding) return true;
  for (QObject* object : children()) {
    auto* view = dynamic_cast<NativeView*>(object);
    if (!view || !view->isVisible() || (!anywhere && !QRectF(view->geometry()).contains(event->position()))) continue;
    QMouseEvent mapped(event->type(), event->position() - QPointF(view->pos()), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    pressedView = event->type() == QEvent::MouseButtonPress ? view : nullptr;
    forwarding = true;
    QCoreApplication::sendEvent(view, &mapped);
    forwarding = false;
    return true;
  }
  return false;
}

void ContentArea::mousePressEvent(QMouseEvent* event) {
  if (!forwardToView(event, false)) QWidget::mousePressEvent(event);
}

void ContentArea::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressedView || !forwardToView(event, true)) QWidget::mouseReleaseEvent(event);
}

// Children stay where they were, measured from the bottom-left corner.
void ContentArea::resizeEvent(QResizeEvent*) {
  for (QObject* object : children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child && child->property(kFrameProperty).isValid()) placeInContent(child, frameInContent(child));
  }
}

NativeWindow::NativeWindow(int number, const QString& title) : QWidget(nullptr), number(number) {
  setWindowTitle(title);
  setAttribute(Qt::WA_QuitOnClose, false);
  menuBar = makeMenuBar(this);
  content = new ContentArea(this);
  zoomSettle = new QTimer(this);
  zoomSettle->setSingleShot(true);
  zoomSettle->setInterval(200);
  QObject::connect(zoomSettle, &QTimer::timeout, this, [this] {
    if (isFullScreen() || size() == scaledSize(scale)) return;
    placeWindow(this, geometry().topLeft(), size(), false);
  });
}

int NativeWindow::menuHeight() const { return styleMask != 0 ? menuBarHeight() : 0; }

QSize NativeWindow::scaledSize(double f) const {
  if (f == 1) return runtimeSize;
  const int top = menuHeight();
  return QSize(whole(runtimeSize.width() * f), top + whole(std::max(0, runtimeSize.height() - top) * f));
}

void NativeWindow::layoutParts() {
  int top = menuHeight();
  if (styleMask != 0) {
    menuBar->setGeometry(0, 0, width(), top);
    menuBar->show();
  } else {
    menuBar->hide();
  }
  content->setGeometry(0, top, width(), std::max(0, height() - top));
  if (!view) return;
  const int areaWidth = content->width(), areaHeight = content->height();
  if (isFullScreen()) {
    // The picture as large as fits, centred on the border colour.
    const platform::Rect v = frameInContent(view);
    double f = 1;
    if (v.width > 0 && v.height > 0) f = std::min(areaWidth / v.width, areaHeight / v.height);
    content->setTransform(f, QPoint((areaWidth - whole(v.width * f)) / 2 - whole(v.x * f),
                                    (areaHeight - whole(v.height * f)) / 2 - whole(v.y * f)));
    return;
  }
  // Centred while a resize by the user has not yet settled to the kept aspect.
  const QSize shown = scaledSize(scale);
  content->setTransform(
      scale, QPoint(std::max(0, (width() - shown.width()) / 2), std::max(0, (height() - shown.height()) / 2)));
}

bool NativeWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      // The window manager tells the decoration once it has framed the window.
      QTimer::singleShot(0, this, [this] { keepReachable(this); });
      QTimer::singleShot(100, this, [this] { keepReachable(this); });
      QTimer::singleShot(500, this, [this] { keepReachable(this); });
      break;
    case QEvent::Move:
    case QEvent::WindowActivate: keepReachable(this); break;
    default: break;
  }
  return handled;
}

void NativeWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) layoutParts();
}

// Windows are never closed: the runtime decides (it hides the window).
void NativeWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  windowShouldClose(this);
}

void NativeWindow::resizeEvent(QResizeEvent*) {
  layoutParts();
  if (view && isVisible() && !isFullScreen() && size() != scaledSize(scale)) zoomTo(this, size());
  windowDidResize(this);
}

namespace platform::qt {
void toggleFullScreen() {
  NativeWindow* target = nullptr;
  QWidget* active = QApplication::activeWindow();
  for (int n = 0; n < t_GraphicWindowCount; ++n)
    if (g_windows[n] && g_windows[n] == active) target = g_windows[n];
  // From another window the item still leaves full screen.
  for (int n = 0; n < t_GraphicWindowCount && !target; ++n)
    if (g_windows[n] && g_windows[n]->isFullScreen()) target = g_windows[n];
  if (!target) return;
  if (!target->isFullScreen()) {
    target->showFullScreen();
    return;
  }
  target->showNormal();
  if (target->returnTo) {
    placeWindow(target, *target->returnTo, target->runtimeSize, true);
    target->returnTo.reset();
  }
}

void applyDisplayScale() {
  for (int n = 0; n < 8; ++n) {
    NativeWindow* window = g_windows[n];
    if (!window || !window->view || window->isFullScreen()) continue;
    placeWindow(window, window->geometry().topLeft(), window->runtimeSize, true);
    if (window->isVisible()) window->update();
  }
}
}  // namespace platform::qt

namespace platform {
Rect windowFrame(NativeWindow* window) {
  if (!window) return {};
  QRect g = window->isFullScreen() ? window->normalGeometry() : window->geometry();
  if (window->isFullScreen() && window->returnTo) g.moveTopLeft(*window->returnTo);
  // A graphic window answers in the runtime's units, whatever its display scale.
  if (window->view) g.setSize(window->runtimeSize);
  return toScreen(g);
}

std::optional<Rect> screenFrame(NativeWindow* window) {
  if (!window) return std::nullopt;
  QScreen* best = screenHolding(window->geometry());
  if (!best) return std::nullopt;
  return toScreen(best->geometry());
}

void setWindowFrame(NativeWindow* window, Rect frame) {
  if (!window) return;
  int w = std::max(0, whole(frame.width)), h = std::max(0, whole(frame.height));
  QPoint topLeft(whole(1LL * whole(frame.x) + primaryLeft()), whole(1LL * primaryBottom() - whole(frame.y) - h));
  if (window->view) window->runtimeSize = QSize(w, h);
  if (window->isFullScreen()) {
    // Full screen stays; the frame is where the window returns.
    window->returnTo = topLeft;
    window->layoutParts();
  } else {
    placeWindow(window, topLeft, QSize(w, h), true);
  }
  if (window->isVisible()) window->repaint();
}

void setWindowTitle(NativeWindow* window, const std::string& title) {
  if (window) showRuntimeTitle(window, QString::fromStdString(title));
}

std::string windowTitle(NativeWindow* window) { return window ? runtimeTitle(window).toStdString() : std::string(); }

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
  if (window->view) endRecording(window->view);  // a hidden window shows nothing to record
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
  if (!window || window->isFullScreen()) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = roomOn(screen);
  const QMargins d = decorationOf(window);
  QSize size = window->size();
  if (window->view) size = window->scaledSize(std::min(window->scale, fittingScale(window, d, area)));
  // The whole frame, decoration included, centred and a little above the middle.
  const int outerWidth = size.width() + d.left() + d.right(), outerHeight = size.height() + d.top() + d.bottom();
  QPoint topLeft(area.x() + (area.width() - outerWidth) / 2 + d.left(),
                 area.y() + (area.height() - outerHeight) / 3 + d.top());
  placeWindow(window, topLeft, window->view ? window->runtimeSize : size, false);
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
