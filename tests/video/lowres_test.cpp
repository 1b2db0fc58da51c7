// Block graphics: the colour setting, plotting in the four modes, reading blocks back and the
// quarter blocks, with the game's set-up and the edges of the block screen.
#include <gtest/gtest.h>

#include "text/cursor.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "video/lowres.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// The 24-bit pixel (px, py) of window 0 as red, green, blue.
t_RGBColor pixel(int64_t px, int64_t py) {
  const t_Window w = record(0);
  const int64_t a = w.MemoryStart + (py * w.Width + px) * 3;
  return t_RGBColor{255, memoryAt(a), memoryAt(a + 1), memoryAt(a + 2)};
}

struct Snapshot {
  std::vector<uint8_t> picture, text;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(uint8_t window) {
  const t_Window w = record(window);
  return {memoryRange(w.MemoryStart, w.MemoryEnd), memoryRange(w.TextMemoryStart, w.TextMemoryEnd)};
}
}  // namespace

TEST(VideoLowRes, ColorSetsTheInkNibbleAndTheDrawingColour) {
  initScreen();
  t_Color(0, 2);
  EXPECT_EQ(record(0).TextColor, 0x20);
  EXPECT_EQ(record(0).RGBColor, (t_RGBColor{255, 0, 0, 128}));
  edit(0, [](t_Window& w) { w.TextColor = 0xC5; });
  t_Color(0, 18);
  EXPECT_EQ(record(0).TextColor, 0x25);  // the paper nibble stays
  EXPECT_EQ(record(0).RGBColor, (t_RGBColor{255, 0, 0, 128}));
  // A window without a text block takes colours too.
  initWindow(1, 8, 64, 64, false);
  t_Color(1, 13);
  EXPECT_EQ(record(1).TextColor, 0xD0);
  EXPECT_EQ(record(1).RGBColor, t_PaletteColor(13));
}

TEST(VideoLowRes, GameSetUpPlotsTwoUpperBlocksInLineFive) {
  initScreen();
  t_LoResOffset(0, 0, 8);
  t_LoResMode(0, 1);
  t_Color(0, 15);
  t_Plot(0, 0, 0);
  for (int64_t k : {1, 2}) {
    EXPECT_EQ(code(0, k, 5), 3);
    EXPECT_EQ(colour(0, k, 5), 0xF0);
  }
  EXPECT_EQ(code(0, 3, 5), 32);
  EXPECT_EQ(colour(0, 3, 5), 0xC0);
  EXPECT_EQ(t_Scrn(0, 0, 0), 15);
  EXPECT_EQ(t_Scrn(0, 0, 1), 0);
  // The half-block glyph: white on top, black at the bottom of both cells.
  for (int64_t px : {0, 31}) {
    EXPECT_EQ(pixel(px, 4 * 32 + 1), t_PaletteColor(15)) << px;
    EXPECT_EQ(pixel(px, 4 * 32 + 30), t_PaletteColor(0)) << px;
  }
  EXPECT_EQ(pixel(32, 4 * 32 + 1), t_PaletteColor(0));
}

TEST(VideoLowRes, PlotsOutsideTheBlockScreenAreDropped) {
  initScreen();
  t_LoResMode(0, 1);
  t_Color(0, 15);
  const Snapshot before = snapshot(0);
  t_Plot(0, 40, 0);  // blocks 80 and 81
  t_Plot(0, -1, 0);  // blocks -2 and -1
  t_Plot(0, 0, 50);  // row 50 of 0..49
  t_Plot(0, 0, -1);
  EXPECT_EQ(snapshot(0), before);
  EXPECT_EQ(t_Scrn(0, 40, 0), -1);
  EXPECT_EQ(t_Scrn(0, 0, 50), -1);
  EXPECT_EQ(t_Scrn(0, -1, 0), -1);
  // Half inside: block 79 is plotted, block 80 is not.
  t_LoResOffset(0, 1, 0);
  t_Plot(0, 39, 0);
  EXPECT_EQ(colour(0, 80, 1), 0xF0);
  EXPECT_EQ(colour(0, 79, 1), 0xC0);
}

