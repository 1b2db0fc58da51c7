/// \file
/// Events and menus. The window system's keys, mouse clicks and menu choices become records in
/// three queues, oldest first. Each queue changes only under its lock; its flag may be read
/// without it as a quick test. The program takes key events (t_ReadEvent, t_GetKey); its mouse
/// and menu routines, started on a worker thread after each click or choice, read the others.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

/// One key (`Kind` 1) or mouse (`Kind` 2) event.
struct t_Event {
  int64_t Kind = 0;                 ///< 1 key, 2 mouse
  int64_t Index = 0;                ///< key: the key code; mouse: the pressed buttons (bit 0 left, 1 right)
  std::string Description;          ///< key: its characters (UTF-8)
  int64_t Value = 0;                ///< key: its value (kolvane/input.h), 27 Escape; mouse: 0
  int64_t WindowX = 0;              ///< mouse: x in points from the window's left
  int64_t WindowY = 0;              ///< mouse: y in points from the window's bottom
  int64_t ClickX = 0;               ///< mouse: x in the drawing area's pixels; -1 left, -2 right of it
  int64_t ClickY = 0;               ///< mouse: y from the drawing area's top; -1 above, -2 below it
  int64_t Mods = 0;                 ///< the modifier bits 16 and up, shifted down by 16
  uint8_t Window = 0;               ///< the graphic window (0 to 7)
  int64_t Time = 0;                 ///< milliseconds since 1 January 2001
  bool CloseBox = false;            ///< always false
  bool CapsLockPressed = false;     ///< Caps Lock was on
  bool ShiftPressed = false;        ///< Shift was held
  bool ControlPressed = false;      ///< Control was held
  bool OptionPressed = false;       ///< Alt was held
  bool CommandPressed = false;      ///< Meta was held
  bool NumericPadPressed = false;   ///< the key is on the keypad
  bool HelpPressed = false;         ///< Help was held
  bool FnPressed = false;           ///< Fn was held (keys)
  bool CursorKeyPressed = false;    ///< an arrow or page key
  bool FunctionKeyPressed = false;  ///< a function key; mouse: Fn was held
};

/// One menu choice (`Kind` 3).
struct t_MenuEvent {
  int64_t Kind = 0;          ///< 3; 0 for an item in no menu
  std::string MenuTitle;     ///< the menu's title
  std::string ItemTitle;     ///< the item's title
  std::string ItemKeyChar;   ///< the item's shortcut key, empty when none
  uint64_t ItemKeyMods = 0;  ///< the shortcut's modifier bits (17 Shift, 18 Control)
  int64_t ItemKeyAsc = 0;    ///< the shortcut's character value, 0 when none
  int64_t ItemAction = 0;    ///< the item's tag
  int64_t Time = 0;          ///< milliseconds since 1 January 2001
};

/// Guards t_EventQueue and t_EventAvailable.
extern std::mutex t_EventQueueLock;
/// The key events not yet taken.
extern std::deque<t_Event> t_EventQueue;
/// t_EventQueue is not empty.
extern std::atomic<bool> t_EventAvailable;
/// The key event taken last (by the program thread).
extern t_Event t_CurrentEvent;

/// Guards t_MouseEventQueue and t_MouseEventAvailable.
extern std::mutex t_MouseEventQueueLock;
/// The mouse clicks into graphic windows not yet taken.
extern std::deque<t_Event> t_MouseEventQueue;
/// t_MouseEventQueue is not empty.
extern std::atomic<bool> t_MouseEventAvailable;

/// Guards t_MenuEventQueue.
extern std::mutex t_MenuEventQueueLock;
/// The menu choices not yet taken.
extern std::deque<t_MenuEvent> t_MenuEventQueue;
/// Set by every menu choice; never cleared by the runtime.
extern std::atomic<bool> t_MenuEventAvailable;

/// Guards the three routines below; set them under it before input arrives.
extern std::mutex t_HandlerLock;
/// The program's mouse routine, run on a worker thread after every click.
extern std::function<void()> t_MouseHandler;
/// The program's menu routine, run on a worker thread after every menu choice.
extern std::function<void()> t_MenuHandler;
/// The program's routine for the menu command Fensteraktion (a warning sound until set).
extern std::function<void()> t_WindowActionHandler;

/// Set by a left click into a graphic view, cleared when the button is let go.
extern std::atomic<bool> t_MouseLeftPressed;
/// Set by a right click into a graphic view, cleared when the button is let go.
extern std::atomic<bool> t_MouseRightPressed;

/// Takes the oldest key event into t_CurrentEvent and returns its `Value`; -1 when there is none.
int64_t t_ReadEvent();
/// Waits until the next key event, mouse click or menu choice arrives, asleep meanwhile, for at
/// most `milliseconds` (negative: without a limit); returns whether one came. An event that came
/// since the calling thread's last t_WaitEvent returned counts as come, so none is missed
/// between two calls; at a thread's first call, key events and clicks already queued do. Then
/// take what came from the queues (t_ReadEvent, t_MouseEventQueue, t_MenuEventQueue):
///
/// \code
/// for (;;) {
///   t_WaitEvent(-1);
///   for (int64_t key = t_ReadEvent(); key >= 0; key = t_ReadEvent()) { /* a key */ }
/// }
/// \endcode
///
/// Events put into the queues by other means than the runtime's (t_PostText and the window
/// system are the runtime's) wake no one.
bool t_WaitEvent(int64_t milliseconds);

/// Returns the 0-based position of the item `itemTitle` in the menu `menuTitle`; -1 when the
/// menu has no such item, -2 when there is no such menu.
int64_t t_MenuItemIndex(const std::string& menuTitle, const std::string& itemTitle);
/// Removes the item at `position` (0-based, 65535 the last) from the menu `menuTitle`.
void t_MenuItemDelete(const std::string& menuTitle, int64_t position);
/// Returns the title of the item at `position` (65535 the last) of the menu; "" when none.
std::string t_MenuItemTitle(const std::string& menuTitle, int64_t position);
