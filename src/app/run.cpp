// The program entry: the application's launch with any program as the program thread's body.
#include "kolvane/run.h"

#include <functional>

#include "app/delegate.h"
#include "platform/application.h"
#include "platform/bundle.h"

int kolvane_run_from_header(const char* header, int argc, char** argv, void (*program)()) {
  platform::setProgramHeader(header ? header : "");
  // Without a routine the application still opens, and its program thread ends at once.
  t_ProgramMainRoutine = program ? std::function<void()>(program) : std::function<void()>([] {});
  return platform::runApplication(argc, argv);
}
