// The application delegate: the one outlet record, the launch and termination callbacks, the
// window delegate callbacks and the action methods of the menu items and buttons.
#include "app/delegate.h"

#include <cmath>

#include "app/launch.h"
#include "app/lookups.h"
#include "events/menus.h"
#include "events/mouse.h"
#include "platform/textviews.h"
#include "platform/threads.h"
#include "platform/windows.h"
#include "tools/log.h"
#include "tools/tables.h"

AppDelegate& t_AppDelegate() {
  static AppDelegate delegate;
  return delegate;
}

std::function<void()> t_ProgramMainRoutine = [] {};
int64_t t_TitleBarHeight = 0;

namespace {
constexpr int64_t kProgramStackSize = 0x40000000;  // the program recurses deeply: 1 GiB

// The pasteboard window's frame height minus its scroll view's, minus the 10-point margins.
int64_t measureTitleBarHeight() {
  const AppDelegate& d = t_AppDelegate();
  const double windowHeight = d.PasteboardWindow ? platform::windowFrame(d.PasteboardWindow).height : 0;
  const double scrollHeight = d.PasteboardScrollView ? platform::scrollViewFrame(d.PasteboardScrollView).height : 0;
  return static_cast<int64_t>(std::trunc(windowHeight - scrollHeight - 20));
}
}  // namespace

void applicationWillFinishLaunching() {
  t_WriteLine("applicationWillFinishLaunching: Called.");
  if (t_ThreadNumber() == 1) platform::setThreadName("AppDelegate");
}

void applicationDidFinishLaunching() {
  t_WriteLine("applicationDidFinishLaunching: Start.");
  initzebtools();
  t_TitleBarHeight = measureTitleBarHeight();
  t_WriteLine("Program: Start.");
  startprocess(t_ProgramMainRoutine, kProgramStackSize);
  t_WriteLine("applicationDidFinishLaunching: End.");
}

void applicationDidBecomeActive() {}
void applicationWillResignActive() {}

void applicationWillTerminate() { t_WriteLine("applicationWillTerminate: Called."); }

// The application stays open without windows and after its program has ended.
bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

// A close box only hides its window; the window object stays for the next show.
bool windowShouldClose(NativeWindow* window) {
  t_MouseEventPostCloseBoxClick(t_WindowNumber(window));
  return false;
}

void windowWillClose(NativeWindow*) {}

void windowDidResize(NativeWindow*) { t_LayoutTextWindows(); }

void MenuHandler(const t_MenuItemInfo& sender) { t_MenuEventHandler(sender); }

void ButtonHandler() {}
