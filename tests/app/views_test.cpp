// The graphic views: which drawing path, the picture they draw, window 0's VerticalBlank
// hand-shake, and what key and mouse releases and modifier changes leave behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/textwindows.h"
#include "events/keyboard.h"
#include "events/mouse.h"
#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "support.h"
#include "text/font.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace {
t_Window recordOf(uint8_t window) {
  t_RuntimeGuard guard;
  return t_Windows.at(window);
}

void initShownWindow(uint8_t window) {
  ASSERT_TRUE(test::runOnProgramThread([=] { t_InitWindow(window, 8, false, 64, 48, 4, 4, t_Font{}, true); }));
  ASSERT_TRUE(recordOf(window).Initialized);
  t_WindowVisible(window, true);
}

void setVerticalBlank(uint8_t window, bool value) {
  t_RuntimeGuard guard;
  t_Windows[window].VerticalBlank = value;
}

QWidget* viewWidget(uint8_t window) { return t_NativeView(window); }
}  // namespace

TEST(ViewsTest, BeforeTheMemoryTheSuperclassDraws) {
  ASSERT_FALSE(t_MemoryReady.load());
  for (int n = 0; n < 8; ++n) {
    EXPECT_TRUE(viewAcceptsFirstResponder(n));
    EXPECT_FALSE(viewWantsUpdateLayer(n)) << n;
    EXPECT_EQ(viewUpdateLayer(n), nullptr) << n;
    bool superclassDraws = false;
    EXPECT_EQ(viewDrawRect(n, superclassDraws), nullptr) << n;
    EXPECT_TRUE(superclassDraws) << n;
  }
  // Painting the real view draws nothing of the runtime and changes nothing.
  viewWidget(0)->repaint();
  EXPECT_TRUE(t_Windows.empty());
}

TEST(ViewsTest, QuickUpdateChoosesTheLayerPath) {
  initShownWindow(1);
  ASSERT_TRUE(recordOf(1).QuickUpdate);
  EXPECT_TRUE(viewWantsUpdateLayer(1));
  EXPECT_FALSE(viewWantsUpdateLayer(2));  // not initialised
  {
    t_RuntimeGuard guard;
    t_Windows[1].QuickUpdate = false;
  }
  EXPECT_FALSE(viewWantsUpdateLayer(1));
  bool superclassDraws = true;
  const t_ImageRef picture = viewDrawRect(1, superclassDraws);
  EXPECT_FALSE(superclassDraws);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 64);
  EXPECT_EQ(picture->Height, 48);
  const t_ImageRef layer = viewUpdateLayer(1);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Pixels, picture->Pixels);
}

TEST(ViewsTest, AMissingPictureDrawsNothing) {
  initShownWindow(0);
  bool superclassDraws = true;
  // Window 3 exists in the table but is not initialised: no picture, and not the superclass.
  EXPECT_EQ(viewDrawRect(3, superclassDraws), nullptr);
  EXPECT_FALSE(superclassDraws);
  EXPECT_EQ(viewUpdateLayer(3), nullptr);
}

TEST(ViewsTest, ViewZeroRaisesVerticalBlankAgainAfterEachDrawing) {
  initShownWindow(0);
  initShownWindow(1);
  for (bool layer : {false, true}) {
    SCOPED_TRACE(layer);
    setVerticalBlank(0, false);
    setVerticalBlank(1, false);
    bool superclassDraws = false;
    const t_ImageRef picture = layer ? viewUpdateLayer(0) : viewDrawRect(0, superclassDraws);
    EXPECT_NE(picture, nullptr);
    EXPECT_TRUE(recordOf(0).VerticalBlank);
    if (layer)
      viewUpdateLayer(1);
    else
      viewDrawRect(1, superclassDraws);
    EXPECT_FALSE(recordOf(1).VerticalBlank);  // the other views leave it alone
  }
  // Also when the picture is missing: window 0 hidden.
  t_WindowVisible(12, true);
  t_WindowVisible(0, false);
  setVerticalBlank(0, false);
  bool superclassDraws = false;
  EXPECT_EQ(viewDrawRect(0, superclassDraws), nullptr);
  EXPECT_TRUE(recordOf(0).VerticalBlank);
}

TEST(ViewsTest, PaintingTheRealViewRunsTheHandShake) {
  initShownWindow(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewWidget(0)->window()));
  setVerticalBlank(0, false);
  viewWidget(0)->repaint();
  EXPECT_TRUE(recordOf(0).VerticalBlank);
}

TEST(ViewsTest, KeyReleaseClearsKeyPressed) {
  QWidget* view = viewWidget(2);
  t_KeyPressed = true;
  QTest::keyRelease(view, Qt::Key_A);
  EXPECT_FALSE(t_KeyPressed.load());
  t_KeyPressed = true;
  viewKeyUp(5);
  EXPECT_FALSE(t_KeyPressed.load());
}

TEST(ViewsTest, ReleasingEitherMouseButtonClearsBothFlags) {
  QWidget* view = viewWidget(0);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    t_MouseLeftPressed = true;
    t_MouseRightPressed = true;
    QTest::mouseRelease(view, button, {}, QPoint(5, 5));
    EXPECT_FALSE(t_MouseLeftPressed.load()) << button;
    EXPECT_FALSE(t_MouseRightPressed.load()) << button;
  }
  t_MouseLeftPressed = true;
  t_MouseRightPressed = true;
  viewMouseUp(7);
  EXPECT_FALSE(t_MouseLeftPressed.load());
  EXPECT_FALSE(t_MouseRightPressed.load());
}

TEST(ViewsTest, FlagsChangedSetsTheModifierFlags) {
  t_KeyInput shift;
  shift.ModifierFlags = uint64_t{1} << 17;
  viewFlagsChanged(shift);
  EXPECT_TRUE(t_ShiftPressed.load());
  EXPECT_FALSE(t_ControlPressed.load());
  t_KeyInput control;
  control.ModifierFlags = uint64_t{1} << 18;
  viewFlagsChanged(control);
  EXPECT_FALSE(t_ShiftPressed.load());
  EXPECT_TRUE(t_ControlPressed.load());
  // A real Shift press on any view reaches the same handler. As from X11, each event carries the
  // state before it; Qt reports a modifier key's own bit changed.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(viewWidget(4), &press);
  EXPECT_TRUE(t_ShiftPressed.load());
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(viewWidget(4), &release);
  EXPECT_FALSE(t_ShiftPressed.load());
}
