// Handing work to another thread: to the main thread, or to a background process of its own.
#include "platform/dispatch.h"

#include "platform/main_queue.h"
#include "platform/threads.h"

void t_OnMainThread(std::function<void()> work, bool wait) {
  if (platform::isMainThread()) {
    work();
    return;
  }
  platform::runOnMain(std::move(work), wait);
}

void startbackgroundprocess(std::function<void()> body) { platform::startDetached(std::move(body)); }
