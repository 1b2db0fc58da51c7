// The click and the warning sound: each file looked up once, never overlapping itself.
#include "tools/sound.h"

#include <mutex>

#include "platform/sound.h"

namespace {
struct SoundSlot {
  const char* fileName;
  std::once_flag lookedUp;
  NativeSound* sound = nullptr;
};

SoundSlot clickSound{"click.aif", {}, nullptr};
SoundSlot beepSound{"sysbeep.aif", {}, nullptr};

void play(SoundSlot& slot) {
  std::call_once(slot.lookedUp, [&slot] { slot.sound = platform::soundNamed(slot.fileName); });
  if (slot.sound == nullptr) {
    platform::beep();
    return;
  }
  if (platform::soundIsPlaying(slot.sound)) return;
  platform::soundPlay(slot.sound);
}
}  // namespace

void playclick() { play(clickSound); }

void playsysbeep() { play(beepSound); }
