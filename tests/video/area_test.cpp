// Border colour, the text area, scrolling full and narrow areas (codes, colours and pixels),
// inverted rectangles and the screen's text read back.
#include <gtest/gtest.h>

#include "text/glyphs.h"
#include "video/area.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// Every cell gets its own character and colour, drawn, so that lines differ in all three planes.
void fillScreen(uint8_t window) {
  const t_Window w = record(window);
  // Codes run from 33 to 122, so no cell is a blank (32) and a freed line stands out. The high
  // nibble follows the line and the low one the column: cell 1,1 gets code 43 and colour 0x21.
  for (int64_t l = 1; l <= w.TextHeight; ++l)
    for (int64_t k = 1; k <= w.TextWidth; ++k)
      t_PrintSymbol(window, uint8_t('!' + (k * 3 + l * 7) % 90), uint8_t(((l % 15) + 1) << 4 | (k % 7)), k, l);
}

// Equality covers code, colour and pixels together, so a scroll that moves one plane but not
// another fails the comparison.
struct Cell {
  uint8_t code, colour;
  std::vector<uint8_t> pixels;
  bool operator==(const Cell&) const = default;
};
Cell cell(uint8_t window, int64_t k, int64_t l) {
  return {code(window, k, l), colour(window, k, l), cellPixels(window, k, l)};
}

// Indexed as [line][column] from 1, like the screen. Row 0 and column 0 are zeroed filler, equal
// in grids of the same size, so whole grids can be compared with ==.
std::vector<std::vector<Cell>> grid(uint8_t window) {
  const t_Window w = record(window);
  std::vector<std::vector<Cell>> g(std::size_t(w.TextHeight + 1), std::vector<Cell>(std::size_t(w.TextWidth + 1)));
  for (int64_t l = 1; l <= w.TextHeight; ++l)
    for (int64_t k = 1; k <= w.TextWidth; ++k) g[std::size_t(l)][std::size_t(k)] = cell(window, k, l);
  return g;
}

// A blank cell of colour byte c as the glyph drawing makes it.
Cell blank(uint8_t window, uint8_t c) {
  const t_Window w = record(window);
  // The bottom right cell serves as scratch space. It is later redrawn from its code and colour,
  // so its pixels come back only if they were drawn as a glyph before.
  const Cell saved = cell(window, w.TextWidth, w.TextHeight);
  t_PrintSymbol(window, 32, c, w.TextWidth, w.TextHeight);
  Cell b = cell(window, w.TextWidth, w.TextHeight);
  // Put the corner back as it was (codes, colours and pixels).
  edit(window, [](t_Window& rec) { rec.TextInverse = false; });
  // Inverse has to be off for this: the saved colour is the byte as stored, and drawing it
  // inverted would swap its nibbles.
  t_PrintSymbol(window, saved.code, saved.colour, w.TextWidth, w.TextHeight);
  edit(window, [&](t_Window& rec) { rec.TextInverse = w.TextInverse; });
  return b;
}

// A small screen keeps the cell-by-cell comparisons quick: 20 x 6 cells of 16 x 32 at depth.
void smallScreen(int64_t depth = 24) {
  initWindow(0, depth, 20 * 16, 6 * 32);
  fillScreen(0);
}
}  // namespace

TEST(VideoArea, ColorBorderTakesThePaletteColourModSixteen) {
  initScreen();
  // 21 mod 16 is 5, so palette entry 5 is expected.
  t_ColorBorder(0, 21);
  EXPECT_EQ(record(0).RGBColorBorder, (t_RGBColor{255, 84, 84, 84}));
  t_ColorBorder(0, 1);
  EXPECT_EQ(record(0).RGBColorBorder, (t_RGBColor{255, 255, 0, 0}));
}

TEST(VideoArea, FullAreaResetsTheAreaButNotTheCursor) {
  initScreen();
  // Each value differs from what a full area or a home position would hold, so a call that did
  // nothing, or one that also moved the cursor, is noticed.
  edit(0, [](t_Window& w) {
    w.TextFirstColumn = 3;
    w.TextLastColumn = 9;
    w.TextFirstLine = 4;
    w.TextLastLine = 6;
    w.TextHpos = 7;
    w.TextVpos = 5;
  });
  t_FullArea(0);
  const t_Window w = record(0);
  EXPECT_EQ(w.TextFirstColumn, 1);
  EXPECT_EQ(w.TextLastColumn, 80);
  EXPECT_EQ(w.TextFirstLine, 1);
  EXPECT_EQ(w.TextLastLine, 25);
  EXPECT_EQ(w.TextHpos, 7);
  EXPECT_EQ(w.TextVpos, 5);
}

