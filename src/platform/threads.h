// Threads of the runtime: the program thread, background processes, numbering, names, sleeping.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
// Records the calling thread as the main thread (number 1); the application start calls it once.
void markMainThread();
bool isMainThread();
// A new thread with the given stack size (bytes) running body; returns once it is started, with
// 0, or with the error number that kept it from starting (the body is then dropped).
int startThread(std::function<void()> body, std::size_t stackSize);
// A detached thread of its own for a background process; returns at once.
void startDetached(std::function<void()> body);
// Ends the calling thread at once (releases the runtime lock first).
[[noreturn]] void exitThread();
// 1 on the main thread, the number given at start to threads the runtime started, 0 otherwise.
int64_t currentThreadNumber();
// Names the calling thread (cut to 15 characters); the main thread keeps the process's name.
void setThreadName(const std::string& name);
// nanosleep; releases the runtime lock while sleeping.
void sleepFor(int64_t seconds, int64_t nanoseconds);
}  // namespace platform
