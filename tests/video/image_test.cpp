// The window picture: every depth's pixel encoding read back word for word, every vector path
// against the scalar formula on random memory, the cases without a picture, the timing fields.
#include <gtest/gtest.h>

#include <random>

#include "app/textwindows.h"
#include "platform/clock.h"
#include "video/image.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// The top byte is an opaque alpha, then red, green and blue: argb(1, 2, 3) is 0xFF010203.
uint32_t argb(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | r << 16 | g << 8 | b; }
uint32_t pal(int i) { return argb(t_PaletteRed[i], t_PaletteGreen[i], t_PaletteBlue[i]); }

// The formula of one pixel, written out plainly.
uint32_t expected(int64_t depth, const std::vector<uint8_t>& m, int64_t p) {
  // Leftmost pixels sit in the highest bits. At 1 bit, pixel 1 of 0x41 shifts by 6 and gives 1, so
  // colour 15; at 4 bits, pixel 1 of 0x2F is the low half, 15.
  switch (depth) {
    case 1: return (m[std::size_t(p / 8)] >> (7 - p % 8)) & 1 ? pal(15) : pal(0);
    case 4: return pal(p % 2 == 0 ? m[std::size_t(p / 2)] >> 4 : m[std::size_t(p / 2)] & 15);
    case 8: return argb(m[std::size_t(p)], m[std::size_t(p)], m[std::size_t(p)]);
    // Only the second byte of each pair counts, as a grey level: 0x10, 0x80 gives argb(128, 128,
    // 128).
    case 16: return argb(m[std::size_t(2 * p + 1)], m[std::size_t(2 * p + 1)], m[std::size_t(2 * p + 1)]);
    case 24: return argb(m[std::size_t(3 * p)], m[std::size_t(3 * p + 1)], m[std::size_t(3 * p + 2)]);
    // Byte 0 of each four is skipped; red, green and blue follow it.
    case 32: return argb(m[std::size_t(4 * p + 1)], m[std::size_t(4 * p + 2)], m[std::size_t(4 * p + 3)]);
  }
  // Zero has no alpha, so a depth missing above cannot match an opaque pixel by chance.
  return 0;
}

// A failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
void shown(uint8_t window, int64_t depth, int64_t width, int64_t height) {
  initWindow(window, depth, width, height, false);
  t_WindowVisible(window, true);
  ASSERT_TRUE(record(window).Visible);
}

// Starts at the block's first byte, which is pixel 0. The end of the block is not checked here, so
// callers must pass no more bytes than the picture holds.
void writeBytes(uint8_t window, const std::vector<uint8_t>& bytes) {
  const int64_t start = record(window).MemoryStart;
  for (std::size_t i = 0; i < bytes.size(); ++i) setMemory(start + int64_t(i), bytes[i]);
}
}  // namespace

