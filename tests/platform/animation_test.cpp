// The animation file alone, with times given by the test: a picture longer than the duration
// field holds, pictures in the same millisecond, equal pictures, a size that changes, and the
// canvas limits.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "animation_reader.h"
#include "platform/qt/animation.h"

using platform::qt::AnimationFile;

namespace {
std::vector<uint32_t> filled(int w, int h, uint32_t colour) { return std::vector<uint32_t>(size_t(w) * h, colour); }
}  // namespace

TEST(AnimationFile, TimesAreKeptToTheMillisecondWhateverTheirLength) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/a.webp";
  AnimationFile file;
  ASSERT_EQ(platform::qt::openAnimation(file, path), "");
  const std::vector<uint32_t> red = filled(6, 4, 0xFFFF0000u), blue = filled(6, 4, 0xFF0000FFu);
  std::vector<uint32_t> dot = red;
  dot[3 * 6 + 5] = 0xFF00FF00u;                                             // the last pixel, at an odd column
  const int64_t day = 24LL * 3600 * 1000;                                   // longer than the 24-bit field's 4.6 hours
  EXPECT_TRUE(platform::qt::addAnimationFrame(file, red.data(), 6, 4, 5));  // counts from 0
  EXPECT_TRUE(platform::qt::addAnimationFrame(file, red.data(), 6, 4, 100));   // equal: nothing
  EXPECT_TRUE(platform::qt::addAnimationFrame(file, blue.data(), 6, 4, day));  // red lasted a day
  EXPECT_TRUE(platform::qt::addAnimationFrame(file, red.data(), 6, 4, day));   // same ms: replaces
  EXPECT_TRUE(platform::qt::addAnimationFrame(file, dot.data(), 6, 4, day + 7));
  EXPECT_EQ(platform::qt::finishAnimation(file, day + 7 + 40), "");
  const test::Decoded decoded = test::decodeAnimation(path);
  ASSERT_TRUE(decoded.valid);
  // The day is split into frames of at most 16,777,215 ms that change nothing.
  ASSERT_GE(decoded.frames.size(), 3u);
  int64_t redUntil = 0;
  for (size_t i = 0; i + 1 < decoded.frames.size(); ++i) {
    EXPECT_EQ(decoded.frames[i].pixels, red) << i;  // blue was replaced within its millisecond
    redUntil = decoded.frames[i].end;
  }
  EXPECT_EQ(redUntil, day + 7);
  EXPECT_EQ(decoded.frames.back().pixels, dot);
  EXPECT_EQ(decoded.frames.back().end, day + 7 + 40);
}

TEST(AnimationFile, RefusalsLeaveNoFile) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  struct Case {
    int width, height;
    std::string reason;
  } cases[] = {{16384, 1, "a picture of 16384 x 1 pixels cannot be recorded"},
               {0, 5, "a picture of 0 x 5 pixels cannot be recorded"}};
  for (const Case& c : cases) {
    AnimationFile file;
    ASSERT_EQ(platform::qt::openAnimation(file, folder + "/b.webp"), "");
    const std::vector<uint32_t> pixels(size_t(std::max(1, c.width)) * std::max(1, c.height), 0xFF000000u);
    EXPECT_FALSE(platform::qt::addAnimationFrame(file, pixels.data(), c.width, c.height, 0));
    EXPECT_EQ(platform::qt::finishAnimation(file, 10), c.reason);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
  }
  // A picture of another size than the first.
  AnimationFile file;
  ASSERT_EQ(platform::qt::openAnimation(file, folder + "/c.webp"), "");
  const std::vector<uint32_t> small = filled(2, 2, 0xFF000000u), large = filled(3, 2, 0xFF000000u);
  EXPECT_TRUE(platform::qt::addAnimationFrame(file, small.data(), 2, 2, 0));
  EXPECT_FALSE(platform::qt::addAnimationFrame(file, large.data(), 3, 2, 10));
  EXPECT_EQ(platform::qt::finishAnimation(file, 20), "the picture changed its size");
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
  // Nothing shown at all.
  ASSERT_EQ(platform::qt::openAnimation(file, folder + "/d.webp"), "");
  EXPECT_EQ(platform::qt::finishAnimation(file, 20), "no picture was shown");
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}