// A whole-width scroll moves codes, colours and pixels by one line at every depth and blanks the
// line it frees in the text colour.
TEST(VideoArea, FullWidthScrollsMoveAllThreePlanes) {
  const struct {
    const char* name;
    void (*scroll)(uint8_t);
    int64_t from;  // the line whose content lands on line l is l + from
    int64_t freed;
  } directions[] = {{"t_ScrollUp", t_ScrollUp, 1, 6}, {"t_ScrollDown", t_ScrollDown, -1, 1}};
  for (const auto& d : directions)
    for (int64_t depth : {24, 32, 8}) {
      SCOPED_TRACE(std::string(d.name) + " at depth " + std::to_string(depth));
      smallScreen(depth);
      edit(0, [](t_Window& w) { w.TextColor = 0xC4; });
      const auto before = grid(0);
      const std::vector<uint8_t> movedRows = lineRows(0, d.freed == 6 ? 6 : 1);
      d.scroll(0);
      const auto after = grid(0);
      for (int64_t l = 1; l <= 6; ++l) {
        // The freed line has no source. Scrolling up, l + from would be 7, past the end of the
        // grid; scrolling down it would be 0, the filler row.
        if (l == d.freed) continue;
        for (int64_t k = 1; k <= 20; ++k)
          ASSERT_EQ(after[std::size_t(l)][std::size_t(k)], before[std::size_t(l + d.from)][std::size_t(k)])
              << "cell " << k << "," << l;
      }
      EXPECT_EQ(lineRows(0, d.freed == 6 ? 5 : 2), movedRows);
      // The blank is made after the grid was read, so drawing it cannot affect the cells it is
      // compared with.
      const Cell b = blank(0, 0xC4);
      for (int64_t k = 1; k <= 20; ++k) ASSERT_EQ(after[std::size_t(d.freed)][std::size_t(k)], b) << k;
    }
}

TEST(VideoArea, ScrollInsideAFullWidthBandOfLines) {
  smallScreen();
  edit(0, [](t_Window& w) {
    w.TextFirstLine = 2;
    w.TextLastLine = 4;
  });
  const auto before = grid(0);
  t_ScrollUp(0);
  auto after = grid(0);
  for (int64_t k = 1; k <= 20; ++k) {
    ASSERT_EQ(after[1][std::size_t(k)], before[1][std::size_t(k)]);
    ASSERT_EQ(after[2][std::size_t(k)], before[3][std::size_t(k)]);
    ASSERT_EQ(after[3][std::size_t(k)], before[4][std::size_t(k)]);
    ASSERT_EQ(after[5][std::size_t(k)], before[5][std::size_t(k)]);
    ASSERT_EQ(after[6][std::size_t(k)], before[6][std::size_t(k)]);
  }
  EXPECT_EQ(code(0, 1, 4), 32);
  t_ScrollDown(0);
  after = grid(0);
  for (int64_t k = 1; k <= 20; ++k) {
    ASSERT_EQ(after[1][std::size_t(k)], before[1][std::size_t(k)]);
    ASSERT_EQ(after[3][std::size_t(k)], before[3][std::size_t(k)]);
    ASSERT_EQ(after[4][std::size_t(k)], before[4][std::size_t(k)]);
    ASSERT_EQ(after[5][std::size_t(k)], before[5][std::size_t(k)]);
  }
  EXPECT_EQ(code(0, 1, 2), 32);
}

TEST(VideoArea, NarrowAreaScrollsCellByCellAndLeavesTheRest) {
  smallScreen();
  edit(0, [](t_Window& w) {
    w.TextFirstColumn = 5;
    w.TextLastColumn = 12;
  });
  const auto before = grid(0);
  t_ScrollUp(0);
  auto after = grid(0);
  // blank() works in column 20, outside the area, and puts that cell back, so the second scroll
  // still starts from the state held in after.
  const Cell b = blank(0, 0xC0);
  for (int64_t l = 1; l <= 6; ++l)
    for (int64_t k = 1; k <= 20; ++k) {
      const bool inside = k >= 5 && k <= 12;
      const Cell& want = !inside ? before[std::size_t(l)][std::size_t(k)]
                         : l < 6 ? before[std::size_t(l + 1)][std::size_t(k)]
                                 : b;
      ASSERT_EQ(after[std::size_t(l)][std::size_t(k)], want) << k << "," << l;
    }
  t_ScrollDown(0);
  const auto down = grid(0);
  for (int64_t l = 1; l <= 6; ++l)
    for (int64_t k = 1; k <= 20; ++k) {
      const bool inside = k >= 5 && k <= 12;
      const Cell& want = !inside  ? before[std::size_t(l)][std::size_t(k)]
                         : l == 1 ? b
                                  : after[std::size_t(l - 1)][std::size_t(k)];
      ASSERT_EQ(down[std::size_t(l)][std::size_t(k)], want) << k << "," << l;
    }
}

TEST(VideoArea, NarrowScrollWithInverseCopiesCellsUnchanged) {
  smallScreen();
  edit(0, [](t_Window& w) {
    w.TextFirstColumn = 2;
    w.TextLastColumn = 4;
    w.TextInverse = true;
    w.TextColor = 0xC4;
  });
  const auto before = grid(0);
  t_ScrollUp(0);
  EXPECT_TRUE(record(0).TextInverse);
  // Redrawing the moved cells with inverse on would swap their colours: cell 2,1 must receive 0x32
  // from the line below, not 0x23.
  for (int64_t l = 1; l <= 5; ++l)
    for (int64_t k = 2; k <= 4; ++k) ASSERT_EQ(cell(0, k, l), before[std::size_t(l + 1)][std::size_t(k)]);
  for (int64_t k = 2; k <= 4; ++k) {
    EXPECT_EQ(code(0, k, 6), 32);
    EXPECT_EQ(colour(0, k, 6), 0x4C);  // only the new blank line is drawn inverted
  }
}

