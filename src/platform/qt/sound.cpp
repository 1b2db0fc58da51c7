// Sounds: a file from the resources decoded once with libsndfile, played by a thread of its own
// on a PulseAudio stream that stays open while the sound is in use; no server means silence.
// The system beep is Qt's.
#include "platform/sound.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

#include "platform/bundle.h"
#include "platform/main_queue.h"
#include "platform/qt/native.h"
#include "platform/threads.h"

struct NativeSound {
  std::vector<int16_t> samples;  // interleaved
  int rate = 0;
  int channels = 0;
  std::atomic<bool> playing{false};
  std::atomic<uint64_t> requests{0};
  // Until then (steady clock ticks) no server is tried again, so a request need not wake the player.
  std::atomic<int64_t> silentUntil{0};
  // The player: started with the first request, then waiting for the next one.
  std::mutex mutex;
  std::condition_variable wake;
  bool asked = false;
  bool playerStarted = false;
};

namespace {
std::mutex g_mutex;
std::atomic<uint64_t> g_beeps{0};
std::atomic<uint64_t> g_lookups{0};
// Never destroyed: a detached player thread may still write its sound's flag while the process exits.
auto& g_sounds = *new std::map<std::string, std::unique_ptr<NativeSound>>;

pa_sample_spec sampleFormat(const NativeSound& sound) {
  pa_sample_spec format{};
  format.format = PA_SAMPLE_S16NE;
  format.rate = static_cast<uint32_t>(sound.rate);
  format.channels = static_cast<uint8_t>(sound.channels);
  return format;
}

std::unique_ptr<NativeSound> decode(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return nullptr;
  auto sound = std::make_unique<NativeSound>();
  sound->rate = info.samplerate;
  sound->channels = info.channels;
  if (info.frames > 0 && info.channels > 0) {
    sound->samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(file, sound->samples.data(), info.frames);
    sound->samples.resize(static_cast<std::size_t>(got < 0 ? 0 : got) * info.channels);
  }
  sf_close(file);
  // A format the sound server would refuse (libpulse asserts on it) counts as no sound at all.
  if (sound->rate <= 0 || sound->channels <= 0 || sound->channels > static_cast<int>(PA_CHANNELS_MAX)) return nullptr;
  const pa_sample_spec format = sampleFormat(*sound);
  if (!pa_sample_spec_valid(&format)) return nullptr;
  return sound;
}

// Connecting to the server and creating a stream costs more than the click itself, and a game
// clicks several times a second: the stream is kept while requests come and closed after this
// long without one, so an idle program holds no connection.
constexpr auto kKeepStream = std::chrono::seconds(3);

pa_simple* openStream(const NativeSound& sound) {
  const pa_sample_spec format = sampleFormat(sound);
  // A short target length keeps the sound prompt and lets drain end soon after the last sample.
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(50000, &format));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  return pa_simple_new(nullptr, "Kolvane", PA_STREAM_PLAYBACK, nullptr, "Klang", &format, nullptr, &attr, &error);
}

// Without a server every connection attempt reads the client's configuration files again; a
// game that clicks many times a second tries again only after this pause (the clicks meanwhile
// are as silent as they would have been).
constexpr auto kRetryPause = std::chrono::milliseconds(250);

// Plays the sound once on the stream, opening it when there is none. A kept stream that fails
// (the server went away meanwhile) is replaced once; a new one that fails means no server.
void playOnce(const NativeSound& sound, pa_simple*& stream, std::chrono::steady_clock::time_point& failed) {
  for (;;) {
    const bool kept = stream != nullptr;
    if (!stream) {
      if (std::chrono::steady_clock::now() - failed < kRetryPause) return;
      stream = openStream(sound);
      if (!stream) failed = std::chrono::steady_clock::now();
    }
    if (!stream || sound.samples.empty()) return;
    int error = 0;
    if (pa_simple_write(stream, sound.samples.data(), sound.samples.size() * sizeof(int16_t), &error) == 0 &&
        pa_simple_drain(stream, &error) == 0)
      return;
    pa_simple_free(stream);
    stream = nullptr;
    if (!kept) return;
  }
}

// Runs on its own thread (not a runtime thread: it takes no thread number) for the rest of the
// process, one per sound.
void player(NativeSound* sound) {
  pthread_setname_np(pthread_self(), "Klang");
  pa_simple* stream = nullptr;
  auto failed = std::chrono::steady_clock::time_point{};  // the last connection that failed
  std::unique_lock<std::mutex> lock(sound->mutex);
  for (;;) {
    if (stream) {
      if (!sound->wake.wait_for(lock, kKeepStream, [sound] { return sound->asked; })) {
        lock.unlock();
        pa_simple_free(stream);
        stream = nullptr;
        lock.lock();
        continue;
      }
    } else {
      sound->wake.wait(lock, [sound] { return sound->asked; });
    }
    sound->asked = false;
    lock.unlock();
    playOnce(*sound, stream, failed);
    sound->silentUntil.store(stream ? 0 : (failed + kRetryPause).time_since_epoch().count(), std::memory_order_relaxed);
    sound->playing.store(false);
    lock.lock();
  }
}
}  // namespace

namespace platform {
NativeSound* soundNamed(const std::string& fileName) {
  g_lookups.fetch_add(1);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_sounds.find(fileName);
  if (it == g_sounds.end()) it = g_sounds.emplace(fileName, decode(resourcePath(fileName))).first;
  return it->second.get();
}

bool soundIsPlaying(NativeSound* sound) { return sound && sound->playing.load(); }

void soundPlay(NativeSound* sound) {
  if (sound) sound->requests.fetch_add(1);
  // Sound off in the preferences: as silent as a machine without a sound server.
  if (!platform::qt::soundOn()) return;
  // Without a server a click is as silent as the player would leave it; waking the player for
  // each of a fast game's clicks cost about a fifth of its frames.
  if (sound &&
      std::chrono::steady_clock::now().time_since_epoch().count() < sound->silentUntil.load(std::memory_order_relaxed))
    return;
  if (!sound || sound->playing.exchange(true)) return;
  std::lock_guard<std::mutex> lock(sound->mutex);
  sound->asked = true;
  if (!sound->playerStarted) {
    sound->playerStarted = true;
    std::thread(player, sound).detach();
  }
  sound->wake.notify_one();
}

void beep() {
  g_beeps.fetch_add(1);
  if (!platform::qt::soundOn()) return;
  if (isMainThread())
    QApplication::beep();
  else
    runOnMain([] { QApplication::beep(); }, false);
}

uint64_t soundRequests(NativeSound* sound) { return sound ? sound->requests.load() : 0; }
uint64_t beepRequests() { return g_beeps.load(); }
uint64_t soundLookups() { return g_lookups.load(); }
}  // namespace platform
