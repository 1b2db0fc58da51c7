// The application delegate: the one outlet record and the callbacks of the window system.
#include "app/delegate.h"

AppDelegate& t_AppDelegate() {
  static AppDelegate delegate;
  return delegate;
}
std::function<void()> t_ProgramMainRoutine = [] {};
int64_t t_TitleBarHeight = 0;

void applicationWillFinishLaunching() {}
void applicationDidFinishLaunching() {}
void applicationDidBecomeActive() {}
void applicationWillResignActive() {}
void applicationWillTerminate() {}
bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
bool windowShouldClose(NativeWindow*) { return false; }
void windowWillClose(NativeWindow*) {}
void windowDidResize(NativeWindow*) {}
void MenuHandler(const t_MenuItemInfo&) {}
void ButtonHandler() {}
