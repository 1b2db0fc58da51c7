// The video memory, the window table, the palette and the one-time start of the runtime.
#include "video/memory.h"

#include <cstdlib>
#include <cstring>

#include "app/lookups.h"
#include "events/menus.h"
#include "platform/dispatch.h"
#include "platform/pages.h"
#include "platform/runtime_lock.h"
#include "video/tracking.h"
#include "platform/threads.h"
#include "tools/log.h"
#include "tools/tables.h"

std::vector<uint8_t> t_Memory;
int64_t t_HighMemory = 0xFFFFFF;
std::vector<t_Window> t_Windows;
std::atomic<bool> t_MemoryInitStarted{false};
std::atomic<bool> t_MemoryReady{false};
std::atomic<uint8_t> t_ProgramWindow{255};

const uint8_t t_PaletteRed[16] = {0, 255, 0, 255, 0, 84, 0, 0, 128, 255, 168, 255, 0, 255, 0, 255};
const uint8_t t_PaletteGreen[16] = {0, 0, 0, 0, 128, 84, 0, 128, 64, 128, 168, 128, 255, 255, 255, 255};
const uint8_t t_PaletteBlue[16] = {0, 0, 128, 255, 0, 84, 255, 255, 0, 0, 168, 128, 0, 0, 255, 255};

namespace {
// The process is ending: the exiting thread keeps the runtime lock for good, so that the refresh
// process and the program thread cannot touch the memory and the table while they are destroyed.
void freezeRuntimeAtExit() {
  static const t_RuntimeGuard* const held = new t_RuntimeGuard;
  (void)held;
}

}  // namespace

void t_InitMemory() {
  // Test and set in one step: a second caller never starts the work twice.
  if (t_MemoryInitStarted.exchange(true)) return;
  t_WriteLine("t_InitMemory: Start.");
  if (t_ThreadNumber() == 2) platform::setThreadName("Main Program");
  std::atexit(freezeRuntimeAtExit);
  {
    t_RuntimeGuard guard;
    t_HighMemory = 0xFFFFFF;
    // Reserved first, so that the hint reaches the pages before the fill touches them.
    platform::reserveOnHugePages(t_Memory, static_cast<std::size_t>(t_MemorySize));
    t_Memory.assign(static_cast<std::size_t>(t_MemorySize), 255);
    t_Windows.assign(t_GraphicWindowCount, t_Window{});
  }
  t_SetUpMenuActions();
  t_OnMainThread([] { t_SetUpPasteboardTextView(); }, true);
  t_MemoryReady.store(true);
  t_WriteLine("t_InitMemory: End.");
}

void t_EnsureMemory() {
  if (!t_MemoryInitStarted.load()) {
    t_InitMemory();
    return;
  }
  // Another thread is still creating the memory.
  while (!t_MemoryReady.load()) platform::sleepFor(0, 10000000);
}

t_RGBColor t_PaletteColor(int64_t index) {
  if (index < 0 || index > 15) return t_RGBColor{};
  return t_RGBColor{255, t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]};
}

namespace {
// Whether the bytes [source, source + count) and [destination, destination + count) lie in the
// memory; a range outside it is never touched.
bool movable(int64_t source, int64_t destination, int64_t count) {
  const int64_t size = static_cast<int64_t>(t_Memory.size());
  return count >= 1 && source >= 0 && destination >= 0 && count <= size && source <= size - count &&
         destination <= size - count;
}

// memmove copies overlapping ranges as if from the safe end.
void moveBytes(int64_t source, int64_t destination, int64_t count) {
  std::memmove(t_Memory.data() + destination, t_Memory.data() + source, static_cast<std::size_t>(count));
}
}  // namespace

void t_MoveMemory(int64_t source, int64_t destination, int64_t count) {
  if (count < 1) return;
  t_RuntimeGuard guard;
  if (!movable(source, destination, count)) return;
  moveBytes(source, destination, count);
  t_NoteRawBytes(destination, destination + count);
}

void t_MoveCells(int64_t source, int64_t destination, int64_t count) {
  if (count < 1) return;
  t_RuntimeGuard guard;
  if (!movable(source, destination, count)) return;
  moveBytes(source, destination, count);
  t_NoteCellsMoved();
}

bool t_WindowCheckFailed(const char* name, uint8_t window) {
  if (window >= t_GraphicWindowCount)
    t_WriteLine(std::string(name) + ": Window is not a graphic window.");
  else
    t_WriteLine(std::string(name) + ": Window #" + std::to_string(window) + " not initialized.");
  return false;
}
