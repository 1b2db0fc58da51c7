// The cursor: tabs, steps with wrap and scroll, clearing, the nesting visible cursor, the checks.
#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "text/cursor.h"
#include "text/glyphs.h"
#include "text_fixture.h"
#include "video/lowres.h"

using namespace texttest;

namespace {
// Runs the cursor operations and reads the result back from the window record, the character and
// colour cells and the graphic block. Small helpers give the cursor as a comparable pair and put a
// different letter on each line, so that scrolling shows. Each test starts with initScreen, which
// gives window 0 a grid of 80 columns by 25 lines counted from 1. Some tests then edit the record
// directly, to narrow the text window or lock scrolling, before they move the cursor.
struct Pos {
  int64_t x, y;
  bool operator==(const Pos&) const = default;
};
Pos cursor(uint8_t w = 0) {
  const t_Window r = record(w);
  return {r.TextHpos, r.TextVpos};
}
// gtest finds this operator through the type's namespace and prints a failed position as (80, 5)
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// Marks the first cell of every line with a letter, to see lines move.
void markLines() {
  for (int64_t y = 1; y <= 25; ++y) t_PrintSymbol(0, uint8_t('A' + y - 1), 0xC0, 1, y);
}
}  // namespace

TEST(Cursor, HtabAndVtabAcceptOnlyCellsOfTheGrid) {
  initScreen();
  setCursor(0, 5, 5);
  // 80 is the last column accepted. The tabs to 81, 0 and -3 below are ignored, not clamped to the
  // nearest column.
  t_Htab(0, 80);
  EXPECT_EQ(cursor(), (Pos{80, 5}));
  t_Htab(0, 81);
  t_Htab(0, 0);
  t_Htab(0, -3);
  EXPECT_EQ(cursor(), (Pos{80, 5}));
  t_Vtab(0, 25);
  EXPECT_EQ(cursor(), (Pos{80, 25}));
  t_Vtab(0, 26);
  t_Vtab(0, 0);
  EXPECT_EQ(cursor(), (Pos{80, 25}));
  t_Htab(0, 1);
  t_Vtab(0, 1);
  EXPECT_EQ(cursor(), (Pos{1, 1}));
}

TEST(Cursor, HomeEndAndSteps) {
  initScreen();
  t_CursorEnd(0);
  EXPECT_EQ(cursor(), (Pos{80, 25}));
  t_CursorHome(0);
  EXPECT_EQ(cursor(), (Pos{1, 1}));
  t_CursorRight(0);
  t_CursorDown(0);
  EXPECT_EQ(cursor(), (Pos{2, 2}));
  t_CursorLeft(0);
  t_CursorUp(0);
  EXPECT_EQ(cursor(), (Pos{1, 1}));
  setCursor(0, 80, 3);
  // A step right from column 80 goes to column 1 of the next line, and the step left afterwards
  // undoes it.
  t_CursorRight(0);
  EXPECT_EQ(cursor(), (Pos{1, 4}));
  t_CursorLeft(0);
  EXPECT_EQ(cursor(), (Pos{80, 3}));
  setCursor(0, 40, 7);
  t_Cr(0);
  EXPECT_EQ(cursor(), (Pos{1, 8}));
}

TEST(Cursor, StepPastTheLastLineScrollsUp) {
  initScreen();
  markLines();
  setCursor(0, 80, 25);
  t_CursorRight(0);
  EXPECT_EQ(cursor(), (Pos{1, 25}));
  EXPECT_EQ(charAt(0, 1, 1), 'B');
  EXPECT_EQ(charAt(0, 1, 24), 'Y');
  EXPECT_EQ(charAt(0, 1, 25), ' ');
  t_CursorDown(0);
  EXPECT_EQ(cursor(), (Pos{1, 25}));
  EXPECT_EQ(charAt(0, 1, 1), 'C');
  t_Cr(0);
  EXPECT_EQ(charAt(0, 1, 1), 'D');
  EXPECT_EQ(cursor(), (Pos{1, 25}));
}

TEST(Cursor, StepBeforeTheFirstLineScrollsDown) {
  initScreen();
  markLines();
  setCursor(0, 1, 1);
  t_CursorLeft(0);
  EXPECT_EQ(cursor(), (Pos{80, 1}));
  EXPECT_EQ(charAt(0, 1, 1), ' ');
  EXPECT_EQ(charAt(0, 1, 2), 'A');
  EXPECT_EQ(charAt(0, 1, 25), 'X');
  // A step up keeps the column, here 80, and scrolls once more.
  t_CursorUp(0);
  EXPECT_EQ(cursor(), (Pos{80, 1}));
  EXPECT_EQ(charAt(0, 1, 3), 'A');
}

