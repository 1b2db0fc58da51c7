// The last call of a program: closing message, log line, end of the calling thread.
#include "app/quit.h"

#include <string>

#include "app/lookups.h"
#include "platform/threads.h"
#include "text/cursor.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "tools/log.h"
#include "video/area.h"
#include "video/lowres.h"
#include "video/refresh.h"

void t_QuitProgram(uint8_t window) {
  // One line at the end, so that nothing the closing steps report lands inside it.
  std::string line = "t_QuitProgram: Quitting current thread";
  if (t_NativeWindow(window)) {
    t_FullArea(window);
    t_CursorEnd(window);
    t_Htab(window, 1);
    t_DisplayMode(window, 0);
    t_Normal(window);
    t_Color(window, 1);
    t_Print(window, std::string("(Programm Ende)"));
    t_WindowUpdate(window, false);
    // Let the view show the message before the thread is gone.
    platform::sleepFor(0, 100000000);
    line += " with message in window #" + std::to_string(window);
  }
  t_WriteLine(line + ".");
  platform::exitThread();
}
