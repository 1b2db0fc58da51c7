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

// glibc's arc4random asks the kernel on every call; the same stream, taken 256 bytes at a time
// per thread, costs one system call per 64 numbers (the game draws eight numbers a frame).
uint32_t arc4random() {
  thread_local uint32_t buffer[64];
  thread_local int left = 0;
  if (left == 0) {
    ::arc4random_buf(buffer, sizeof buffer);
    left = 64;
  }
  return buffer[--left];
}
}  // namespace platform