TEST(VideoImage, FirstPixelsOfEveryDepth) {
  // The 4-bit row pins both the order of the halves and the palette: 0x2F, 0x90 reads as entries
  // 2, 15, 9 and 0, compared with literal colours rather than with pal().
  const struct {
    int64_t depth;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {1, {0x80}, {pal(15), pal(0), pal(0), pal(0), pal(0), pal(0), pal(0), pal(0)}},
      {1, {0x41}, {pal(0), pal(15), pal(0), pal(0), pal(0), pal(0), pal(0), pal(15)}},
      {4, {0x2F, 0x90}, {argb(0, 0, 128), argb(255, 255, 255), argb(255, 128, 0), argb(0, 0, 0)}},
      {8, {0x00, 0x7F, 0xFF}, {argb(0, 0, 0), argb(0x7F, 0x7F, 0x7F), argb(255, 255, 255)}},
      {16, {0x10, 0x80, 0xFF, 0x01}, {argb(128, 128, 128), argb(1, 1, 1)}},
      {24, {1, 2, 3, 250, 251, 252}, {argb(1, 2, 3), argb(250, 251, 252)}},
      {32, {0x00, 9, 8, 7, 0x55, 200, 100, 50}, {argb(9, 8, 7), argb(200, 100, 50)}},
  };
  for (const auto& c : cases) {
    shown(1, c.depth, 64, 32);
    // The few bytes cover the start of the first row; the comparison below stops after the pixels
    // listed for the case.
    writeBytes(1, c.bytes);
    const t_ImageRef image = t_WindowImage(1);
    ASSERT_TRUE(image) << c.depth;
    EXPECT_EQ(image->Width, 64);
    EXPECT_EQ(image->Height, 32);
    ASSERT_EQ(image->Pixels.size(), 64u * 32u);
    for (std::size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(image->Pixels[i], c.pixels[i]) << "depth " << c.depth << " pixel " << i;
  }
}

TEST(VideoImage, ClearedThirtyTwoBitWindowIsBlack) {
  shown(2, 32, 96, 40);
  const t_ImageRef image = t_WindowImage(2);
  ASSERT_TRUE(image);
  // At 32 bits clearing writes 255, 0, 0, 0 for each pixel; the 255 is in the ignored byte, so the
  // picture must still be plain black.
  for (uint32_t p : image->Pixels) ASSERT_EQ(p, 0xFF000000u);
}

// Whole pictures of random memory at every depth, on the path this machine chooses.
TEST(VideoImage, WholePicturesFollowTheFormula) {
  std::mt19937 random(7);
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shown(3, depth, 1000, 37);  // a width that is no multiple of the vector sizes
    const t_Window w = record(3);
    // 1000 pixels a row is a multiple of 8, so the width is not corrected at 1 or 4 bits and the
    // size divides evenly: 37000 / 8 = 4625 bytes at 1 bit.
    std::vector<uint8_t> bytes(std::size_t(1000 * 37 * depth / 8));
    for (auto& b : bytes) b = uint8_t(random());
    writeBytes(3, bytes);
    const t_ImageRef image = t_WindowImage(3);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Pixels.size(), std::size_t(w.Width * w.Height));
    for (int64_t p = 0; p < w.Width * w.Height; ++p)
      ASSERT_EQ(image->Pixels[std::size_t(p)], expected(depth, bytes, p)) << "depth " << depth << " pixel " << p;
  }
}

// Every vector path gives the scalar formula's words, for lengths around every block size and
// at every source alignment.
TEST(VideoImage, VectorPathsEqualTheScalarFormula) {
  std::mt19937 random(11);
  // Large enough for the longest read: 4104 pixels of 4 bytes from offset 13 end at byte 16429 of
  // 20064.
  std::vector<uint8_t> source(4 * 5000 + 64);
  for (auto& b : source) b = uint8_t(random());
  int paths = 0;
  for (int path = 1; path <= 2; ++path) {
    // A path this processor lacks is skipped, not failed, so the test can pass with the scalar
    // path alone.
    if (!t_ImagePathAvailable(path)) continue;
    ++paths;
    for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
      // Each length is a multiple of 8, so a 1-bit run ends on a whole byte.
      for (int64_t pixels : {8, 16, 24, 32, 40, 64, 72, 96, 128, 136, 1000, 4096, 4104}) {
        for (int64_t offset : {0, 1, 3, 13}) {
          for (int64_t out : {0, 1, 3, 4, 6}) {  // output words before a 32-byte boundary
            const uint8_t* s = source.data() + offset;
            // The 16 extra words are guards: with out = 6 there are still 10 after the last pixel.
            // The filler has alpha 0xDE, so no converted pixel, whose alpha is 0xFF, can equal it.
            std::vector<uint32_t> want(std::size_t(pixels + 16), 0xDEADBEEF), got(want);
            t_ConvertPixels(0, depth, s, want.data() + out, pixels);
            t_ConvertPixels(path, depth, s, got.data() + out, pixels);
            // Comparing the whole vectors covers the guard words as well as the pixels.
            ASSERT_EQ(got, want) << "path " << path << " depth " << depth << " pixels " << pixels << " offset "
                                 << offset << " out " << out;
            // Four bytes a pixel is enough for the deepest format; shallower depths read just the
            // front of the copy.
            const std::vector<uint8_t> m(s, s + 4 * pixels);
            for (int64_t p = 0; p < pixels; ++p)
              ASSERT_EQ(want[std::size_t(out + p)], expected(depth, m, p)) << depth << " " << p;
            EXPECT_EQ(got[std::size_t(out + pixels)], 0xDEADBEEF);  // nothing written past the end
            // With out = 0 there is no word in front of the output to look at.
            if (out > 0) {
              EXPECT_EQ(got[std::size_t(out - 1)], 0xDEADBEEF);  // nor before the start
            }
          }
        }
      }
    }
  }
  EXPECT_TRUE(t_ImagePathAvailable(0));
  EXPECT_FALSE(t_ImagePathAvailable(3));
  // Kept in the test report, since a run without vector paths looks the same as a full one
  // otherwise.
  RecordProperty("vector_paths", paths);
}

