// Tools start-up: the character tables, the system generator's seed, thread numbers and rnd.
#include "tools/tables.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/clock.h"
#include "platform/threads.h"
#include "tools/log.h"

uint8_t uppercasetable[256];
uint8_t lowercasetable[256];
uint8_t hexdigits[16];
int64_t digitvalues[256];
bool toolsready = false;

namespace {
std::mutex lastRandomMutex;
int64_t lastRandom = 0;

bool isLowerLetter(int i) {
  return (i >= 97 && i <= 122) || (i >= 224 && i <= 228) || (i >= 231 && i <= 246) || (i >= 249 && i <= 252);
}

bool isUpperLetter(int i) {
  return (i >= 65 && i <= 90) || (i >= 192 && i <= 196) || (i >= 199 && i <= 214) || (i >= 217 && i <= 220);
}

// One draw: the product of a system random and the clock's nanoseconds, both low 16 bits.
uint64_t draw() {
  uint64_t a = 0;
  uint64_t t = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    a = platform::arc4random() & 0xFFFF;
    t = static_cast<uint64_t>(static_cast<int64_t>(platform::absoluteTime() * 1000000000.0)) & 0xFFFF;
    if (a != 0 && t != 0) break;
  }
  return a * t;
}
}  // namespace

void initzebtools() {
  t_WriteLine("initzebtools: Start.");
  for (int i = 0; i < 256; ++i) {
    uppercasetable[i] = static_cast<uint8_t>(isLowerLetter(i) ? i - 32 : i);
  }
  for (int i = 0; i < 256; ++i) {
    lowercasetable[i] = static_cast<uint8_t>(isUpperLetter(i) ? i + 32 : i);
  }
  for (int i = 0; i < 256; ++i) digitvalues[i] = -1;
  for (int i = 0; i < 16; ++i) {
    hexdigits[i] = static_cast<uint8_t>(i <= 9 ? '0' + i : 'A' + i - 10);
    digitvalues[uppercasetable[hexdigits[i]]] = i;
    digitvalues[lowercasetable[hexdigits[i]]] = i;
  }
  srandom(static_cast<unsigned>(time(nullptr) & 0x7FFFFFFF));
  toolsready = true;
  t_WriteLine("initzebtools: End.");
}

int64_t t_ThreadNumber() { return platform::currentThreadNumber(); }

int64_t rnd(int64_t n) {
  if (n == 0) {
    std::lock_guard<std::mutex> lock(lastRandomMutex);
    return lastRandom;
  }
  uint64_t r = 0;
  // Bits 16 to 23 of each draw, the first at the top; the last draw gives only 7 bits.
  for (int i = 0; i < 7; ++i) {
    r |= ((draw() >> 16) & 0xFF) << (55 - 8 * i);
  }
  r |= (draw() >> 16) & 0x7F;
  const int64_t value = static_cast<int64_t>(r);
  // n = -1 gives a divisor of 0: the number itself (the addition wraps instead of overflowing).
  const int64_t divisor = static_cast<int64_t>(static_cast<uint64_t>(n) + 1);
  const int64_t result = divisor == 0 ? value : value - (value / divisor) * divisor;
  std::lock_guard<std::mutex> lock(lastRandomMutex);
  lastRandom = result;
  return result;
}
