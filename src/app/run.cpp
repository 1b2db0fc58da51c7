// The program entry: the application's launch with any program as the program thread's body.
#include "kolvane/run.h"

#include <functional>

#include "app/delegate.h"
#include "platform/application.h"

int kolvane_run(int argc, char** argv, void (*program)()) {
  // Without a routine the application still opens, and its program thread ends at once.
  t_ProgramMainRoutine = program ? std::function<void()>(program) : std::function<void()>([] {});
  return platform::runApplication(argc, argv);
}
