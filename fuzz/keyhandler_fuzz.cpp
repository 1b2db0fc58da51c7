// Fuzzes the key handler with random key codes, characters and modifier flags, checking that
// each key queues at most one well-formed event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "events/event.h"
#include "events/keyboard.h"
#include "tools/convert.h"
#include "check.h"
#include "window_boot.h"

namespace {
[[noreturn]] void fail(const std::string& what) { fuzz::fail("keyhandler_fuzz", what); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::bootHeadless(argc, argv);
  fuzz::initGameWindow();
  return 0;
}

// Each key: key code, modifier byte (bits 16 to 23), window, number of scalars (0 to 3), then
// three bytes per scalar.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::clearQueues();
  fuzz::resetTextState();
  std::size_t i = 0;
  while (i + 4 <= size) {
    t_KeyInput key;
    key.KeyCode = data[i];
    key.ModifierFlags = static_cast<uint64_t>(data[i + 1]) << 16;
    const uint8_t window = data[i + 2] % 8;
    const std::size_t count = data[i + 3] % 4;
    i += 4;
    std::u32string scalars;
    for (std::size_t k = 0; k < count && i + 3 <= size; ++k, i += 3)
      scalars.push_back(static_cast<char32_t>((data[i] | data[i + 1] << 8 | data[i + 2] << 16) % 0x110000));
    key.Characters = scalarstoutf8(scalars);

    std::size_t before;
    {
      std::lock_guard<std::mutex> lock(t_EventQueueLock);
      before = t_EventQueue.size();
    }
    t_KeyEventHandler(window, key);
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    if (t_EventQueue.size() > before + 1) fail("one key queued more than one event");
    if (t_EventQueue.size() == before + 1) {
      const t_Event& e = t_EventQueue.back();
      if (e.Kind != 1 || e.Window != window || e.Index != key.KeyCode) fail("event record fields wrong");
      if (e.Value < 0 || e.Value > 255 + 0x10FFFF) fail("event value out of range");
      if (e.Mods != static_cast<int64_t>((key.ModifierFlags >> 16) & 0xFFFF)) fail("modifier bits wrong");
      if (!t_EventAvailable) fail("event queued but not flagged");
    }
  }
  fuzz::serveMainThread();
  return 0;
}