TEST(VideoImage, NoPictureWithoutMemoryWindowOrVisibility) {
  test::OutputCapture out;
  // Must come before t_InitMemory, as this case needs the memory not to be ready.
  EXPECT_EQ(t_WindowImage(0), nullptr);  // memory not ready
  t_InitMemory();
  out.clear();
  // A number above 7 gives no picture and no line, whereas a valid but uninitialised window is
  // reported below.
  EXPECT_EQ(t_WindowImage(8), nullptr);
  EXPECT_TRUE(videotest::lines(out).empty());
  EXPECT_EQ(t_WindowImage(4), nullptr);
  EXPECT_EQ(videotest::lines(out), std::vector<std::string>{"t_WindowImage: Graphic window #4 not initialized."});
  out.clear();
  initWindow(4, 24, 64, 64);
  // Drops the lines initWindow printed, so that the check below sees just what t_WindowImage
  // writes.
  out.clear();
  EXPECT_EQ(t_WindowImage(4), nullptr);  // initialised but not shown
  EXPECT_TRUE(videotest::lines(out).empty());
}

TEST(VideoImage, IllegalDepthInARecordGivesNoPicture) {
  shown(5, 8, 64, 64);
  // The depth is set straight in the record because t_InitWindow refuses unsupported depths, so a
  // window cannot be brought to this state by initialising it.
  edit(5, [](t_Window& w) { w.BitDepth = 12; });
  test::OutputCapture out;
  EXPECT_EQ(t_WindowImage(5), nullptr);
  EXPECT_EQ(videotest::lines(out), std::vector<std::string>{"t_WindowImage: Illegal bit depth."});
}

TEST(VideoImage, TimingFieldsAreWritten) {
  shown(6, 24, 1280, 800);
  const int64_t before = platform::absoluteMilliseconds();
  const int64_t beforeUs = platform::absoluteMicroseconds();
  const t_ImageRef image = t_WindowImage(6);
  const int64_t afterUs = platform::absoluteMicroseconds();
  const int64_t after = platform::absoluteMilliseconds();
  ASSERT_TRUE(image);
  const t_Window w = record(6);
  EXPECT_GE(w.UpdateFinished, before);
  EXPECT_LE(w.UpdateFinished, after);
  // Converting a million pixels takes some microseconds, and no more than the whole call took.
  EXPECT_GT(w.UpdateDuration, 0);
  EXPECT_LE(w.UpdateDuration, afterUs - beforeUs);
}

// A picture still held keeps its pixels while newer ones are built; released ones are reused.
TEST(VideoImage, HeldPicturesAreNotOverwritten) {
  shown(7, 8, 64, 32);
  setMemory(record(7).MemoryStart, 10);
  const t_ImageRef first = t_WindowImage(7);
  ASSERT_TRUE(first);
  setMemory(record(7).MemoryStart, 20);
  t_ImageRef second = t_WindowImage(7);
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->Pixels[0], argb(10, 10, 10));
  EXPECT_EQ(second->Pixels[0], argb(20, 20, 20));
  // Kept for comparing addresses only. The reset below drops the test's reference to the second
  // picture, which lets its buffer be used again, while first is still held and must not be
  // chosen.
  const t_Image* address = second.get();
  second.reset();
  const t_ImageRef third = t_WindowImage(7);
  EXPECT_EQ(third.get(), address);  // the buffer came back
  EXPECT_EQ(third->Pixels[0], argb(20, 20, 20));
  // A window of another size gets a buffer of its size.
  shown(7, 8, 128, 64);
  // The first and third pictures are still held here, and a 64 x 32 buffer would be too small for
  // 8192 pixels.
  const t_ImageRef bigger = t_WindowImage(7);
  ASSERT_TRUE(bigger);
  EXPECT_EQ(bigger->Pixels.size(), 128u * 64u);
}
