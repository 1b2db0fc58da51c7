// The process entry: the window system runs the application, whose program thread runs the game.
#include "app/delegate.h"
#include "game/demo.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  t_ProgramMainRoutine = DemoMain;
  return platform::runApplication(argc, argv);
}
