// Event records, the three queues with their flags, and the menu-action table.
//
// Each queue and its availability flag change under the queue's own mutex; the flags are
// atomics that may be read without it as a quick test.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kolvane/events.h"

struct t_MenuAction {
  int64_t Tag = 0;
  int64_t Action = 0;
  std::string Title;
  std::string Note;
  std::string FileName;
  std::string FileTypes;
  std::string FilePath;
};

// Guarded by the runtime lock.
extern std::vector<t_MenuAction> t_MenuActions;

void t_AppendEvent(const t_Event& event);
void t_AppendMouseEvent(const t_Event& event);
void t_AppendMenuEvent(const t_MenuEvent& event);
void t_EventMouse();
// Waits, asleep and without the runtime lock, until ready() holds (tried now and after each
// event appended to a queue, with the arrivals' mutex held) or milliseconds pass (negative: no
// limit); returns ready().
bool t_WaitForArrival(const std::function<bool()>& ready, int64_t milliseconds);
void t_EventMenu();
