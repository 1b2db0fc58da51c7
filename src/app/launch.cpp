// The program thread: its start and the hand-over of its body.
#include "app/launch.h"

#include <cstring>
#include <string>

#include "platform/dispatch.h"
#include "platform/panels.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "tools/log.h"

std::atomic<bool> t_ProgramStarting{false};

namespace {
// Handed to the next program thread; t_ProgramStarting orders every access to them.
std::function<void()> t_ProgramBody = [] {};
int64_t t_ProgramStackSize = 0;

void startprogramthread() {
  std::function<void()> body = t_ProgramBody;
  // The flag guards only the hand-over, not the life of the program.
  t_ProgramStarting.store(false);
  // The program's thread takes the runtime lock far more often than all others together.
  t_RuntimeFavoured favoured;
  body();
}
}  // namespace

void startprocess(std::function<void()> body, int64_t stackSize) {
  // Test and set in one step, so that two starters never share one hand-over.
  bool expected = false;
  while (!t_ProgramStarting.compare_exchange_strong(expected, true)) {
    expected = false;
    platform::sleepFor(0, 1000000);
  }
  t_ProgramStackSize = stackSize;
  t_ProgramBody = std::move(body);
  platform::sleepFor(0, 10000000);
  int error = 0;
  t_OnMainThread(
      [&error] { error = platform::startThread(startprogramthread, static_cast<std::size_t>(t_ProgramStackSize)); },
      true);
  if (error == 0) return;
  // No thread takes the hand-over: the next start must not wait for it.
  t_ProgramBody = [] {};
  t_ProgramStarting.store(false);
  const std::string reason = std::strerror(error);
  t_WriteLine("startprocess: Could not start the program thread (" + reason + ").");
  t_OnMainThread(
      [reason] {
        platform::showAlert("Kolvane", "Das Programm konnte nicht gestartet werden (" + reason +
                                           ").\n\nKolvane bleibt geöffnet; „Beenden“ im Menü Datei beendet es.");
      },
      false);
}
