// The key, mouse and menu queues: order, flags, the taken record, and the program routines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "events/event.h"
#include "platform/threads.h"
#include "support.h"

namespace {
// t_ReadEvent hands back the Value of the record it takes, so the tests can follow each key event
// through the queue by this number alone.
t_Event keyEvent(int64_t value) {
  t_Event e;
  e.Kind = 1;
  e.Value = value;
  return e;
}

std::string currentThreadName() {
  // The result of pthread_getname_np is not checked; the zeroed buffer makes a failed call come
  // out as an empty name.
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}
}  // namespace

TEST(EventQueue, EmptyQueueGivesMinusOneAndLeavesCurrentEventAlone) {
  // 55 is a marker: a read that finds nothing must return -1 without overwriting the record taken
  // last.
  t_CurrentEvent.Value = 55;
  EXPECT_EQ(t_ReadEvent(), -1);
  EXPECT_FALSE(t_EventAvailable);
  EXPECT_EQ(t_CurrentEvent.Value, 55);
  // A flag that claims an event over an empty queue is corrected, not trusted.
  t_EventAvailable = true;
  EXPECT_EQ(t_ReadEvent(), -1);
  EXPECT_FALSE(t_EventAvailable);
}

TEST(EventQueue, EventsComeOutInOrderOfArrival) {
  t_AppendEvent(keyEvent(65));
  t_AppendEvent(keyEvent(66));
  t_AppendEvent(keyEvent(27));
  EXPECT_TRUE(t_EventAvailable);
  EXPECT_EQ(t_ReadEvent(), 65);
  // The flag has to stay up while records remain: after 65 is taken, 66 and 27 still wait. It
  // drops with the read that takes the last one.
  EXPECT_TRUE(t_EventAvailable);
  EXPECT_EQ(t_ReadEvent(), 66);
  EXPECT_TRUE(t_EventAvailable);
  EXPECT_EQ(t_ReadEvent(), 27);
  EXPECT_FALSE(t_EventAvailable);
  EXPECT_EQ(t_ReadEvent(), -1);
}

TEST(EventQueue, CurrentEventHoldsEveryFieldOfTheTakenRecord) {
  t_Event e;
  e.Kind = 1;
  e.Index = 41;
  e.Description = "ö";
  e.Value = 246;
  e.WindowX = 3;
  e.WindowY = 4;
  e.ClickX = 5;
  e.ClickY = 6;
  e.Mods = 0x2A;
  e.Window = 7;
  e.Time = 123456789;
  e.CloseBox = true;
  e.CapsLockPressed = true;
  // The false flags stand between true ones, so a copy that mixes up neighbouring flags shows in
  // the checks below.
  e.ShiftPressed = false;
  e.ControlPressed = true;
  e.OptionPressed = false;
  e.CommandPressed = true;
  e.NumericPadPressed = true;
  e.HelpPressed = true;
  e.FnPressed = true;
  e.CursorKeyPressed = true;
  e.FunctionKeyPressed = true;
  t_AppendEvent(e);
  // An ASSERT, because after a failed take the checks below would look at some earlier record.
  ASSERT_EQ(t_ReadEvent(), 246);
  const t_Event& c = t_CurrentEvent;
  EXPECT_EQ(c.Kind, 1);
  EXPECT_EQ(c.Index, 41);
  EXPECT_EQ(c.Description, "ö");
  EXPECT_EQ(c.WindowX, 3);
  EXPECT_EQ(c.WindowY, 4);
  EXPECT_EQ(c.ClickX, 5);
  EXPECT_EQ(c.ClickY, 6);
  EXPECT_EQ(c.Mods, 0x2A);
  EXPECT_EQ(c.Window, 7);
  EXPECT_EQ(c.Time, 123456789);
  EXPECT_TRUE(c.CloseBox);
  EXPECT_TRUE(c.CapsLockPressed);
  EXPECT_FALSE(c.ShiftPressed);
  EXPECT_TRUE(c.ControlPressed);
  EXPECT_FALSE(c.OptionPressed);
  EXPECT_TRUE(c.CommandPressed);
  EXPECT_TRUE(c.NumericPadPressed);
  EXPECT_TRUE(c.HelpPressed);
  EXPECT_TRUE(c.FnPressed);
  EXPECT_TRUE(c.CursorKeyPressed);
  EXPECT_TRUE(c.FunctionKeyPressed);
}

TEST(EventQueue, MouseAndMenuQueuesKeepToThemselves) {
  t_Event click;
  click.Kind = 2;
  t_AppendMouseEvent(click);
  EXPECT_TRUE(t_MouseEventAvailable);
  EXPECT_FALSE(t_EventAvailable);
  // The waiting click does not count here: t_ReadEvent looks at the key queue alone and reports it
  // empty.
  EXPECT_EQ(t_ReadEvent(), -1);

  t_MenuEvent choice;
  choice.Kind = 3;
  t_AppendMenuEvent(choice);
  EXPECT_TRUE(t_MenuEventAvailable);
  {
    std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
    t_MenuEventQueue.clear();  // as a program's menu routine would
  }
  // Clearing the queue by hand leaves its flag up, so code that drains it directly has to lower
  // the flag as well.
  EXPECT_TRUE(t_MenuEventAvailable);
  EXPECT_FALSE(t_EventAvailable);
}

