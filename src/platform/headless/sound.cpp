// Silent sounds: a sound is a file that exists in the resources, and it is never heard.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/bundle.h"
#include "platform/sound.h"

struct NativeSound {
  std::string path;
  std::atomic<uint64_t> requests{0};
};

namespace platform {
namespace {
std::mutex g_mutex;
std::map<std::string, std::unique_ptr<NativeSound>> g_sounds;  // never freed: handles stay valid
std::atomic<uint64_t> g_beeps{0};
std::atomic<uint64_t> g_lookups{0};
}  // namespace

NativeSound* soundNamed(const std::string& fileName) {
  g_lookups.fetch_add(1);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_sounds.find(fileName);
  if (it == g_sounds.end()) {
    std::unique_ptr<NativeSound> sound;
    std::error_code error;
    const std::string path = resourcePath(fileName);
    if (std::filesystem::is_regular_file(path, error)) {
      sound.reset(new NativeSound);
      sound->path = path;
    }
    it = g_sounds.emplace(fileName, std::move(sound)).first;
  }
  return it->second.get();
}

bool soundIsPlaying(NativeSound*) { return false; }
// Never heard, but counted, so that a test sees the requests as it would with the real layer.
void soundPlay(NativeSound* sound) {
  if (sound) sound->requests.fetch_add(1);
}
void beep() { g_beeps.fetch_add(1); }
uint64_t soundRequests(NativeSound* sound) { return sound ? sound->requests.load() : 0; }
uint64_t beepRequests() { return g_beeps.load(); }
uint64_t soundLookups() { return g_lookups.load(); }
}  // namespace platform
