// Silent sounds: a sound is a file that exists in the resources, and it is never heard.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/bundle.h"
#include "platform/sound.h"

struct NativeSound {
  std::string path;
};

namespace platform {
namespace {
std::mutex g_mutex;
std::map<std::string, std::unique_ptr<NativeSound>> g_sounds;  // never freed: handles stay valid
}  // namespace

NativeSound* soundNamed(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_sounds.find(fileName);
  if (it == g_sounds.end()) {
    std::unique_ptr<NativeSound> sound;
    std::error_code error;
    const std::string path = resourcePath(fileName);
    if (std::filesystem::is_regular_file(path, error)) sound.reset(new NativeSound{path});
    it = g_sounds.emplace(fileName, std::move(sound)).first;
  }
  return it->second.get();
}

bool soundIsPlaying(NativeSound*) { return false; }
void soundPlay(NativeSound*) {}
void beep() {}
}  // namespace platform
