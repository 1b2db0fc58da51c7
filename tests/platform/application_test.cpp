// The application's run: launch callbacks around the event loop, the loop serving the main
// queue, and Beenden ending the process at once.
#include <QAction>
#include <gtest/gtest.h>

#include <cstdio>

#include "app/delegate.h"
#include "platform/application.h"
#include "platform/main_queue.h"
#include "platform/menus.h"
#include "platform/qt/native.h"
#include "support.h"
#include "tools/log.h"

namespace {
void chooseQuit() {
  NativeMenu* file = platform::menuWithTitle("Datei");
  for (QAction* action : file->actions())
    if (action->text() == "Beenden") action->trigger();
}

// In the death test's child: the whole run of the application.
void runAndQuit() {
  // Diagnostic lines go to stderr as well, where the death test reads them.
  t_SetOutputSink([](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
  // The program asks the main thread to quit while it goes on waiting for the main thread.
  t_ProgramMainRoutine = [] {
    platform::runOnMain([] { t_WriteLine("Programm fragt."); }, true);
    platform::runOnMain(chooseQuit, false);
    platform::runOnMain([] {}, true);  // never served: the process ends first
  };
  char name[] = "kolvane";
  char* argv[] = {name, nullptr};
  platform::runApplication(1, argv);
  std::_Exit(3);  // the loop returned: wrong
}
}  // namespace

TEST(Application, RunLaunchesTheProgramAndBeendenEndsTheProcess) {
  EXPECT_EXIT(runAndQuit(), ::testing::ExitedWithCode(0),
              "applicationWillFinishLaunching: Called\\..*applicationDidFinishLaunching: Start\\..*"
              "applicationDidFinishLaunching: End\\..*Programm fragt\\..*applicationWillTerminate: Called\\.");
}

TEST(Application, ProcessEventsServesTheQueue) {
  int ran = 0;
  platform::runOnMain([&] { ++ran; }, false);
  platform::runOnMain([&] { ++ran; }, false);
  platform::processEvents(0);
  EXPECT_EQ(ran, 2);
}

// The loop sleeps until queued work arrives and returns once the condition holds: a thread that
// waits for the main thread is served, and its last queued item wakes the loop for the end.
TEST(Application, ProcessEventsUntilServesAThreadToItsEnd) { EXPECT_EQ(test::serveAThreadToItsEnd(50), 50); }
