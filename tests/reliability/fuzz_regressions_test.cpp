// Inputs the fuzz targets found, kept as regression tests (tests/reliability/inputs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "text/font.h"
#include "platform/sound.h"
#include "tools/sound.h"

namespace {
Bytes input(const std::string& name) {
  std::ifstream file(std::string(KOLVANE_SOURCE_DIR) + "/tests/reliability/inputs/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes fontFile(uint8_t width, uint8_t height, const Bytes& stream) {
  const uint8_t header[16] = {16, 'z', 'e', 'b', 'f', 102, 0, 0, 0, 0, 0, 0, width, height, 0, 0};
  Bytes file(std::begin(header), std::end(header));
  file.resize(16 + stream.size());
  std::copy(stream.begin(), stream.end(), file.begin() + 16);
  return file;
}
}  // namespace

// A code wider than 32 bits keeps its low 8 bits: the first code gives the first byte.
TEST(FuzzRegressions, FirstCodeWiderThan32BitsGivesItsLowByte) {
  const Bytes found = input("font_wide_first_code");
  ASSERT_EQ(found.size(), 76u);
  const t_Font font = t_DecodeFont(found);
  EXPECT_EQ(font.Format, 2);
  EXPECT_EQ(font.Data, Bytes{22});

  // W = 40: the codes 0x01_0000_0041 and 0x41 decode to "AA"; the first alone to "A".
  const Bytes two = fontFile(16, 32, {40, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x41});
  EXPECT_EQ(t_DecodeFont(two).Data, (Bytes{'A', 'A'}));
  const Bytes one = fontFile(16, 32, {40, 0x01, 0x00, 0x00, 0x00, 0x41});
  EXPECT_EQ(t_DecodeFont(one).Data, Bytes{'A'});
  // A wide code after the first is never defined: the stream is corrupt.
  const Bytes corrupt = fontFile(16, 32, {40, 0x00, 0x00, 0x00, 0x00, 0x41, 0x01, 0x00, 0x00, 0x00, 0x41});
  EXPECT_TRUE(t_DecodeFont(corrupt).Data.empty());
}

// The bell's player thread can outlive a quick exit and then clears its sound's playing flag, so
// the sound objects must outlive the exit handlers (found by print_fuzz with code 7). A watcher
// built before every ordinary global, and so destroyed after them, reads the sound at the very end.
namespace {
NativeSound* g_watchedSound = nullptr;
struct LastReader {
  ~LastReader() {
    if (g_watchedSound && platform::soundIsPlaying(g_watchedSound)) std::fputs("still playing at the end\n", stderr);
  }
};
__attribute__((init_priority(101))) LastReader g_lastReader;
}  // namespace

TEST(FuzzRegressions, SoundsOutliveTheExitHandlers) {
  EXPECT_EXIT(
      {
        g_watchedSound = platform::soundNamed("sysbeep.aif");
        if (!g_watchedSound) std::_Exit(3);
        playsysbeep();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
