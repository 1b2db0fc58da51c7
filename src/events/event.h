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

struct t_Event {
  int64_t Kind = 0;
  int64_t Index = 0;
  std::string Description;  // UTF-8
  int64_t Value = 0;
  int64_t WindowX = 0;
  int64_t WindowY = 0;
  int64_t ClickX = 0;
  int64_t ClickY = 0;
  int64_t Mods = 0;
  uint8_t Window = 0;
  int64_t Time = 0;
  bool CloseBox = false;
  bool CapsLockPressed = false;
  bool ShiftPressed = false;
  bool ControlPressed = false;
  bool OptionPressed = false;
  bool CommandPressed = false;
  bool NumericPadPressed = false;
  bool HelpPressed = false;
  bool FnPressed = false;
  bool CursorKeyPressed = false;
  bool FunctionKeyPressed = false;
};

struct t_MenuEvent {
  int64_t Kind = 0;
  std::string MenuTitle;
  std::string ItemTitle;
  std::string ItemKeyChar;
  uint64_t ItemKeyMods = 0;
  int64_t ItemKeyAsc = 0;
  int64_t ItemAction = 0;
  int64_t Time = 0;
};

struct t_MenuAction {
  int64_t Tag = 0;
  int64_t Action = 0;
  std::string Title;
  std::string Note;
  std::string FileName;
  std::string FileTypes;
  std::string FilePath;
};

extern std::mutex t_EventQueueLock;
extern std::deque<t_Event> t_EventQueue;
extern std::atomic<bool> t_EventAvailable;
extern t_Event t_CurrentEvent;  // written only by the thread that takes key events

extern std::mutex t_MouseEventQueueLock;
extern std::deque<t_Event> t_MouseEventQueue;
extern std::atomic<bool> t_MouseEventAvailable;

extern std::mutex t_MenuEventQueueLock;
extern std::deque<t_MenuEvent> t_MenuEventQueue;
extern std::atomic<bool> t_MenuEventAvailable;

// The program's routines; set them before input arrives (read under the handler lock).
extern std::mutex t_HandlerLock;
extern std::function<void()> t_MouseHandler;
extern std::function<void()> t_MenuHandler;
extern std::function<void()> t_WindowActionHandler;

// Guarded by the runtime lock.
extern std::vector<t_MenuAction> t_MenuActions;

void t_AppendEvent(const t_Event& event);
void t_AppendMouseEvent(const t_Event& event);
void t_AppendMenuEvent(const t_MenuEvent& event);
int64_t t_ReadEvent();
void t_EventMouse();
void t_EventMenu();
