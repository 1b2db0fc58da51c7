// The absolute clock and the system random source.
#pragma once
#include <cstdint>

namespace platform {
// Seconds since 2001-01-01 00:00:00 GMT.
double absoluteTime();
// Milliseconds and microseconds of the absolute clock, truncated toward zero.
int64_t absoluteMilliseconds();
int64_t absoluteMicroseconds();
uint32_t arc4random();
}  // namespace platform
