// The Ctrl-S pause of printing, typed as real key events into window 0's view, and ended by a
// key or by a real menu item.
#include <QAction>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "../events/fixture.h"
#include "events/event.h"
#include "platform/threads.h"
#include "support.h"
#include "text/print.h"
#include "text_fixture.h"

using namespace texttest;

namespace {
QWidget* view0() { return reinterpret_cast<QWidget*>(t_NativeView(0)); }

// Ctrl+S as the keyboard sends it: the letter's key with its text and the Control modifier.
void controlS() { QTest::sendKeyEvent(QTest::Click, view0(), Qt::Key_S, QString("\x13"), Qt::ControlModifier); }
void letter(Qt::Key key, const char* text) { QTest::sendKeyEvent(QTest::Click, view0(), key, QString(text), {}); }

std::size_t queueLength() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  return t_EventQueue.size();
}

bool cursorAt(int64_t x, int64_t y) {
  const t_Window r = record(0);
  return r.TextHpos == x && r.TextVpos == y;
}
}  // namespace

// Ctrl-S typed during a listing: the next print stops at its end until another key comes; that
// key and every key before the Ctrl-S are consumed.
TEST(PrintConcurrency, ControlSPausesUntilTheNextKey) {
  initScreen();
  ASSERT_NE(view0(), nullptr);
  letter(Qt::Key_Q, "q");
  controlS();
  ASSERT_EQ(queueLength(), 2u) << "the keys did not reach the queue";
  std::atomic<bool> done{false};
  platform::startThread(
      [&] {
        t_Print(0, "abc");
        done = true;
      },
      0x100000);
  ASSERT_TRUE(test::pumpUntil([] { return cursorAt(4, 1); }));
  test::pump(100);
  EXPECT_FALSE(done.load());
  EXPECT_EQ(queueLength(), 0u);
  letter(Qt::Key_K, "k");
  ASSERT_TRUE(test::pumpUntil([&] { return done.load(); }));
  EXPECT_EQ(queueLength(), 0u);
  EXPECT_FALSE(t_EventAvailable.load());
  EXPECT_EQ(t_CurrentEvent.Value, 'k');
  EXPECT_EQ(lineText(0, 1), "abc");
}

TEST(PrintConcurrency, ControlSPauseEndsWithAMenuChoice) {
  initScreen();
  ASSERT_NE(view0(), nullptr);
  controlS();
  ASSERT_EQ(queueLength(), 1u) << "the key did not reach the queue";
  std::atomic<bool> done{false};
  std::atomic<int64_t> value{-5};
  platform::startThread(
      [&] {
        value = t_PausePrinting(19, true).Value;
        done = true;
      },
      0x100000);
  test::pump(100);
  EXPECT_FALSE(done.load());
  QAction* const showPrinter = eventtest::itemWithTag(209);
  ASSERT_NE(showPrinter, nullptr);
  showPrinter->trigger();
  ASSERT_TRUE(test::pumpUntil([&] { return done.load(); }));
  EXPECT_EQ(value.load(), 0);
}
