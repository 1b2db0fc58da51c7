// Vollbild: the active graphic window full screen, its picture as large as fits and centred on
// the border colour, and back; handled by the layer, unseen by the runtime's menu model.
#include <QAction>

#include "events/menuitems.h"
#include "mouse.h"
#include "platform/menus.h"
#include "screens_fixture.h"
#include "video/area.h"

using namespace screentest;

namespace {
QAction* fullScreenItem() {
  for (QAction* a : platform::menuWithTitle("Fenster")->actions())
    if (a->text() == "Vollbild") return a;
  return nullptr;
}

size_t menuEvents() {
  std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
  return t_MenuEventQueue.size();
}
}  // namespace

TEST(FullScreen, VollbildShowsThePictureAsLargeAsFitsAndLeavesAgain) {
  showGreyWindow(2, 320, 200, 10);
  NativeWindow* w = t_NativeWindow(2);
  t_ColorBorder(2, 4);  // palette green: 0, 128, 0
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const QRect before = w->geometry();
  std::vector<int64_t> items;
  for (int64_t item : {8, 9, 10, 12, 13, 14, 20}) items.push_back(t_WindowPos(2, item));
  const size_t queued = menuEvents();

  // Ctrl+Shift+F in the window.
  QTest::keyClick(w->view, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QScreen* screen = w->screen();
  ASSERT_TRUE(test::pumpUntil([&] { return w->isFullScreen() && w->geometry() == screen->geometry(); }));
  test::pump(50);
  NativeView* view = t_NativeView(2);
  const QRect shown(view->mapTo(w->content, QPoint(0, 0)), view->size());
  const QSize area = w->content->size();
  EXPECT_TRUE(w->menuBar->isVisible());
  EXPECT_TRUE(shown.width() >= area.width() - 1 || shown.height() >= area.height() - 1);
  EXPECT_LE(shown.width(), area.width());
  EXPECT_LE(shown.height(), area.height());
  EXPECT_NEAR(shown.width() / 320.0, shown.height() / 200.0, 1.5 / 200);
  EXPECT_NEAR(shown.left(), area.width() - 1 - shown.right(), 1);
  EXPECT_NEAR(shown.top(), area.height() - 1 - shown.bottom(), 1);
  // Around the picture lies the border colour.
  const QImage content = w->content->grab().toImage();
  const QPoint corner = shown.width() >= area.width() - 1 ? QPoint(area.width() / 2, 1) : QPoint(1, area.height() / 2);
  EXPECT_EQ(QColor(content.pixel(corner * content.devicePixelRatio())), QColor(0, 128, 0));
  // The runtime's units are unchanged, and so is what it sees of clicks.
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(t_WindowPos(2, std::vector<int64_t>{8, 9, 10, 12, 13, 14, 20}[i]), items[i]);
  takeMouseEvents();
  const double s = view->width() / 320.0;
  test::mouseClickAt(view, QPointF(100.5 * s, 60.5 * s), Qt::LeftButton);
  const std::vector<t_Event> events = takeMouseEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ClickX, 100);
  EXPECT_EQ(events[0].ClickY, 60);

  // The same item leaves full screen; it never reaches the runtime's menu handler.
  QAction* item = fullScreenItem();
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(test::pumpUntil([&] { return !w->isFullScreen() && w->geometry() == before; }));
  EXPECT_EQ(displayScale(2), 1);
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(t_WindowPos(2, std::vector<int64_t>{8, 9, 10, 12, 13, 14, 20}[i]), items[i]);
  EXPECT_EQ(menuEvents(), queued);
}

TEST(FullScreen, APlacementWhileFullScreenIsWhereTheWindowReturns) {
  showGreyWindow(2, 320, 200, 10);
  NativeWindow* w = t_NativeWindow(2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  fullScreenItem()->trigger();
  ASSERT_TRUE(test::pumpUntil([&] { return w->isFullScreen(); }));
  t_WindowSize(2, 60, 70, 160, 100);
  EXPECT_TRUE(w->isFullScreen());
  EXPECT_EQ(t_WindowPos(2, 13), 60);
  EXPECT_EQ(t_WindowPos(2, 20), 70);
  EXPECT_EQ(platform::windowFrame(w).width, 180);
  fullScreenItem()->trigger();
  ASSERT_TRUE(test::pumpUntil([&] { return !w->isFullScreen(); }));
  test::pump(50);
  EXPECT_EQ(t_WindowPos(2, 13), 60);
  EXPECT_EQ(t_WindowPos(2, 20), 70);
  EXPECT_EQ(w->size(), QSize(180, 120 + static_cast<int>(t_TitleBarHeight)));
}

TEST(FullScreen, TheItemIsTheLayersAlone) {
  ASSERT_NE(fullScreenItem(), nullptr);
  EXPECT_EQ(fullScreenItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  EXPECT_EQ(t_MenuItemIndex("Fenster", "Vollbild"), -1);
  EXPECT_EQ(t_MenuItemTitle("Fenster", 65535), "Einstellungen ausblenden");
  // Deleting the runtime's last item leaves the layer's item in place.
  t_MenuItemDelete("Fenster", 65535);
  EXPECT_EQ(t_MenuItemTitle("Fenster", 65535), "Einstellungen zeigen");
  EXPECT_NE(fullScreenItem(), nullptr);
  // Without a graphic window the item does nothing.
  fullScreenItem()->trigger();
  test::pump(50);
  for (int n = 0; n < 8; ++n) EXPECT_FALSE(t_NativeWindow(n)->isFullScreen());
}
