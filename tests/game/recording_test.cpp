// Two seconds of the game recorded offscreen and read back: every picture the view showed is a
// frame, pixel for pixel, lasting until the next one; the whole lasts as long as the recording.
// A mode run on request (bench/recording) measures the file of a longer recording.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "animation_reader.h"
#include "game_support.h"
#include "kolvane/recording.h"
#include "platform/qt/native.h"
#include "support.h"

using namespace game;

namespace {
struct Shown {
  std::vector<uint32_t> pixels;
  int64_t at;
};

// As the application's own loop runs, for the given time.
void runEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

int64_t msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Starts the game at the given delay and has window 0 recorded for ms into path.
// measured: the test's own clock from before the start to after the stop (outer) and from after
// the start to before the stop (inner).
void recordTheGame(const std::string& delay, const std::string& path, int ms, std::vector<Shown>* shown, int64_t* outer,
                   int64_t* inner) {
  launch();
  ASSERT_TRUE(waitForLine(3, prompt("50")));
  pressBackspace();
  pressBackspace();
  type(delay);
  pressReturn();
  ASSERT_TRUE(waitForLine(3, kRunning));
  if (shown)
    platform::qt::watchRecordedPictures([shown](int n, const t_Image& picture, int64_t at) {
      if (n == 0) shown->push_back({picture.Pixels, at});
    });
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(t_StartRecording(0, path));
  const auto started = std::chrono::steady_clock::now();
  runEventLoop(ms);
  *inner = msSince(started);
  ASSERT_TRUE(t_StopRecording(0));
  *outer = msSince(before);
  platform::qt::watchRecordedPictures({});
}
}  // namespace

TEST(GameRecording, TwoSecondsReadBackFrameByFrame) {
  test::OutputCapture out;
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/spiel.webp";
  std::vector<Shown> shown;
  int64_t outer = 0, inner = 0;
  recordTheGame("50", path, 2000, &shown, &outer, &inner);
  if (HasFatalFailure()) return;
  const test::Decoded file = test::decodeAnimation(path);
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, 1280);
  EXPECT_EQ(file.height, 800);
  // The pictures shown, as the file keeps them: equal ones in a row are one frame, one in the
  // same millisecond as the last replaces it.
  std::vector<Shown> kept;
  for (const Shown& s : shown) {
    if (kept.empty()) {
      kept.push_back({s.pixels, 0});
    } else if (kept.back().pixels != s.pixels) {
      if (s.at <= kept.back().at)
        kept.back().pixels = s.pixels;
      else
        kept.push_back(s);
    }
  }
  // The ball moves: a frame every 50 ms or so on a machine that keeps up.
  ASSERT_GE(kept.size(), 5u);
  ASSERT_EQ(file.frames.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_TRUE(file.frames[i].pixels == kept[i].pixels) << "frame " << i;
    if (i + 1 < kept.size()) {
      EXPECT_EQ(file.frames[i].end, kept[i + 1].at) << "frame " << i;
    }
  }
  // The file lasts as long as the recording ran, by the test's own clock.
  EXPECT_GE(file.frames.back().end, inner - 1);
  EXPECT_LE(file.frames.back().end, outer + 1);
  // Pillow reads the same frames and durations.
  std::string expected;
  int64_t previous = 0;
  for (const test::DecodedFrame& f : file.frames) {
    expected += std::to_string(f.end - previous) + " " + test::rgbHash(f.pixels) + "\n";
    previous = f.end;
  }
  EXPECT_EQ(test::pillowFrames(path), expected);
  EXPECT_TRUE(endProgram(out));
}

// The size of a longer recording of the game at its preset delay (bench/recording).
TEST(GameRecording, DISABLED_SizeOfARecording) {
  test::OutputCapture out;
  const char* env = std::getenv("KOLVANE_RECORDING_SECONDS");
  const int seconds = env && *env ? std::atoi(env) : 60;
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/spiel.webp";
  int64_t outer = 0, inner = 0;
  recordTheGame("50", path, seconds * 1000, nullptr, &outer, &inner);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const test::Decoded file = test::decodeAnimation(path);
  std::printf("recording: %d s of the game at delay 50: %.2f MB (%lld bytes), %zu frames, %s\n", seconds,
              double(st.st_size) / 1e6, static_cast<long long>(st.st_size), file.frames.size(),
              file.valid ? "valid" : "NOT VALID");
  EXPECT_TRUE(file.valid);
  EXPECT_TRUE(endProgram(out));
}
