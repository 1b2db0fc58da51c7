// The real game at delay 0 under a storm of random keys sent to window 0's view at full speed:
// nothing crashes, the game goes on or ends as it should, and no key is lost.
#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "events/event.h"
#include "game/demo.h"
#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/threads.h"
#include "support.h"
#include "tools/convert.h"
#include "video/area.h"

namespace {
QWidget* view0() { return reinterpret_cast<QWidget*>(t_AppDelegate().t_View00); }

struct StormKey {
  Qt::Key key;
  std::string text;
  Qt::KeyboardModifiers mods;
  int64_t value;  // what the key handler queues for it
};

// Keys that each queue exactly one event. No digits, paste or copy: the delay field can then only
// lose characters of its preset "50", so every run stays quick.
const std::vector<StormKey>& stormKeys() {
  static const std::vector<StormKey> keys = [] {
    std::vector<StormKey> k;
    for (char c = 'a'; c <= 'z'; ++c) {
      k.push_back({Qt::Key(Qt::Key_A + (c - 'a')), std::string(1, c), {}, c});
      k.push_back(
          {Qt::Key(Qt::Key_A + (c - 'a')), std::string(1, static_cast<char>(c - 32)), Qt::ShiftModifier, c - 32});
    }
    k.insert(k.end(), {
                          {Qt::Key_Escape, "\x1b", {}, 27},
                          {Qt::Key_Escape, "\x1b", {}, 27},
                          {Qt::Key_S, "s", Qt::ControlModifier, 19},
                          {Qt::Key_S, "s", Qt::ControlModifier, 19},
                          {Qt::Key_Return, "\r", {}, 13},
                          {Qt::Key_Space, " ", {}, 32},
                          {Qt::Key_Backspace, "\x08", {}, 127},
                          {Qt::Key_Left, "", {}, 8},
                          {Qt::Key_Right, "", {}, 21},
                          {Qt::Key_Up, "", {}, 11},
                          {Qt::Key_Down, "", {}, 10},
                          {Qt::Key_Home, "", {}, 2},
                          {Qt::Key_End, "", {}, 5},
                          {Qt::Key_F1, "", {}, 129},
                          {Qt::Key_Z, "z", Qt::ControlModifier, 26},
                          {Qt::Key_A, "a", Qt::ControlModifier, 1},
                          {Qt::Key_Period, ".", {}, '.'},
                          {Qt::Key_Comma, ",", {}, ','},
                      });
    return k;
  }();
  return keys;
}

void send(const StormKey& k) {
  QTest::sendKeyEvent(QTest::Click, view0(), k.key, QString::fromStdString(k.text), k.mods);
}

std::u32string screenLine(int64_t n) {
  std::u32string all = utf8toscalars(t_GetScreen(0, ""));
  if (all.size() < static_cast<size_t>(n * 80)) return {};
  std::u32string s = all.substr((n - 1) * 80, 80);
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

::testing::AssertionResult waitForLine(int64_t n, const std::string& text, int timeoutMs = 20000) {
  const std::u32string want = utf8toscalars(text);
  if (test::pumpUntil([&] { return screenLine(n) == want; }, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "line " << n << " shows \"" << scalarstoutf8(screenLine(n)) << "\"";
}

// The queued values must be the newest of the values sent, in order: keys leave only from the
// front (taken by the program, or all at once by the print pause), and none goes missing.
// Returns how many of the sent keys have left the queue, or -1 when the queue is no such run.
// With whole false only the two ends are compared (the whole run is checked now and then).
int64_t consumedSoFar(const std::vector<int64_t>& sent, bool whole = true) {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  const std::size_t queued = t_EventQueue.size();
  if (queued > sent.size()) return -1;
  const std::size_t first = sent.size() - queued;
  auto same = [&](std::size_t i) {
    const t_Event& e = t_EventQueue[i];
    return e.Kind == 1 && e.Window == 0 && e.Value == sent[first + i];
  };
  if (whole) {
    for (std::size_t i = 0; i < queued; ++i)
      if (!same(i)) return -1;
  } else if (queued > 0 && (!same(0) || !same(queued - 1))) {
    return -1;
  }
  return static_cast<int64_t>(first);
}

bool quitLineWritten(const test::OutputCapture& out) {
  return out.text().find("t_QuitProgram: Quitting current thread") != std::string::npos;
}
}  // namespace

struct StormResult {
  int64_t consumed = 0;
  std::size_t queued = 0;
  int escapes = 0, pauses = 0;
};

class KeyStormConcurrency : public ::testing::Test {
 protected:
  // Starts the game and gives the first run a delay of 0 (the preset deleted, then Return).
  void SetUp() override {
    t_ProgramMainRoutine = DemoMain;
    platform::finishLaunching();
    ASSERT_TRUE(waitForLine(3, "Verzögerung in ms: 50")) << "no delay prompt";
    const StormKey backspace{Qt::Key_Backspace, "\x08", {}, 127}, enter{Qt::Key_Return, "\r", {}, 13};
    for (const StormKey* k : {&backspace, &backspace, &enter}) {
      send(*k);
      sent.push_back(k->value);
    }
    // The run at delay 0 may be over before a busy machine looks: the question shows it ran.
    ASSERT_TRUE(test::pumpUntil(
        [] {
          const std::u32string shown = screenLine(3);
          return shown == utf8toscalars("Drücken Sie [Esc] um die Vorführung zu beenden.") ||
                 shown == utf8toscalars("Wollen Sie noch einmal zuschauen (J/N) ?");
        },
        20000))
        << "line 3 shows \"" << scalarstoutf8(screenLine(3)) << "\"";
  }

  // Sends 10,000 keys drawn from keys at full speed, checking after each that the queue holds
  // the newest keys sent, in order; then lets the program work until it has taken enough keys
  // or has ended (however long that takes on a slow machine).
  void storm(const std::vector<StormKey>& keys, const std::vector<double>& weights, int64_t enough, StormResult& r) {
    std::mt19937 random(20261218);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    r.consumed = consumedSoFar(sent);
    ASSERT_GE(r.consumed, 0);
    for (int i = 0; i < 10000; ++i) {
      const StormKey& k = keys[pick(random)];
      r.escapes += k.value == 27;
      r.pauses += k.value == 19;
      send(k);
      sent.push_back(k.value);
      const int64_t now = consumedSoFar(sent, i % 250 == 0);
      ASSERT_GE(now, r.consumed) << "after key " << i << " (value " << k.value
                                 << ") the queue is no run of the keys sent";
      r.consumed = now;
      // Full speed: the main thread only now and then serves the program's requests.
      if (i % 50 == 0) platform::processEvents(0);
    }
    RecordProperty("consumed_during_storm", static_cast<int>(r.consumed));
    const auto start = std::chrono::steady_clock::now();
    bool lost = false;
    test::pumpUntil(
        [&] {
          const int64_t now = consumedSoFar(sent);
          lost = lost || now < r.consumed;
          r.consumed = std::max(r.consumed, now);
          return lost || r.consumed >= enough || quitLineWritten(out);
        },
        240000);
    ASSERT_FALSE(lost) << "the queue lost keys while the program took them";
    RecordProperty(
        "ms_until_enough",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    r.queued = sent.size() - static_cast<std::size_t>(r.consumed);
    RecordProperty("consumed", static_cast<int>(r.consumed));
    RecordProperty("queued", static_cast<int>(r.queued));
  }

  // Ends a program that still runs: drop what is left, then Escape ends the input, the run and
  // the question alike. Then the main thread must still answer a program thread.
  void TearDown() override {
    if (!quitLineWritten(out)) {
      {
        std::lock_guard<std::mutex> lock(t_EventQueueLock);
        t_EventQueue.clear();
        t_EventAvailable = false;
      }
      EXPECT_TRUE(test::pumpUntil(
          [&] {
            if (quitLineWritten(out)) return true;
            send({Qt::Key_Escape, "\x1b", {}, 27});
            test::pump(20);
            return false;
          },
          60000));
    }
    bool answered = false;
    EXPECT_TRUE(test::runOnProgramThread([&] { t_OnMainThread([&] { answered = true; }); }));
    EXPECT_TRUE(answered);
  }

  test::OutputCapture out;
  std::vector<int64_t> sent;
};

TEST_F(KeyStormConcurrency, TenThousandRandomKeysAreEachConsumedOrStillQueued) {
  StormResult r;
  storm(stormKeys(), std::vector<double>(stormKeys().size(), 1.0), 4, r);
  if (HasFatalFailure()) return;
  EXPECT_GT(r.escapes, 100);
  EXPECT_GT(r.pauses, 100);
  EXPECT_EQ(static_cast<std::size_t>(r.consumed) + r.queued, sent.size());
  // Any key but J, Y, Return or Space at the question ends the program; the rest stays queued.
  if (quitLineWritten(out)) {
    EXPECT_GT(r.queued, 0u) << "the program ended, yet it took every key";
    EXPECT_TRUE(out.contains("t_QuitProgram: Quitting current thread with message in window #0."));
  } else {
    EXPECT_GT(r.consumed, 3) << "the program runs but took no key of the storm";
  }
}

// Keys that keep the game going: Escape ends inputs and runs, the other keys answer yes or are
// refused by the delay field, and Control-S pauses the printing of the score.
TEST_F(KeyStormConcurrency, TheGameGoesOnThroughManyRunsUnderAKeyStorm) {
  const std::vector<StormKey> keys = {
      {Qt::Key_Escape, "\x1b", {}, 27},
      {Qt::Key_S, "s", Qt::ControlModifier, 19},
      {Qt::Key_Space, " ", {}, 32},
      {Qt::Key_J, "j", {}, 'j'},
      {Qt::Key_Y, "y", {}, 'y'},
      {Qt::Key_J, "J", Qt::ShiftModifier, 'J'},
      {Qt::Key_Y, "Y", Qt::ShiftModifier, 'Y'},
  };
  StormResult r;
  storm(keys, {1.5, 1.0, 20, 20, 20, 20, 20}, 1001, r);
  if (HasFatalFailure()) return;
  EXPECT_GT(r.escapes, 50);
  EXPECT_GT(r.pauses, 50);
  EXPECT_EQ(static_cast<std::size_t>(r.consumed) + r.queued, sent.size());
  // The program takes one key per frame at delay 0, so it keeps up with most of the storm.
  EXPECT_GT(r.consumed, 1000);
}
