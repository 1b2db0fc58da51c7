// Serialises every write to standard output so lines of different threads never interleave.
#include "tools/log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex& outputMutex() {
  static std::mutex m;
  return m;
}
std::function<void(std::string_view)>& outputSink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

void writeLocked(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (outputSink()) outputSink()(text);
}
}  // namespace

void t_WriteLine(std::string_view line) {
  std::string whole(line);
  whole.push_back('\n');
  std::lock_guard<std::mutex> lock(outputMutex());
  writeLocked(whole);
}

void t_WriteText(std::string_view text) {
  std::lock_guard<std::mutex> lock(outputMutex());
  writeLocked(text);
}

void t_SetOutputSink(std::function<void(std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(outputMutex());
  outputSink() = std::move(sink);
}
