// What the event tests share: window 0 as the demonstration program sets it up, its real view,
// and a look at the queues.
#pragma once
#include <QAction>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lookups.h"
#include "events/event.h"
#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "support.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace eventtest {
// Window 0: 24 bits, 80 x 25 cells of 16 x 32, a 16-point border: a 1280 x 800 drawing area.
inline void initWindowZero() {
  if (!toolsready) initzebtools();
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
}

// The real menu item with that tag, as the menu bar was built; none when there is no such item.
inline QAction* itemWithTag(int64_t tag) {
  for (NativeMenu* menu : platform::qt::g_menus)
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->data().toLongLong() == tag) return action;
  return nullptr;
}

inline QWidget* view(uint8_t window) { return t_NativeView(window); }
inline QWidget* nativeWindow(uint8_t window) { return t_NativeWindow(window); }

inline std::vector<t_Event> takeKeyEvents() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  std::vector<t_Event> out(t_EventQueue.begin(), t_EventQueue.end());
  t_EventQueue.clear();
  t_EventAvailable = false;
  return out;
}

inline std::vector<t_Event> takeMouseEvents() {
  std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
  std::vector<t_Event> out(t_MouseEventQueue.begin(), t_MouseEventQueue.end());
  t_MouseEventQueue.clear();
  t_MouseEventAvailable = false;
  return out;
}

inline std::vector<t_MenuEvent> takeMenuEvents() {
  std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
  std::vector<t_MenuEvent> out(t_MenuEventQueue.begin(), t_MenuEventQueue.end());
  t_MenuEventQueue.clear();
  return out;
}

// The lines a capture saw, without those of the refresh process, which starts and writes on a
// thread of its own at any moment.
inline std::vector<std::string> ownLines(const test::OutputCapture& out) {
  std::vector<std::string> lines;
  for (const auto& line : out.lines())
    if (line.rfind("t_WindowAutoUpdateProcess", 0) != 0) lines.push_back(line);
  return lines;
}

inline void setIgnoreEvents(uint8_t window, bool ignore) {
  t_RuntimeGuard guard;
  t_Windows[window].IgnoreEvents = ignore;
}
}  // namespace eventtest