TEST(Cursor, ScrollLockKeepsTheScreenAndTheCursorOnTheLastLine) {
  initScreen();
  markLines();
  edit(0, [](t_Window& w) { w.ScrollLock = true; });
  setCursor(0, 80, 25);
  // With the lock set the column still wraps to 1, but the line stays 25 and no content moves.
  t_CursorRight(0);
  EXPECT_EQ(cursor(), (Pos{1, 25}));
  EXPECT_EQ(charAt(0, 1, 1), 'A');
  EXPECT_EQ(charAt(0, 1, 25), 'Y');
  setCursor(0, 1, 1);
  t_CursorUp(0);
  EXPECT_EQ(cursor(), (Pos{1, 1}));
  EXPECT_EQ(charAt(0, 1, 1), 'A');
}

// The steps work in the text window; tabs count from its first column.
TEST(Cursor, StepsStayInANarrowTextWindow) {
  initScreen();
  edit(0, [](t_Window& w) {
    w.TextFirstColumn = 10;
    w.TextLastColumn = 20;
    w.TextFirstLine = 5;
    w.TextLastLine = 10;
  });
  t_CursorHome(0);
  EXPECT_EQ(cursor(), (Pos{10, 5}));
  t_CursorEnd(0);
  EXPECT_EQ(cursor(), (Pos{20, 10}));
  setCursor(0, 20, 6);
  t_CursorRight(0);
  EXPECT_EQ(cursor(), (Pos{10, 7}));
  t_CursorLeft(0);
  EXPECT_EQ(cursor(), (Pos{20, 6}));
  // Column 3 of a text window that begins at 10 is grid column 10 + 3 - 1 = 12.
  t_Htab(0, 3);
  EXPECT_EQ(cursor(), (Pos{12, 6}));
  // The limit is the grid, not TextLastColumn: 71 gives 10 + 71 - 1 = 80 and is accepted, while 72
  // would give 81 and is ignored.
  t_Htab(0, 71);
  EXPECT_EQ(cursor(), (Pos{80, 6}));
  t_Htab(0, 72);
  EXPECT_EQ(cursor(), (Pos{80, 6}));
  // A cursor outside the text window moves from where it is.
  setCursor(0, 3, 2);
  t_CursorRight(0);
  EXPECT_EQ(cursor(), (Pos{4, 2}));
}

TEST(Cursor, ClearEndOfLineUsesTheColourAndKeepsTheCursor) {
  initScreen();
  for (int64_t x = 1; x <= 80; ++x) t_PrintSymbol(0, 'x', 0x12, x, 3);
  edit(0, [](t_Window& w) { w.TextColor = 0x4A; });
  setCursor(0, 5, 3);
  t_ClearEndOfLine(0);
  EXPECT_EQ(cursor(), (Pos{5, 3}));
  // lineText leaves out trailing blanks, so only the four cells before the cursor remain.
  EXPECT_EQ(lineText(0, 3), "xxxx");
  EXPECT_EQ(colourAt(0, 4, 3), 0x12);
  for (int64_t x = 5; x <= 80; ++x) EXPECT_EQ(colourAt(0, x, 3), 0x4A) << x;
  // Inverse state fills with the ink colour.
  t_Inverse(0);
  setCursor(0, 1, 3);
  t_ClearEndOfLine(0);
  // 0x4A with its two halves swapped is 0xA4.
  EXPECT_EQ(colourAt(0, 1, 3), 0xA4);
  EXPECT_EQ(lineText(0, 3), "");
}

TEST(Cursor, ClearEndOfLineBeyondTheLastColumnClearsOnlyThatCell) {
  initScreen();
  edit(0, [](t_Window& w) { w.TextLastColumn = 40; });
  for (int64_t x = 1; x <= 80; ++x) t_PrintSymbol(0, 'x', 0x12, x, 2);
  setCursor(0, 50, 2);
  // The cursor at 50 is already past the last column 40, so there is no range to clear, but the
  // cell under the cursor is still blanked.
  t_ClearEndOfLine(0);
  EXPECT_EQ(charAt(0, 50, 2), ' ');
  EXPECT_EQ(charAt(0, 49, 2), 'x');
  EXPECT_EQ(charAt(0, 51, 2), 'x');
  // A cursor past the grid: the one cell is refused by the glyph drawing.
  test::OutputCapture out;
  setCursor(0, 85, 2);
  t_ClearEndOfLine(0);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_PrintSymbol: Window #0 illegal coordinates (x = 85, y = 2)."});
}