TEST(EventQueue, ProgramRoutinesRunAndNameTheirWorkerThreads) {
  std::atomic<int> mouseCalls{0}, menuCalls{0};
  // Plain strings suffice: the worker writes them before it sets done, and they are compared after
  // runOnProgramThread has returned.
  std::string mouseThread, menuThread;
  {
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    t_MouseHandler = [&] {
      mouseThread = currentThreadName();
      ++mouseCalls;
    };
    t_MenuHandler = [&] {
      menuThread = currentThreadName();
      ++menuCalls;
    };
  }
  // The main thread is number 1: no renaming there.
  const std::string before = currentThreadName();
  t_EventMouse();
  // No wait is needed, since the routine runs on the calling thread before t_EventMouse returns.
  EXPECT_EQ(mouseCalls, 1);
  EXPECT_EQ(currentThreadName(), before);

  ASSERT_TRUE(test::runOnProgramThread([] {
    // The worker holds a reference to this local, so the lambda must not return before done is
    // set, and setting it must stay the worker's last step.
    std::atomic<bool> done{false};
    platform::startThread(
        [&] {
          t_EventMouse();
          t_EventMenu();
          done = true;
        },
        1 << 20);
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  // One call came from the main thread and one from the worker; the menu routine ran on the worker
  // alone.
  EXPECT_EQ(mouseCalls, 2);
  EXPECT_EQ(menuCalls, 1);
  EXPECT_EQ(menuThread, "t_EventMenu");
  // The worker's call replaced the name stored by the main thread's call. It was noted inside the
  // mouse routine, before t_EventMenu renamed the same thread.
  EXPECT_EQ(mouseThread, "t_EventMouse");
}

// With no program routine installed the entry points only name their worker thread: no line, no
// event, nothing else.
TEST(EventQueue, DefaultRoutinesDoNothing) {
  {
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    t_MouseHandler = nullptr;
    t_MenuHandler = nullptr;
  }
  test::OutputCapture out;
  std::string mouseThread, menuThread;
  ASSERT_TRUE(test::runOnProgramThread([&] {
    std::atomic<bool> done{false};
    platform::startThread(
        [&] {
          t_EventMouse();
          // Read between the two calls, because t_EventMenu gives this same thread its own name.
          mouseThread = currentThreadName();
          t_EventMenu();
          menuThread = currentThreadName();
          done = true;
        },
        1 << 20);
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  EXPECT_EQ(mouseThread, "t_EventMouse");
  EXPECT_EQ(menuThread, "t_EventMenu");
  EXPECT_TRUE(out.lines().empty());
  EXPECT_FALSE(t_EventAvailable.load());
  EXPECT_FALSE(t_MouseEventAvailable.load());
  EXPECT_FALSE(t_MenuEventAvailable.load());
  EXPECT_EQ(t_ReadEvent(), -1);
}

// Main-thread appends and program-thread takes at the same time: nothing lost, order kept.
TEST(EventQueueConcurrency, ManyEventsFromAnotherThreadArriveInOrder) {
  constexpr int64_t kCount = 20000;
  std::atomic<bool> producerDone{false};
  std::thread producer([&] {
    for (int64_t i = 0; i < kCount; ++i) {
      t_AppendEvent(keyEvent(i));
      // Yielding at 0, 64, 128 and so on gives the reader chances to catch up with the producer.
      if (i % 64 == 0) std::this_thread::yield();
    }
    producerDone = true;
  });
  std::vector<int64_t> taken;
  bool ordered = true;
  ASSERT_TRUE(test::runOnProgramThread(
      [&] {
        // A lost event would keep this count from being reached.
        while (static_cast<int64_t>(taken.size()) < kCount) {
          if (!t_EventAvailable) {
            std::this_thread::yield();
            continue;
          }
          const int64_t v = t_ReadEvent();
          // Values start at 0, so a negative result can only mean that nothing was taken.
          if (v < 0) continue;
          // After 41 only 42 is right, so a gap or a repeat fails as well as a swap. The first
          // value has no predecessor and is checked by taken.front() below.
          if (!taken.empty() && v != taken.back() + 1) ordered = false;
          taken.push_back(v);
        }
      },
      60000));
  producer.join();
  EXPECT_TRUE(producerDone);
  EXPECT_EQ(static_cast<int64_t>(taken.size()), kCount);
  EXPECT_TRUE(ordered);
  EXPECT_EQ(taken.front(), 0);
  EXPECT_EQ(taken.back(), kCount - 1);
  EXPECT_FALSE(t_EventAvailable);
  EXPECT_EQ(t_ReadEvent(), -1);
}

TEST(EventQueueConcurrency, MouseAndMenuQueuesFilledWhileAWorkerDrainsThem) {
  constexpr int kCount = 5000;
  std::atomic<bool> stop{false};
  std::atomic<int> mouseSeen{0}, menuSeen{0};
  std::thread reader([&] {
    // stop is set after the last append, so a flag still raised at that point means records are
    // left and one more round is needed.
    while (!stop || t_MouseEventAvailable) {
      // Counting, clearing and lowering the flag belong under one lock. A click added between the
      // last two steps would stay queued with its flag down, and the loop could end without
      // counting it.
      std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
      mouseSeen += static_cast<int>(t_MouseEventQueue.size());
      t_MouseEventQueue.clear();
      t_MouseEventAvailable = false;
    }
    std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
    // Nothing drains the menu queue, so its size after the loop is the total, whereas the mouse
    // count has to be summed round by round.
    menuSeen = static_cast<int>(t_MenuEventQueue.size());
  });
  for (int i = 0; i < kCount; ++i) {
    t_Event e;
    e.Kind = 2;
    t_AppendMouseEvent(e);
    t_MenuEvent m;
    m.Kind = 3;
    t_AppendMenuEvent(m);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(mouseSeen, kCount);
  EXPECT_EQ(menuSeen, kCount);
  // The reader only looked at the menu queue's size, so its flag is still up.
  EXPECT_TRUE(t_MenuEventAvailable);
}
