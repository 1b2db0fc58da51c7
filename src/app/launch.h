// The program thread, background processes and the main-thread convention.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

extern std::atomic<bool> t_ProgramStarting;

void startprocess(std::function<void()> body, int64_t stackSize);
void startbackgroundprocess(std::function<void()> body);
// Runs work on the main thread: directly when already there; else queued, waiting or not.
void t_OnMainThread(std::function<void()> work, bool wait = true);

template <class F>
auto t_OnMainThreadResult(F work) -> decltype(work()) {
  decltype(work()) result{};
  t_OnMainThread([&] { result = work(); }, true);
  return result;
}