// Coordinates and offsets of any size are added exactly: far ones that meet inside the block
// screen plot there, and sums beyond 64 bits neither wrap into it nor fail.
TEST(VideoLowRes, FarCoordinatesAndOffsetsAddExactly) {
  constexpr int64_t k60 = int64_t(1) << 60, k62 = int64_t(1) << 62;
  struct Case {
    const char* what;
    int64_t mode, ox, oy, x, y;
    bool plotted;  // block (0, 0)
  } cases[] = {
      {"mode 0, the largest sizes added in 64 bits", 0, -k60, k60, k60, -k60, true},
      {"mode 1, just beyond them", 1, -2 * k60, 0, k60, 0, true},
      {"mode 1, an offset beyond them", 1, k62, 0, -k62 / 2, 0, true},
      {"mode 0, a sum of the extremes", 0, INT64_MAX, INT64_MIN, INT64_MIN + 1, INT64_MAX, false},
      {"mode 0, the extremes meeting at 0", 0, INT64_MAX, -INT64_MAX, -INT64_MAX, INT64_MAX, true},
      {"mode 1, twice the coordinate beyond 64 bits", 1, 0, 0, INT64_MAX, 0, false},
      {"mode 1, a sum of 2^64, which 64 bits would wrap to 0", 1, 2, 0, INT64_MAX, 0, false},
      {"mode 2, rows summing to 2^64", 2, 0, 2, 0, INT64_MAX, false},
      {"mode 2, far rows meeting at 0", 2, 0, -2 * (k62 - 1), 0, k62 - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initScreen();
    t_LoResMode(0, c.mode);
    t_LoResOffset(0, c.ox, c.oy);
    t_Color(0, 9);
    const Snapshot before = snapshot(0);
    t_Plot(0, c.x, c.y);
    if (c.plotted)
      EXPECT_EQ(colour(0, 1, 1) >> 4, 9);
    else
      EXPECT_EQ(snapshot(0), before);
  }
}

TEST(VideoLowRes, ModeZeroAndModeTwoBlocks) {
  initScreen();
  t_Color(0, 9);
  t_Plot(0, 4, 3);  // lower block of cell (5, 2)
  EXPECT_EQ(colour(0, 5, 2), 0xC9);
  EXPECT_EQ(t_Scrn(0, 4, 3), 9);
  EXPECT_EQ(t_Scrn(0, 4, 2), 12);  // the upper block: the text ink of the cleared cell
  t_LoResMode(0, 2);
  t_Color(0, 1);
  t_Plot(0, 1, 1);  // blocks (2, 2), (3, 2), (2, 3), (3, 3): both halves of cells 3 and 4 in line 2
  EXPECT_EQ(colour(0, 3, 2), 0x11);
  EXPECT_EQ(colour(0, 4, 2), 0x11);
  EXPECT_EQ(colour(0, 5, 2), 0xC9);
  EXPECT_EQ(t_Scrn(0, 1, 1), 1);
  EXPECT_EQ(t_Scrn(0, 2, 1), 12);  // block (4, 2): the upper half of cell 5
}

// What the reference says of blocks and colour bytes, as a program meets it.
TEST(VideoLowRes, ABlockIsANibbleOfItsCellsColourByte) {
  initScreen();
  // A fresh window: ink 12 on paper 0 in every cell.
  EXPECT_EQ(t_Scrn(0, 4, 2), 12);
  EXPECT_EQ(t_Scrn(0, 4, 3), 0);
  t_Color(0, 9);
  t_Plot(0, 4, 3);
  EXPECT_EQ(t_Scrn(0, 4, 3), 9);
  EXPECT_EQ(t_Scrn(0, 4, 2), 12);
  // The cell in column 5, line 2 shows green above (its ink), orange below; it was all black.
  EXPECT_EQ(pixel(4 * 16 + 8, 32 + 4), t_PaletteColor(12));
  EXPECT_EQ(pixel(4 * 16 + 8, 32 + 28), t_PaletteColor(9));
  // Cleared in ink 0 on paper 0, the other half stays black.
  t_Print(0, std::string("\x1b"
                         "P"
                         "\x1b"
                         "@"
                         "\x0c"));
  EXPECT_EQ(t_Scrn(0, 4, 2), 0);
  t_Color(0, 9);
  t_Plot(0, 4, 3);
  EXPECT_EQ(t_Scrn(0, 4, 2), 0);
  EXPECT_EQ(pixel(4 * 16 + 8, 32 + 4), t_PaletteColor(0));
  EXPECT_EQ(pixel(4 * 16 + 8, 32 + 28), t_PaletteColor(9));
  // Text printed over blocks takes their place, and the blocks read its colours.
  t_Print(0, std::string("\x1b"
                         "N"
                         "\x1b"
                         "Q"
                         "\x19"
                         "A"));  // ink 14, paper 1, home
  EXPECT_EQ(t_Scrn(0, 0, 0), 14);
  EXPECT_EQ(t_Scrn(0, 0, 1), 1);
}

TEST(VideoLowRes, InverseStateExchangesTheStoredNibbles) {
  initScreen();
  t_Inverse(0);
  t_Color(0, 15);
  t_Plot(0, 0, 0);
  EXPECT_EQ(colour(0, 1, 1), 0x0F);
  EXPECT_EQ(t_Scrn(0, 0, 0), 0);
  EXPECT_EQ(t_Scrn(0, 0, 1), 15);
}

TEST(VideoLowRes, IllegalModesAndLines) {
  initScreen();
  test::OutputCapture out;
  t_LoResMode(0, 7);
  t_Plot(0, 1, 1);
  EXPECT_EQ(t_Scrn(0, 1, 1), -1);
  t_LoResMode(0, 3);
  EXPECT_EQ(t_Scrn(0, 0, 0), -1);
  EXPECT_EQ(videotest::lines(out), std::vector<std::string>{"t_Plot: Illegal graphic mode."});
}

TEST(VideoLowRes, QuarterBlocksSetAndClear) {
  initScreen();
  test::OutputCapture out;
  t_PlotHalfSize(0, 0, 0, true);
  EXPECT_EQ(code(0, 1, 1), 7);
  t_PlotHalfSize(0, 1, 0, true);
  EXPECT_EQ(code(0, 1, 1), 3);
  t_PlotHalfSize(0, 0, 0, false);
  EXPECT_EQ(code(0, 1, 1), 11);
  t_PlotHalfSize(0, 1, 0, false);
  EXPECT_EQ(code(0, 1, 1), 32);
  EXPECT_EQ(videotest::lines(out),
            (std::vector<std::string>{"t_PlotHalfSize: PixelByte = 20, x = 0, y = 0, Plot position 0",
                                      "t_PlotHalfSize: PixelByte = 07, x = 1, y = 0, Plot position 1",
                                      "t_PlotHalfSize: PixelByte = 03, x = 0, y = 0, Plot position 0",
                                      "t_PlotHalfSize: PixelByte = 0B, x = 1, y = 0, Plot position 1"}));
  // The whole cell takes the current colour byte.
  t_Color(0, 14);
  t_PlotHalfSize(0, 3, 3, true);  // cell (2, 2), bottom-right
  EXPECT_EQ(code(0, 2, 2), 14);
  EXPECT_EQ(colour(0, 2, 2), 0xE0);
}

TEST(VideoLowRes, QuarterBlocksOnOtherCodes) {
  initScreen();
  setCell(0, 1, 1, 5, 0xC0);       // the left half
  t_PlotHalfSize(0, 0, 1, false);  // quarter 2, bottom-left
  EXPECT_EQ(code(0, 1, 1), 7);
  setCell(0, 1, 1, 5, 0xC0);
  t_PlotHalfSize(0, 1, 1, false);  // quarter 3 is not set
  EXPECT_EQ(code(0, 1, 1), 5);
  setCell(0, 1, 1, 'A', 0xC0);
  t_PlotHalfSize(0, 0, 0, true);
  t_PlotHalfSize(0, 0, 0, false);
  EXPECT_EQ(code(0, 1, 1), 'A');
  setCell(0, 1, 1, 0, 0xC0);  // the full block
  t_PlotHalfSize(0, 1, 0, true);
  EXPECT_EQ(code(0, 1, 1), 0);
  // Outside the quarter screen: nothing, no line.
  test::OutputCapture out;
  t_PlotHalfSize(0, 160, 0, true);
  t_PlotHalfSize(0, 0, 50, true);
  t_PlotHalfSize(0, -1, 0, true);
  EXPECT_TRUE(videotest::lines(out).empty());
  // Mode 3 plots quarters.
  t_LoResMode(0, 3);
  t_Plot(0, 159, 49);
  EXPECT_EQ(code(0, 80, 25), 14);
}
