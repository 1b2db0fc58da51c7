// Waiting for input: t_WaitEvent sleeps until a real key, click or menu choice reaches the
// program, or its time runs out; events between two waits are not missed; the runtime lock is
// free meanwhile; t_GetKey waits the same way for a key typed on a German layout.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>

#include "fixture.h"
#include "kolvane/input.h"
#include "kolvane/pixels.h"

using namespace eventtest;

namespace {
// Runs body on the program thread while the main thread, after `ms`, does `then`.
bool whileWaiting(int ms, const std::function<void()>& then, const std::function<void()>& body) {
  QObject owner;
  QTimer::singleShot(ms, &owner, then);
  return test::runOnProgramThread(body);
}

void typeKey(char c) { QTest::keyClick(view(0), c); }

QAction* menuItem(int tag) {
  for (QMenu* menu : platform::qt::g_menus)
    for (QAction* a : menu->actions())
      if (a->data().toInt() == tag) return a;
  return nullptr;
}
}  // namespace

TEST(Wait, AKeyTypedIntoTheViewWakesIt) {
  initWindowZero();
  bool came = false;
  int64_t key = -1;
  ASSERT_TRUE(whileWaiting(
      100, [] { typeKey('x'); },
      [&] {
        came = t_WaitEvent(-1);
        key = t_ReadEvent();
      }));
  EXPECT_TRUE(came);
  EXPECT_EQ(key, 'x');
}

TEST(Wait, ItTimesOutWithoutAnEvent) {
  initWindowZero();
  bool now = true, later = true;
  std::chrono::steady_clock::duration waited{};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    now = t_WaitEvent(0);
    const auto start = std::chrono::steady_clock::now();
    later = t_WaitEvent(60);
    waited = std::chrono::steady_clock::now() - start;
  }));
  EXPECT_FALSE(now);
  EXPECT_FALSE(later);
  EXPECT_GE(waited, std::chrono::milliseconds(60));
}

TEST(Wait, AClickAndAMenuChoiceWakeItToo) {
  initWindowZero();
  QAction* copyText = menuItem(111);
  ASSERT_NE(copyText, nullptr);
  bool click = false, menu = false;
  ASSERT_TRUE(whileWaiting(
      100, [] { QTest::mouseClick(view(0), Qt::LeftButton, {}, QPoint(40, 50)); }, [&] { click = t_WaitEvent(-1); }));
  ASSERT_TRUE(whileWaiting(
      100, [&] { copyText->trigger(); }, [&] { menu = t_WaitEvent(-1); }));
  EXPECT_TRUE(click);
  EXPECT_TRUE(menu);
  EXPECT_EQ(takeMouseEvents().size(), 1u);
}

// An event that comes while the program handles the last one is not missed: the next wait
// returns at once. One that stays in its queue unread wakes no second wait.
TEST(Wait, EventsBetweenTwoWaitsCountAndOnlyOnce) {
  initWindowZero();
  bool first = true, between = false, again = true;
  ASSERT_TRUE(test::runOnProgramThread([&] {
    first = t_WaitEvent(0);
    t_PostText("a");
    between = t_WaitEvent(-1);
    again = t_WaitEvent(30);
  }));
  EXPECT_FALSE(first);
  EXPECT_TRUE(between);
  EXPECT_FALSE(again);
  EXPECT_EQ(takeKeyEvents().size(), 1u);
}

// A key queued before a thread's first wait counts as come.
TEST(Wait, AKeyQueuedBeforeTheFirstWaitCounts) {
  initWindowZero();
  typeKey('q');
  bool came = false;
  ASSERT_TRUE(test::runOnProgramThread([&] { came = t_WaitEvent(-1); }));
  EXPECT_TRUE(came);
}

TEST(Wait, TheLongestAndNegativeTimesWaitUntilAKey) {
  initWindowZero();
  for (int64_t ms : {INT64_MAX, INT64_MIN, int64_t(-1), int64_t(1) << 40}) {
    bool came = false;
    ASSERT_TRUE(whileWaiting(
        50, [] { typeKey('k'); }, [&] { came = t_WaitEvent(ms); }))
        << ms;
    EXPECT_TRUE(came) << ms;
    takeKeyEvents();
  }
}

// A program that waits while it holds the runtime lock gives it back meanwhile: the main thread
// reads a pixel (which takes the lock) before it types the key.
TEST(Wait, TheRuntimeLockIsFreeWhileItWaits) {
  initWindowZero();
  std::atomic<bool> read{false};
  bool came = false;
  ASSERT_TRUE(whileWaiting(
      100,
      [&] {
        t_GetPixel(0, 0, 0);
        read = true;
        typeKey('z');
      },
      [&] {
        t_RuntimeGuard guard;
        came = t_WaitEvent(-1);
        EXPECT_TRUE(t_RuntimeHeldByMe());
      }));
  EXPECT_TRUE(read.load());
  EXPECT_TRUE(came);
}

// t_GetKey sleeps until the key comes, here an "ä" of a German keyboard.
TEST(Wait, GetKeyWaitsForAGermanKey) {
  initWindowZero();
  std::string key;
  ASSERT_TRUE(whileWaiting(
      100, [] { QTest::sendKeyEvent(QTest::Click, view(0), Qt::Key_Adiaeresis, QString("ä"), {}); },
      [&] { key = t_GetKey(0); }));
  EXPECT_EQ(key, "ä");
}