TEST(Cursor, ClearEndOfWindow) {
  initScreen();
  for (int64_t y = 1; y <= 25; ++y)
    for (int64_t x = 1; x <= 80; ++x) t_PrintSymbol(0, 'o', 0xC0, x, y);
  setCursor(0, 30, 24);
  t_ClearEndOfWindow(0);
  EXPECT_EQ(cursor(), (Pos{30, 24}));
  EXPECT_EQ(lineText(0, 23), std::string(80, 'o'));
  EXPECT_EQ(lineText(0, 24), std::string(29, 'o'));
  EXPECT_EQ(lineText(0, 25), "");
  // On the last line only the rest of that line.
  for (int64_t x = 1; x <= 80; ++x) t_PrintSymbol(0, 'o', 0xC0, x, 25);
  setCursor(0, 70, 25);
  t_ClearEndOfWindow(0);
  EXPECT_EQ(cursor(), (Pos{70, 25}));
  EXPECT_EQ(lineText(0, 25), std::string(69, 'o'));
  EXPECT_EQ(lineText(0, 24), std::string(29, 'o'));
}

TEST(Cursor, VisibleCursorNests) {
  initScreen();
  t_PrintSymbol(0, 'Q', 0xC0, 3, 3);
  setCursor(0, 3, 3);
  const std::vector<uint8_t> plain = graphicBlock(0);
  t_CursorOn(0);
  // Showing the cursor swaps the halves of the cell's colour, 0xC0 to 0x0C.
  EXPECT_EQ(colourAt(0, 3, 3), 0x0C);
  const std::vector<uint8_t> shown = graphicBlock(0);
  EXPECT_NE(shown, plain);
  // Only the change between level 0 and 1 draws. The second call raises the level to 2, the first
  // t_CursorOff lowers it to 1 with the cursor still visible, and the next one restores the
  // pixels.
  t_CursorOn(0);
  EXPECT_EQ(record(0).TextCursorLevel, 2);
  t_CursorOff(0);
  EXPECT_EQ(colourAt(0, 3, 3), 0x0C);
  EXPECT_EQ(graphicBlock(0), shown);
  t_CursorOff(0);
  EXPECT_EQ(colourAt(0, 3, 3), 0xC0);
  EXPECT_EQ(graphicBlock(0), plain);
  EXPECT_EQ(charAt(0, 3, 3), 'Q');
  // Below zero: nothing drawn on the way down or back up to 0.
  t_CursorOff(0);
  EXPECT_EQ(record(0).TextCursorLevel, -1);
  t_CursorOn(0);
  EXPECT_EQ(record(0).TextCursorLevel, 0);
  EXPECT_EQ(graphicBlock(0), plain);
  // t_CursorDraw inverts the cell whatever the level is, here 0, so a second call brings the old
  // picture back.
  t_CursorDraw(0);
  EXPECT_EQ(colourAt(0, 3, 3), 0x0C);
  t_CursorDraw(0);
  EXPECT_EQ(graphicBlock(0), plain);
}

TEST(Cursor, LowResolutionSettersChangeOnlyTheirFields) {
  initScreen();
  t_Window before = record(0);
  t_LoResOffset(0, 0, 8);
  t_LoResMode(0, 1);
  t_Window after = record(0);
  EXPECT_EQ(after.LoResOffsetX, 0);
  EXPECT_EQ(after.LoResOffsetY, 8);
  EXPECT_EQ(after.LoResMode, 1);
  after.LoResOffsetY = before.LoResOffsetY;
  after.LoResMode = before.LoResMode;
  EXPECT_EQ(after.TextHpos, before.TextHpos);
  EXPECT_EQ(after.TextColor, before.TextColor);
  EXPECT_EQ(after.TextCursorLevel, before.TextCursorLevel);
  // They need no text plane.
  initWindow(1, 8, 64, 32, t_Font{});
  test::OutputCapture out;
  t_LoResMode(1, 2);
  t_LoResOffset(1, -3, 4);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(record(1).LoResMode, 2);
  EXPECT_EQ(record(1).LoResOffsetX, -3);
}
