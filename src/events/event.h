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
void t_EventMenu();
