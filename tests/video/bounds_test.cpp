// Area and block operations on windows whose font no longer fits the grid, and with the extreme
// 64-bit arguments a program can pass: nothing outside the window's own blocks is written, and no
// arithmetic wraps round into the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "text/glyphs.h"
#include "video/area.h"
#include "video/lowres.h"
#include "text/cursor.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

t_Font madeFont(int64_t fw, int64_t fh) {
  t_Font f;
  f.Format = 2;
  f.Start = 0;
  f.End = 255;
  f.Width = fw;
  f.Height = fh;
  // Glyph data for every code, but at most 1 MiB: huge cells are drawn from what there is.
  const __int128 bytes = __int128(256) * std::max<int64_t>(fw, 1) * std::max<int64_t>(fh, 1);
  f.Data.assign(std::size_t(std::min<__int128>(bytes, 1 << 20)), 200);
  return f;
}

// Every byte of the memory but window's two blocks.
std::vector<uint8_t> outside(uint8_t window) {
  const t_Window w = record(window);
  t_RuntimeGuard guard;
  std::vector<uint8_t> out(t_Memory.begin(), t_Memory.begin() + w.TextMemoryStart);
  out.insert(out.end(), t_Memory.begin() + w.MemoryEnd + 1, t_Memory.end());
  return out;
}
}  // namespace

// Window 0 as the game has it at the top of memory, window 1 below it; window 1 then gets a font
// of 32 x 64 cells for its grid of 16 x 32 ones. Its full-width scrolls stay inside its blocks.
TEST(VideoBounds, ScrollsAfterALargerFontStayInsideTheWindow) {
  initScreen(0);
  initWindow(1, 24, 320, 192);
  ASSERT_LT(record(1).MemoryEnd, record(0).TextMemoryStart);
  t_WindowFont(1, madeFont(32, 64));
  test::OutputCapture quiet;  // the blank line below the picture is refused with a line
  const std::vector<uint8_t> before = outside(1);
  t_ScrollUp(1);
  EXPECT_TRUE(outside(1) == before) << "t_ScrollUp wrote outside window 1";
  t_ScrollDown(1);
  EXPECT_TRUE(outside(1) == before) << "t_ScrollDown wrote outside window 1";
}

// At the top of memory the same move is made as far as the picture reaches, not dropped: the
// pixel rows of the larger cells' lines 2 and 3 come up by one such line (64 rows).
TEST(VideoBounds, ScrollAtTheTopOfMemoryMovesWhatLiesInsideThePicture) {
  initWindow(0, 24, 320, 192);
  const t_Window w = record(0);
  ASSERT_EQ(w.MemoryEnd, 0xFFFFFF);
  const int64_t row = 320 * 3;
  {
    t_RuntimeGuard guard;
    for (int64_t r = 0; r < 192; ++r) std::fill_n(t_Memory.begin() + w.MemoryStart + r * row, row, uint8_t(r));
  }
  t_WindowFont(0, madeFont(32, 64));
  test::OutputCapture quiet;
  t_ScrollUp(0);
  for (int64_t r : {0, 1, 63, 64, 127})
    EXPECT_EQ(memoryAt(w.MemoryStart + r * row + 5), uint8_t(r + 64)) << "row " << r;
  // Rows 128 to 191 had nothing below them to take.
  EXPECT_EQ(memoryAt(w.MemoryStart + 191 * row), 191);
}

// A font of 2^40 x 2^40 cells: the scroll's byte counts do not wrap round into the memory.
TEST(VideoBounds, ScrollWithAHugeFontChangesNothingOutside) {
  initScreen(0);
  initWindow(1, 24, 320, 192);
  t_WindowFont(1, madeFont(int64_t(1) << 40, int64_t(1) << 40));
  test::OutputCapture quiet;
  const std::vector<uint8_t> before = outside(1);
  t_ScrollUp(1);
  t_ScrollDown(1);
  EXPECT_TRUE(outside(1) == before);
}

// Twice a coordinate near -2^63 wraps round to 6 in 64 bits; the blocks it names lie far outside.
TEST(VideoBounds, PlotsAndReadsFarOutsideTheBlockScreenDoNothing) {
  initScreen(0);
  t_Color(0, 15);
  struct Case {
    int64_t mode, x, y;
  };
  for (const Case c : {Case{1, kMin + 3, 0}, Case{2, kMin + 3, 1}, Case{2, 1, kMin + 3}, Case{1, kMax, 0},
                       Case{2, kMax, kMax}, Case{0, kMax, 0}}) {
    t_LoResMode(0, c.mode);
    const t_Window w = record(0);
    const std::vector<uint8_t> text = memoryRange(w.TextMemoryStart, w.TextMemoryEnd);
    t_Plot(0, c.x, c.y);
    EXPECT_TRUE(memoryRange(w.TextMemoryStart, w.TextMemoryEnd) == text) << "mode " << c.mode << " x " << c.x;
    EXPECT_EQ(t_Scrn(0, c.x, c.y), -1) << "mode " << c.mode << " x " << c.x;
  }
  // An offset and a coordinate that add up to a block on the screen still plot it.
  t_LoResMode(0, 0);
  t_LoResOffset(0, kMax, 0);
  t_Plot(0, kMin + 6, 0);  // block 5
  EXPECT_EQ(t_Scrn(0, kMin + 6, 0), 15);
  EXPECT_EQ(colour(0, 6, 1) >> 4, 15);
}

TEST(VideoBounds, ColourOfAnyNumberIsItsLowNibble) {
  initScreen(0);
  for (const int64_t c : {kMax, kMin, kMin + 2, int64_t(1) << 62, int64_t(-1)}) {
    t_Color(0, c);
    const int64_t expected = ((c % 16) + 16) % 16;
    EXPECT_EQ(record(0).TextColor >> 4, expected) << c;
    EXPECT_EQ(record(0).TextColor & 15, 0) << c;
    EXPECT_EQ(record(0).RGBColor, t_PaletteColor(expected)) << c;
  }
}
