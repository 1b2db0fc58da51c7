// Fuzz harness support: the runtime booted once on the headless driver, window 0 set up as the game does.
#include "window_boot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "events/event.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/runtime_lock.h"
#include "text/cursor.h"
#include "text/glyphs.h"
#include "tools/log.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace fuzz {
namespace {
int g_argc = 1;
char g_name[] = "kolvane_fuzz";
char* g_argv[] = {g_name, nullptr};
uint8_t g_colour = 0;
}  // namespace

void bootHeadless(int*, char***) {
  // Diagnostics and redirected text would drown the fuzzer's own report (it writes to stderr).
  if (!std::getenv("KOLVANE_FUZZ_VERBOSE")) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
  }
  platform::setBundlePath(KOLVANE_FUZZ_BUNDLE);
  platform::bootApplication(g_argc, g_argv);
  if (!toolsready) initzebtools();
}

void initGameWindow() {
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
  t_RuntimeGuard guard;
  g_colour = t_Windows[0].TextColor;
  // The two blocks lie next to each other at the top of memory.
  const t_Window& w = t_Windows[0];
  if (w.TextMemoryEnd + 1 != w.MemoryStart && w.MemoryEnd + 1 != w.TextMemoryStart)
    fail("fuzz", "window 0's blocks are not adjacent");
  snapshotGuardBands();
}

void resetTextState() {
  t_RedirectOutput(0, 1);
  t_DisplayMode(0, 0);
  t_Normal(0);
  {
    t_RuntimeGuard guard;
    t_Windows[0].TextColor = g_colour;
  }
  t_CursorHome(0);
}

void clearQueues() {
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventQueue.clear();
    t_EventAvailable = false;
  }
  {
    std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
    t_MouseEventQueue.clear();
    t_MouseEventAvailable = false;
  }
  {
    std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
    t_MenuEventQueue.clear();
    t_MenuEventAvailable = false;
  }
}

namespace {
constexpr int64_t kBand = 4096;
constexpr int64_t kHandedOut = 0x1000000;  // the 15 bytes above are slack for 16-byte row stores
struct Band {
  int64_t first;
  std::vector<uint8_t> bytes;
};
std::vector<Band> g_bands;

// The bands next to window 0's blocks that neither block covers.
std::vector<std::pair<int64_t, int64_t>> bandRanges() {
  const t_Window& w = t_Windows[0];
  const int64_t lo = std::min(w.MemoryStart, w.TextMemoryStart), hi = std::max(w.MemoryEnd, w.TextMemoryEnd);
  std::vector<std::pair<int64_t, int64_t>> out;
  out.push_back({std::max<int64_t>(0, lo - kBand), lo - 1});
  if (hi + 1 < kHandedOut) out.push_back({hi + 1, std::min(kHandedOut - 1, hi + kBand)});
  return out;
}
}  // namespace

void snapshotGuardBands() {
  t_RuntimeGuard guard;
  g_bands.clear();
  for (auto [first, last] : bandRanges())
    g_bands.push_back({first, std::vector<uint8_t>(t_Memory.begin() + first, t_Memory.begin() + last + 1)});
}

void checkGuardBands(const char* target) {
  t_RuntimeGuard guard;
  for (const Band& band : g_bands)
    for (std::size_t i = 0; i < band.bytes.size(); ++i)
      if (t_Memory[band.first + i] != band.bytes[i])
        fail(target, "video memory outside window 0 written at " + std::to_string(band.first + i));
}

void serveMainThread() {
  static unsigned calls = 0;
  if (++calls % 64 == 0) platform::processEvents(0);
}
}  // namespace fuzz
