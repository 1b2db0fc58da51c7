// Fuzzes the line editor on window 0: t_InputForm without waiting, then random editing keys for
// t_InputEdit and characters for t_InputInsert, in every input mode and field position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "events/event.h"
#include "platform/runtime_lock.h"
#include "text/input.h"
#include "check.h"
#include "video/memory.h"
#include "window_boot.h"

namespace {
// Keys for the decimal code entry, queued before it asks; Control-S would start a print pause.
void queueKeys(const uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    t_Event e;
    e.Kind = 1;
    e.Value = p[i] == 19 ? 20 : p[i];
    e.Description = std::string(1, static_cast<char>(e.Value & 0x7F));
    t_AppendEvent(e);
  }
}

void checkState() {
  fuzz::checkGuardBands("input_fuzz");
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows[0];
  if (w.InputCursorPos < 0 || w.InputCursorPos > static_cast<int64_t>(w.InputString.size())) {
    fuzz::fail("input_fuzz", "edit position outside the text");
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::bootHeadless(argc, argv);
  fuzz::initGameWindow();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  fuzz::clearQueues();
  fuzz::resetTextState();
  const int64_t mode = data[0] % 6;
  const int64_t max = static_cast<int8_t>(data[1]);
  const std::string prompt(data[2] % 80, 'P');
  const std::size_t presetLength = data[3] % 8;
  data += 4;
  size -= 4;
  std::string preset;
  for (std::size_t i = 0; i < presetLength && i < size; ++i) preset.push_back(static_cast<char>('0' + data[i] % 10));
  t_InputForm(0, prompt, preset, true, mode, max);
  checkState();
  // Each step: an operation byte, then a key as a little-endian 16- or 32-bit value.
  std::size_t i = presetLength;
  while (i + 3 <= size) {
    const uint8_t op = data[i];
    int64_t key;
    if (op & 0x80) {
      if (i + 5 > size) break;
      int32_t v;
      std::memcpy(&v, data + i + 1, 4);
      key = v;
      i += 5;
    } else {
      key = static_cast<int16_t>(data[i + 1] | data[i + 2] << 8);
      i += 3;
    }
    if (op & 1) {
      t_InputInsert(0, key);
    } else {
      if (key == 30) {
        // Four keys at most are asked for; an 'x' (no digit) ends an entry the input cut short.
        uint8_t keys[4] = {'x', 'x', 'x', 'x'};
        const std::size_t n = std::min<std::size_t>(4, size - i);
        std::memcpy(keys, data + i, n);
        queueKeys(keys, 4);
        i += n;
      }
      t_InputEdit(0, key);
    }
    fuzz::clearQueues();  // keys posted by a paste
    checkState();
  }
  fuzz::serveMainThread();
  return 0;
}
