// What the screen tests share: the screen the suite runs on (its layout comes from the offscreen
// platform's configuration file), graphic windows shown on it, reading the mouse queue.
#pragma once
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "../events/fixture.h"
#include "app/delegate.h"
#include "app/lookups.h"
#include "app/placement.h"
#include "events/event.h"
#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "platform/windows.h"
#include "support.h"
#include "text/font.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace screentest {
inline QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// At a fractional device pixel ratio the layer keeps one logical pixel more from each edge.
inline int edgeSlack() {
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  return ratio != std::round(ratio) ? 2 : 1;
}

// One side of the frame fills the area: the largest scale that fits.
inline bool fillsOneSide(const QRect& frame) {
  const QRect area = availableArea();
  return frame.width() >= area.width() - edgeSlack() || frame.height() >= area.height() - edgeSlack();
}

inline void prepare() {
  if (!toolsready) initzebtools();
  t_TitleBarHeight = platform::qt::menuBarHeight();  // as the launch measures it
}

// The decoration is known once the window is shown and the layer has placed it again.
inline void showAndSettle(uint8_t window) {
  t_WindowFront(window);
  NativeWindow* w = t_NativeWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  test::pump(150);
}

// The demonstration program's window: 80 x 25 cells of 16 x 32 and a 16-point border, centred.
inline void showGameWindow() {
  prepare();
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
  t_WindowCenter(0);
  showAndSettle(0);
}

// A graphics-only window of 8-bit greys, one byte a pixel.
inline void showGreyWindow(uint8_t window, int64_t width, int64_t height, int64_t border) {
  prepare();
  t_InitWindow(window, 8, false, width, height, border, border, t_Font{}, true);
  showAndSettle(window);
}

inline void setGrey(uint8_t window, int64_t x, int64_t y, uint8_t value) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows[window];
  t_Memory[static_cast<std::size_t>(w.MemoryStart + y * w.Width + x)] = value;
}

using eventtest::takeMouseEvents;

// The user drags the window's edge: the window manager gives the window a new size.
inline void userResize(NativeWindow* w, int width, int height) {
  w->resize(width, height);
  test::pump(350);  // the layer snaps to the kept aspect once the resize has settled
}

inline double displayScale(uint8_t window) {
  NativeView* view = t_NativeView(window);
  return view->width() / platform::viewFrame(view).width;
}
}  // namespace screentest
