// The absolute clock (seconds since 2001-01-01 GMT) and the system random source.
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

namespace platform {
namespace {
constexpr int64_t kUnixTo2001 = 978307200;  // seconds from 1970-01-01 to 2001-01-01

timespec now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts;
}
}  // namespace

double absoluteTime() {
  timespec ts = now();
  return static_cast<double>(ts.tv_sec - kUnixTo2001) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int64_t absoluteMilliseconds() {
  timespec ts = now();
  return (static_cast<int64_t>(ts.tv_sec) - kUnixTo2001) * 1000 + ts.tv_nsec / 1000000;
}

int64_t absoluteMicroseconds() {
  timespec ts = now();
  return (static_cast<int64_t>(ts.tv_sec) - kUnixTo2001) * 1000000 + ts.tv_nsec / 1000;
}

// glibc's arc4random asks the kernel on every call; the same stream, taken 4 KiB at a time per
// thread, costs one system call per 1,024 numbers (the game draws eight numbers a frame, and at
// 256 bytes the calls were 3 % of its time).
uint32_t arc4random() {
  constexpr int kNumbers = 1024;
  thread_local uint32_t buffer[kNumbers];
  thread_local int left = 0;
  if (left == 0) {
    ::arc4random_buf(buffer, sizeof buffer);
    left = kNumbers;
  }
  return buffer[--left];
}
}  // namespace platform
