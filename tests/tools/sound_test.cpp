// The click and the warning sound over the real sound files, and the beep fallback.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "platform/bundle.h"
#include "platform/sound.h"
#include "support.h"
#include "tools/sound.h"

namespace {
namespace fs = std::filesystem;

struct Decoded {
  bool ok = false;
  SF_INFO info{};
  std::vector<short> samples;
};

Decoded decode(const std::string& path) {
  Decoded d;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &d.info);
  if (file == nullptr) return d;
  d.samples.resize(static_cast<std::size_t>(d.info.frames * d.info.channels));
  d.ok = sf_readf_short(file, d.samples.data(), d.info.frames) == d.info.frames;
  sf_close(file);
  return d;
}

// Waits until the playback threads have drained both sounds.
void waitUntilQuiet() {
  EXPECT_TRUE(test::pumpUntil([] {
    return !platform::soundIsPlaying(platform::soundNamed("click.aif")) &&
           !platform::soundIsPlaying(platform::soundNamed("sysbeep.aif"));
  }));
}

TEST(SoundFiles, AreShortAudible16BitAiff) {
  for (const char* name : {"click.aif", "sysbeep.aif"}) {
    const Decoded d = decode(platform::resourcePath(name));
    ASSERT_TRUE(d.ok) << name;
    EXPECT_EQ(d.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF) << name;
    EXPECT_EQ(d.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << name;
    const double seconds = static_cast<double>(d.info.frames) / d.info.samplerate;
    EXPECT_GT(seconds, 0.01) << name;
    EXPECT_LT(seconds, 0.2) << name;
    int peak = 0;
    double energy = 0;
    for (short s : d.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += static_cast<double>(s) * s;
    }
    EXPECT_GT(peak, 32767 / 3) << name;
    EXPECT_GT(std::sqrt(energy / d.samples.size()), 1000.0) << name;
    // Starts and ends near silence, so that playing it does not crack.
    EXPECT_LT(std::abs(d.samples.front()), 2000) << name;
    EXPECT_LT(std::abs(d.samples.back()), 2000) << name;
  }
}

TEST(Sound, TheLayerDecodesBothFiles) {
  EXPECT_NE(platform::soundNamed("click.aif"), nullptr);
  EXPECT_NE(platform::soundNamed("sysbeep.aif"), nullptr);
}

TEST(Sound, PlayingWritesNothingAndReturnsAtOnce) {
  NativeSound* const click = platform::soundNamed("click.aif");
  NativeSound* const warning = platform::soundNamed("sysbeep.aif");
  const uint64_t clicks = platform::soundRequests(click), warnings = platform::soundRequests(warning);
  const uint64_t beeps = platform::beepRequests(), lookups = platform::soundLookups();
  test::OutputCapture out;
  playsysbeep();  // before any other sound use
  for (int i = 0; i < 12; ++i) playclick();
  playsysbeep();
  EXPECT_TRUE(out.lines().empty());
  // Each sound asked for at least once (a request while it still plays is dropped), no beep,
  // and each file looked up once.
  EXPECT_GE(platform::soundRequests(click) - clicks, 1u);
  EXPECT_LE(platform::soundRequests(click) - clicks, 12u);
  EXPECT_GE(platform::soundRequests(warning) - warnings, 1u);
  EXPECT_EQ(platform::beepRequests(), beeps);
  EXPECT_EQ(platform::soundLookups() - lookups, 2u);
  waitUntilQuiet();
}

TEST(Sound, MissingFilesFallBackToTheBeep) {
  const fs::path bundle = fs::temp_directory_path() / ("kolvane-sound-test-" + std::to_string(::getpid()));
  fs::create_directories(bundle / "Contents" / "Resources");
  platform::setBundlePath(bundle.string());
  ASSERT_EQ(platform::soundNamed("click.aif"), nullptr);
  const uint64_t beeps = platform::beepRequests(), lookups = platform::soundLookups();
  test::OutputCapture out;
  for (int i = 0; i < 12; ++i) playclick();
  playsysbeep();
  EXPECT_EQ(platform::beepRequests() - beeps, 13u) << "every request beeps";
  // The lookup is not tried again once it failed, even when the file appears later.
  fs::copy_file(fs::path(KOLVANE_TEST_BUNDLE) / "Contents/Resources/click.aif",
                bundle / "Contents/Resources/click.aif");
  playclick();
  EXPECT_EQ(platform::beepRequests() - beeps, 14u);
  EXPECT_EQ(platform::soundLookups() - lookups, 2u) << "one lookup for each sound";
  EXPECT_TRUE(out.lines().empty());
  platform::setBundlePath(KOLVANE_TEST_BUNDLE);
  fs::remove_all(bundle);
}

TEST(SoundConcurrency, FirstRequestsFromSeveralThreadsAtOnce) {
  const uint64_t beeps = platform::beepRequests(), lookups = platform::soundLookups();
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) (t % 2 == 0) ? playclick() : playsysbeep();
    });
  for (auto& t : threads) t.join();
  // Both files found, each looked up once although the first requests raced.
  EXPECT_EQ(platform::soundLookups() - lookups, 2u);
  EXPECT_GE(platform::soundRequests(platform::soundNamed("click.aif")), 1u);
  EXPECT_GE(platform::soundRequests(platform::soundNamed("sysbeep.aif")), 1u);
  EXPECT_EQ(platform::beepRequests(), beeps);
  waitUntilQuiet();
}
// A valid file in a format the sound server refuses (16-bit at 1,000,000 Hz) counts as missing:
// the warning sound stands in for it, and nothing aborts.
TEST(Sound, AFormatTheServerRefusesCountsAsMissing) {
  const fs::path bundle = fs::temp_directory_path() / ("kolvane-sound-rate-" + std::to_string(::getpid()));
  fs::create_directories(bundle / "Contents" / "Resources");
  const std::string path = (bundle / "Contents/Resources/click.aif").string();
  SF_INFO info{};
  info.samplerate = 1000000;
  info.channels = 1;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<short> samples(2000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i % 100) * 300);
  ASSERT_EQ(sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size())), 2000);
  sf_close(file);
  // The file itself is sound: libsndfile reads it back.
  const Decoded d = decode(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.info.samplerate, 1000000);

  platform::setBundlePath(bundle.string());
  EXPECT_EQ(platform::soundNamed("click.aif"), nullptr);
  test::OutputCapture out;
  for (int i = 0; i < 3; ++i) playclick();
  test::pump(300);
  EXPECT_TRUE(out.lines().empty());
  platform::setBundlePath(KOLVANE_TEST_BUNDLE);
  fs::remove_all(bundle);
}

}  // namespace
