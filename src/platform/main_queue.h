// Our own main queue: work handed to the main thread, with and without waiting.
#pragma once
#include <functional>

namespace platform {
// wait: blocks until the main thread has run work (runs it directly on the main thread);
// no wait: queues it and returns at once. Releases the runtime lock while waiting.
void runOnMain(std::function<void()> work, bool wait);

// For the driver's event loop on the main thread: the eventfd that is readable while work is
// queued, and serving every queued item now.
int mainQueueWakeFd();
void drainMainQueue();
}  // namespace platform
