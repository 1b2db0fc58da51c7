// The three input queues with their flags, the program's routines, and taking key events.
#include "events/event.h"

#include "platform/threads.h"
#include "tools/sound.h"
#include "tools/tables.h"

std::mutex t_EventQueueLock;
std::deque<t_Event> t_EventQueue;
std::atomic<bool> t_EventAvailable{false};
// The event taken last. Its other fields stay readable here after t_ReadEvent has returned the
// value, until the next event is taken.
t_Event t_CurrentEvent;

std::mutex t_MouseEventQueueLock;
std::deque<t_Event> t_MouseEventQueue;
std::atomic<bool> t_MouseEventAvailable{false};

std::mutex t_MenuEventQueueLock;
std::deque<t_MenuEvent> t_MenuEventQueue;
std::atomic<bool> t_MenuEventAvailable{false};

std::mutex t_HandlerLock;
std::function<void()> t_MouseHandler = [] {};
std::function<void()> t_MenuHandler = [] {};
// Until a program sets its own routine, menu action 113 on a graphic window just beeps.
std::function<void()> t_WindowActionHandler = [] { playsysbeep(); };

std::vector<t_MenuAction> t_MenuActions;

void t_AppendEvent(const t_Event& event) {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  t_EventQueue.push_back(event);
  // The flag changes while the queue's lock is held, so it cannot disagree with the queue once the
  // lock is free.
  t_EventAvailable = !t_EventQueue.empty();
}

void t_AppendMouseEvent(const t_Event& event) {
  std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
  t_MouseEventQueue.push_back(event);
  t_MouseEventAvailable = !t_MouseEventQueue.empty();
}

void t_AppendMenuEvent(const t_MenuEvent& event) {
  std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
  t_MenuEventQueue.push_back(event);
  t_MenuEventAvailable = true;  // never cleared by the runtime
}

int64_t t_ReadEvent() {
  // A quick way out without the lock. The queue is tested again below, since another reader may
  // have taken the last event in between.
  if (!t_EventAvailable) return -1;
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventAvailable = !t_EventQueue.empty();
    if (t_EventQueue.empty()) return -1;
    t_CurrentEvent = std::move(t_EventQueue.front());
    t_EventQueue.pop_front();
    t_EventAvailable = !t_EventQueue.empty();
  }
  return t_CurrentEvent.Value;
}

namespace {
// Copies the routine under the handler lock, so a program may replace it while one runs.
void runProgramRoutine(const char* threadName, const std::function<void()>& routine) {
  // Threads numbered below 3 keep the name they have.
  if (t_ThreadNumber() >= 3) platform::setThreadName(threadName);
  std::function<void()> body;
  {
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    // The routine arrives by reference, so this copy is the first read of it and happens under the
    // lock. Passing it by value would copy it before the lock is taken.
    body = routine;
  }
  if (body) body();
}
}  // namespace

void t_EventMouse() { runProgramRoutine("t_EventMouse", t_MouseHandler); }

void t_EventMenu() { runProgramRoutine("t_EventMenu", t_MenuHandler); }