TEST(VideoArea, ScrollLockHoldsTheScreen) {
  smallScreen();
  edit(0, [](t_Window& w) { w.ScrollLock = true; });
  const auto before = grid(0);
  test::OutputCapture out;
  t_ScrollUp(0);
  t_ScrollDown(0);
  // A locked scroll changes no cell and, as the next check shows, writes no message either.
  EXPECT_EQ(grid(0), before);
  EXPECT_TRUE(videotest::lines(out).empty());
}

TEST(VideoArea, InvertRectTwiceRestores) {
  initScreen();
  fillScreen(0);
  const auto before = grid(0);
  t_InvertRect(0, 1, 1, 80, 25);
  // Samples every sixth line and seventh column, both edge lines included; the full comparison
  // after the second inversion covers every cell.
  for (int64_t l = 1; l <= 25; l += 6)
    for (int64_t k = 1; k <= 80; k += 7) {
      const uint8_t c = before[std::size_t(l)][std::size_t(k)].colour;
      // Inverting swaps the two nibbles, so 0x21 becomes 0x12. The cast drops the bits that the
      // left shift pushes past the byte.
      ASSERT_EQ(colour(0, k, l), uint8_t(c << 4 | c >> 4)) << k << "," << l;
      ASSERT_EQ(code(0, k, l), before[std::size_t(l)][std::size_t(k)].code);
    }
  EXPECT_FALSE(record(0).TextInverse);
  t_InvertRect(0, 1, 1, 80, 25);
  EXPECT_EQ(grid(0), before);
}

TEST(VideoArea, InvertRectOfAPartAndRefusedRectangles) {
  smallScreen();
  const auto before = grid(0);
  test::OutputCapture out;
  t_InvertRect(0, 0, 1, 5, 5);
  t_InvertRect(0, 5, 1, 4, 1);
  t_InvertRect(0, 1, 1, 21, 1);
  t_InvertRect(0, 1, 0, 1, 1);
  t_InvertRect(0, 1, 2, 1, 7);
  EXPECT_EQ(grid(0), before);
  EXPECT_TRUE(videotest::lines(out).empty());
  t_InvertRect(0, 3, 2, 4, 3);
  for (int64_t l = 1; l <= 6; ++l)
    for (int64_t k = 1; k <= 20; ++k) {
      const uint8_t c = before[std::size_t(l)][std::size_t(k)].colour;
      const bool inside = k >= 3 && k <= 4 && l >= 2 && l <= 3;
      ASSERT_EQ(colour(0, k, l), inside ? uint8_t(c << 4 | c >> 4) : c) << k << "," << l;
    }
}

TEST(VideoArea, GetScreenWithAndWithoutALineEnd) {
  initScreen();
  // With a carriage return as line end, trailing blanks and empty lines at the end are dropped, so
  // a blank screen gives an empty string. With no line end, all 80 x 25 = 2000 cells are kept.
  EXPECT_EQ(t_GetScreen(0, "\r"), "");
  const std::string raw = t_GetScreen(0, "");
  EXPECT_EQ(raw, std::string(2000, ' '));
  const char* hello = "HELLO";
  for (int k = 0; k < 5; ++k) setCell(0, k + 1, 1, uint8_t(hello[k]), 0xC0);
  EXPECT_EQ(t_GetScreen(0, "\r"), "HELLO");
  setCell(0, 3, 3, 0xE4, 0xC0);  // Latin-1 a with diaeresis
  EXPECT_EQ(t_GetScreen(0, "\r"), "HELLO\r\r  \u00E4");
  const std::string withEnds = t_GetScreen(0, "|");
  // 25 lines of 80 cells, each with a one-byte end, make 2025 bytes; the Latin-1 character takes
  // two bytes in UTF-8, which gives 2026.
  EXPECT_EQ(withEnds.size(), 25u * 81u + 1u);  // the one two-byte character
  EXPECT_EQ(withEnds.substr(0, 81), "HELLO" + std::string(75, ' ') + "|");
  // Without carriage returns there is one piece: only blanks at its very end would go.
  EXPECT_EQ(
      t_GetScreen(0, "\n"), withEnds.substr(0, 0) + [&] {
        // The expected text is the "|" result with each bar replaced, which works because no cell
        // on the screen holds a bar.
        std::string s = withEnds;
        for (char& c : s)
          if (c == '|') c = '\n';
        return s;
      }());
  const std::string all = t_GetScreen(0, "");
  EXPECT_EQ(all.size(), 2001u);
  EXPECT_EQ(all.substr(160, 5), "  \xC3\xA4 ");
}
