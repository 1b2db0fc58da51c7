// Handing work to another thread: to the main thread, or to a background process of its own.
#pragma once
#include <functional>

// Runs work on the main thread: directly when already there; else queued, waiting or not.
void t_OnMainThread(std::function<void()> work, bool wait = true);

template <class F>
auto t_OnMainThreadResult(F work) -> decltype(work()) {
  decltype(work()) result{};
  t_OnMainThread([&] { result = work(); }, true);
  return result;
}

// Runs body on a detached thread of its own; returns at once.
void startbackgroundprocess(std::function<void()> body);
