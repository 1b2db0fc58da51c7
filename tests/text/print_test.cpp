// The print family: wrap and scroll, control codes, display modes, escape commands, tabs,
// redirection, header and rules, and the Ctrl-S pause without waiting (pause_test.cpp types it).
#include <gtest/gtest.h>

#include <string>

#include "events/event.h"
#include "support.h"
#include "text/cursor.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "text_fixture.h"
#include "video/area.h"

using namespace texttest;

namespace {
// Prints into window 0 and compares the cells, their colours and the window record with worked-out
// results. Most checks go through record, charAt, colourAt and lineText, while redirected text and
// error messages are read from an OutputCapture, which has to exist before the calls it listens
// to. Display mode, inverse and text colour stay in the record from one print to the next, so
// later steps of a test build on earlier ones unless they reset them. Columns and lines count from
// 1, and the screen has 80 by 25.
struct Pos {
  int64_t x, y;
  bool operator==(const Pos&) const = default;
};
// Lets a failed comparison show both positions as numbers.
std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.x << ", " << p.y << ")"; }
Pos cursor(uint8_t w = 0) {
  const t_Window r = record(w);
  return {r.TextHpos, r.TextVpos};
}

// Gives t_Print raw codes, one per byte. A std::string is read as UTF-8 instead, so there a value
// such as 200 could not stand alone.
std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> b;
  for (int v : list) b.push_back(uint8_t(v));
  return b;
}

void appendKey(int64_t value) {
  t_Event e;
  e.Kind = 1;
  e.Value = value;
  e.Description = std::string(1, char(value));
  t_AppendEvent(e);
}

std::size_t queueLength() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  return t_EventQueue.size();
}
}  // namespace

TEST(Print, WrapsAtTheEndOfTheLine) {
  initScreen();
  setCursor(0, 79, 1);
  t_Print(0, "AB");
  EXPECT_EQ(charAt(0, 79, 1), 'A');
  EXPECT_EQ(charAt(0, 80, 1), 'B');
  EXPECT_EQ(cursor(), (Pos{1, 2}));
  t_Print(0, std::string(85, 'z'));
  EXPECT_EQ(lineText(0, 2), std::string(80, 'z'));
  EXPECT_EQ(lineText(0, 3), "zzzzz");
  EXPECT_EQ(cursor(), (Pos{6, 3}));
}

TEST(Print, ScrollsAtTheEndOfTheScreen) {
  initScreen();
  t_Print(0, "first");
  setCursor(0, 79, 25);
  t_Print(0, "xyz");
  EXPECT_EQ(cursor(), (Pos{2, 25}));
  EXPECT_EQ(lineText(0, 24), std::string(78, ' ') + "xy");
  EXPECT_EQ(lineText(0, 25), "z");
  // The first line scrolled away.
  EXPECT_EQ(lineText(0, 1), "");
  t_Print(0, "\rnext");
  EXPECT_EQ(lineText(0, 25), "next");
  EXPECT_EQ(lineText(0, 24), "z");
}

TEST(Print, CarriageReturnStartsTheNextLine) {
  initScreen();
  t_Print(0, "one\rtwo");
  EXPECT_EQ(lineText(0, 1), "one");
  EXPECT_EQ(lineText(0, 2), "two");
  EXPECT_EQ(cursor(), (Pos{4, 2}));
  // Raw byte 13 does the same as "\r" in a string: it goes to column 1 and one line down, with no
  // line feed needed.
  t_Print(0, bytes({'a', 13, 'b'}));
  EXPECT_EQ(lineText(0, 2), "twoa");
  EXPECT_EQ(lineText(0, 3), "b");
}

TEST(Print, ClearScreenAndClearLine) {
  initScreen();
  for (int y = 1; y <= 25; ++y) t_Print(0, std::string(80, char('a' + y % 26)));
  setCursor(0, 40, 10);
  // Code 26 blanks the whole line, including the part left of column 40, and goes to column 1 of
  // the same line.
  t_Print(0, bytes({26}));
  EXPECT_EQ(cursor(), (Pos{1, 10}));
  EXPECT_EQ(lineText(0, 10), "");
  EXPECT_FALSE(lineText(0, 9).empty());
  EXPECT_FALSE(lineText(0, 11).empty());
  setCursor(0, 40, 10);
  t_Print(0, bytes({12}));
  EXPECT_EQ(cursor(), (Pos{1, 1}));
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(lineText(0, y), "") << y;
  EXPECT_EQ(colourAt(0, 80, 25), 0xC0);
}

// Each control code and what it leaves in the record.
TEST(Print, ControlCodes) {
  initScreen();
  struct Case {
    int code;
    Pos start, end;
    int64_t mode;
    bool inverse;
  };
  // Code 18 goes to column 1 of the line and 25 to the top left, while 10 keeps the column. Code
  // 27 sets mode 99, the pending escape. The last six codes change nothing here.
  const Case cases[] = {
      {8, {5, 5}, {4, 5}, 0, false},  {10, {5, 5}, {5, 6}, 0, false},  {13, {5, 5}, {1, 6}, 0, false},
      {18, {5, 5}, {1, 5}, 0, false}, {25, {5, 5}, {1, 1}, 0, false},  {28, {5, 5}, {6, 5}, 0, false},
      {30, {5, 5}, {5, 4}, 0, false}, {15, {5, 5}, {5, 5}, 0, true},   {20, {5, 5}, {5, 5}, 1, false},
      {31, {5, 5}, {5, 5}, 2, false}, {27, {5, 5}, {5, 5}, 99, false}, {0, {5, 5}, {5, 5}, 0, false},
      {9, {5, 5}, {5, 5}, 0, false},  {16, {5, 5}, {5, 5}, 0, false},  {21, {5, 5}, {5, 5}, 0, false},
      {24, {5, 5}, {5, 5}, 0, false},
  };
  for (const Case& c : cases) {
    // Codes such as 15, 20 and 27 leave inverse or a mode behind, which would spoil the next case.
    t_Normal(0);
    t_DisplayMode(0, 0);
    setCursor(0, c.start.x, c.start.y);
    t_PrintControl(0, uint8_t(c.code));
    const t_Window w = record(0);
    EXPECT_EQ(cursor(), c.end) << c.code;
    EXPECT_EQ(w.TextDisplayMode, c.mode) << c.code;
    EXPECT_EQ(w.TextInverse, c.inverse) << c.code;
  }
  // 15 switches inverse on, 14 switches it off and 17 turns it over, so 17 is tried from both
  // states.
  t_PrintControl(0, 15);
  t_PrintControl(0, 17);
  EXPECT_FALSE(record(0).TextInverse);
  t_PrintControl(0, 17);
  EXPECT_TRUE(record(0).TextInverse);
  t_PrintControl(0, 14);
  EXPECT_FALSE(record(0).TextInverse);
  t_DisplayMode(0, 2);
  t_PrintControl(0, 19);
  EXPECT_EQ(record(0).TextDisplayMode, 0);
  t_PrintControl(0, 7);  // the bell starts the warning sound; nothing else changes
  EXPECT_EQ(cursor(), (Pos{5, 5}));
}

TEST(Print, ScrollCodesAndClearToEnd) {
  initScreen();
  t_PrintSymbol(0, 'M', 0xC0, 1, 5);
  // 22 moves the text one line down, from 5 to 6, and 23 one line up, so two of them end at 4. The
  // cursor stays at (1, 1), where the next print starts.
  t_PrintControl(0, 22);
  EXPECT_EQ(charAt(0, 1, 6), 'M');
  t_PrintControl(0, 23);
  t_PrintControl(0, 23);
  EXPECT_EQ(charAt(0, 1, 4), 'M');
  t_Print(0, std::string(80 * 3, 'k'));
  setCursor(0, 10, 2);
  t_PrintControl(0, 29);
  EXPECT_EQ(lineText(0, 2), std::string(9, 'k'));
  EXPECT_EQ(lineText(0, 3), std::string(80, 'k'));
  t_PrintControl(0, 11);
  EXPECT_EQ(lineText(0, 3), "");
  EXPECT_EQ(lineText(0, 1), std::string(80, 'k'));
  EXPECT_EQ(cursor(), (Pos{10, 2}));
}

TEST(Print, EscapeSetsInkAndPaper) {
  initScreen();
  // After the escape, @ to O set the ink in the upper half of the colour byte: G is 7 above @, so
  // 0xC0 becomes 0x70.
  t_Print(0, "\x1bG");
  EXPECT_EQ(cursor(), (Pos{1, 1}));
  EXPECT_EQ(record(0).TextColor, 0x70);
  EXPECT_EQ(record(0).TextDisplayMode, 0);
  // P to _ set the paper in the lower half: S is 3 above P, which gives 0x73. The x printed before
  // keeps 0x70. The literal is split for easier reading.
  t_Print(0,
          "x\x1bS"
          "y");
  EXPECT_EQ(colourAt(0, 1, 1), 0x70);
  EXPECT_EQ(colourAt(0, 2, 1), 0x73);
  EXPECT_EQ(record(0).TextColor, 0x73);
  EXPECT_EQ(lineText(0, 1), "xy");
  // Any character that is no command prints and keeps the escape pending.
  t_Print(0,
          "\x1b"
          "c"
          "h"
          "O");
  EXPECT_EQ(lineText(0, 1), "xych");
  EXPECT_EQ(record(0).TextColor, 0xF3);
  EXPECT_EQ(record(0).TextDisplayMode, 0);
}

TEST(Print, EscapeCursorCommandsAndTabs) {
  initScreen();
  t_Print(0,
          "\x1b"
          "e");
  EXPECT_EQ(cursor(), (Pos{80, 25}));
  setCursor(0, 3, 2);
  t_Print(0,
          "\x1b"
          "f");
  EXPECT_EQ(cursor(), (Pos{80, 2}));
  struct Tab {
    char command;
    int64_t from, to;
  };
  // i, j and k go to the column after the next multiple of 10, 20 or 40. Standing on a multiple
  // counts as having passed it, so i takes 10 to 21 and j takes 20 to 41. For k, 40 leads to 81,
  // which is past the line.
  for (Tab t : {Tab{'i', 3, 11}, Tab{'i', 10, 21}, Tab{'i', 69, 71}, Tab{'j', 3, 21}, Tab{'j', 20, 41}, Tab{'k', 3, 41},
                Tab{'k', 40, 81}}) {
    t_Print(0, bytes({12}));
    t_Print(0, std::string(160, '#'));
    setCursor(0, t.from, 2);
    t_Print(0, std::string("\x1b") + t.command);
    if (t.to <= 80) {
      EXPECT_EQ(cursor(), (Pos{t.to, 2})) << t.command << t.from;
      EXPECT_EQ(lineText(0, 2), std::string(std::size_t(t.from - 1), '#') +
                                    std::string(std::size_t(t.to - t.from), ' ') +
                                    std::string(std::size_t(81 - t.to), '#'))
          << t.command << t.from;
    } else {
      EXPECT_EQ(cursor(), (Pos{1, 3})) << t.command << t.from;
      EXPECT_EQ(lineText(0, 2), std::string(std::size_t(t.from - 1), '#')) << t.command << t.from;
    }
  }
  // Beyond the last column: the rest of the line is cleared and the next one begins.
  t_Print(0, bytes({12}));
  t_Print(0, std::string(160, '#'));
  setCursor(0, 75, 1);
  t_Print(0, "\x1bi");
  EXPECT_EQ(cursor(), (Pos{1, 2}));
  EXPECT_EQ(lineText(0, 1), std::string(74, '#'));
  EXPECT_EQ(lineText(0, 2), std::string(80, '#'));
  EXPECT_EQ(record(0).TextDisplayMode, 0);
}

TEST(Print, EscapeBorderColour) {
  initScreen();
  // The colour is the code less 110, modulo 16. The command character is not printed, so the
  // cursor stays.
  t_Print(0, "\x1bp");  // 112: colour 2
  EXPECT_EQ(record(0).RGBColorBorder, t_PaletteColor(2));
  t_Print(0, "\x1b\x7f");  // 127: colour 17 mod 16
  EXPECT_EQ(record(0).RGBColorBorder, t_PaletteColor(1));
  EXPECT_EQ(cursor(), (Pos{1, 1}));
  EXPECT_EQ(record(0).TextDisplayMode, 0);
}

TEST(Print, DisplayModesOneAndTwo) {
  initScreen();
  t_DisplayMode(0, 1);
  // Mode 1 adds 128 to codes 32 to 126: A is 65 and becomes 193. Code 200 stays as it is, and
  // control code 31 still works and switches to mode 2.
  t_Print(0, "A ~");
  EXPECT_EQ(charAt(0, 1, 1), 193);
  EXPECT_EQ(charAt(0, 2, 1), 160);
  EXPECT_EQ(charAt(0, 3, 1), 254);
  t_Print(0, bytes({200, 31}));
  EXPECT_EQ(charAt(0, 4, 1), 200);
  EXPECT_EQ(record(0).TextDisplayMode, 2);
  // Mode 2 takes 64 from codes 64 to 95, so _ gives 31, and adds 32 from 96 on, so a gives 129.
  // The question mark, 63, lies below both ranges and stays.
  t_Print(0, "@_`a?");
  EXPECT_EQ(charAt(0, 5, 1), 0);
  EXPECT_EQ(charAt(0, 6, 1), 31);
  EXPECT_EQ(charAt(0, 7, 1), 128);
  EXPECT_EQ(charAt(0, 8, 1), 129);
  EXPECT_EQ(charAt(0, 9, 1), '?');
}

TEST(Print, ModeThreeInvertsOneCharacter) {
  initScreen();
  t_DisplayMode(0, 3);
  // A control code is drawn as the letter 64 above it, with ink and paper exchanged: 1 gives A and
  // 13 gives M. The b shows that the exchange ends after one character.
  t_Print(0, bytes({1, 'b', 13}));
  EXPECT_EQ(charAt(0, 1, 1), 65);
  EXPECT_EQ(colourAt(0, 1, 1), 0x0C);
  EXPECT_EQ(charAt(0, 2, 1), 'b');
  EXPECT_EQ(colourAt(0, 2, 1), 0xC0);
  EXPECT_EQ(charAt(0, 3, 1), 'M');  // 13 shown, not performed
  EXPECT_FALSE(record(0).TextInverse);
  EXPECT_EQ(cursor(), (Pos{4, 1}));
}

TEST(Print, ModeFourDrawsInColourOneAndRestoresTheTextColour) {
  initScreen();
  t_DisplayMode(0, 4);
  t_Print(0, std::string("\x01") + "z" + "\xE2\x82\xAC");  // code 1, z, euro sign
  EXPECT_EQ(charAt(0, 1, 1), 65);
  EXPECT_EQ(colourAt(0, 1, 1), 0x10);
  EXPECT_EQ(charAt(0, 2, 1), 'z');
  EXPECT_EQ(colourAt(0, 2, 1), 0xC0);
  EXPECT_EQ(charAt(0, 3, 1), '?');
  EXPECT_EQ(colourAt(0, 3, 1), 0x10);
  EXPECT_EQ(record(0).TextColor, 0xC0);
  // The text colour is put back after the drawing, but RGBColor keeps the colour last used, here
  // colour 1.
  EXPECT_EQ(record(0).RGBColor, t_PaletteColor(1));
  // Mode 0: a character above 255 is a question mark in the text colour.
  t_DisplayMode(0, 0);
  t_Print(0, "\xE2\x82\xAC");
  EXPECT_EQ(charAt(0, 4, 1), '?');
  EXPECT_EQ(colourAt(0, 4, 1), 0xC0);
}

TEST(Print, PendingEscapeAndOtherModesDrawControlGlyphs) {
  initScreen();
  t_DisplayMode(0, 7);
  // In mode 7 the codes are drawn as the glyphs with their own numbers, without the 64 that modes
  // 3 and 4 add.
  t_Print(0, bytes({13, 1}));
  EXPECT_EQ(charAt(0, 1, 1), 13);
  EXPECT_EQ(charAt(0, 2, 1), 1);
  t_DisplayMode(0, 99);
  // 12 is no escape command, so it is drawn instead of clearing the screen, and the escape stays
  // pending until D sets ink 4.
  t_Print(0, bytes({12, 'D'}));
  EXPECT_EQ(charAt(0, 3, 1), 12);
  EXPECT_EQ(record(0).TextColor, 0x40);
}

TEST(Print, PrintCharSpcAndTab) {
  initScreen();
  // Unlike t_Print, this draws the glyph of code 13 and does not start a new line.
  t_PrintChar(0, 13);
  EXPECT_EQ(charAt(0, 1, 1), 13);
  EXPECT_EQ(cursor(), (Pos{2, 1}));
  t_DisplayMode(0, 1);
  t_PrintChar(0, 'A');
  EXPECT_EQ(charAt(0, 2, 1), 193);
  t_DisplayMode(0, 0);
  setCursor(0, 10, 2);
  // Fills from the cursor up to the column before the target: columns 10 to 20 take 11 dots, and
  // the cursor stops at 21.
  t_PrintTab(0, 21, 46);
  EXPECT_EQ(lineText(0, 2), std::string(9, ' ') + std::string(11, '.'));
  EXPECT_EQ(cursor(), (Pos{21, 2}));
  setCursor(0, 30, 3);
  // A target left of the cursor or equal to its column does nothing.
  t_PrintTab(0, 21, 46);
  t_PrintTab(0, 30, 46);
  EXPECT_EQ(cursor(), (Pos{30, 3}));
  t_PrintSpc(0, 3);
  EXPECT_EQ(cursor(), (Pos{33, 3}));
  t_PrintSpc(0, 0);
  t_PrintSpc(0, -4);
  EXPECT_EQ(cursor(), (Pos{33, 3}));
  // An escape through t_PrintChar still acts: ink 2.
  t_DisplayMode(0, 99);
  t_PrintChar(0, 'B');
  EXPECT_EQ(record(0).TextColor, 0x20);
  EXPECT_EQ(cursor(), (Pos{33, 3}));
}

TEST(Print, RedirectedOutput) {
  initScreen();
  test::OutputCapture out;
  t_RedirectOutput(0, 2);
  t_Print(0, "Hi");
  EXPECT_EQ(out.text(), "Hi");
  EXPECT_EQ(cursor(), (Pos{3, 1}));
  EXPECT_EQ(charAt(0, 1, 1), ' ');
  // The return goes out without moving the cursor, and the umlaut counts as one column although it
  // is two bytes: 3 becomes 4.
  t_Print(0, "\r\xC3\xA4");
  EXPECT_EQ(out.text(), "Hi\r\xC3\xA4");
  EXPECT_EQ(cursor(), (Pos{4, 1}));
  out.clear();
  t_RedirectOutput(0, 0);
  // With 0 the text goes nowhere, yet its four letters still move the cursor from 4 to 8.
  t_Print(0, "gone\r");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(cursor(), (Pos{8, 1}));
  EXPECT_EQ(charAt(0, 5, 1), ' ');
}

TEST(Print, HeaderFillsExactlyTheWidthWithoutScrolling) {
  initScreen();
  // A mark at the start of each line shows any unwanted scrolling, because filling column 80 would
  // normally wrap.
  for (int64_t y = 1; y <= 25; ++y) t_PrintSymbol(0, 'm', 0xC0, 1, y);
  const std::string copyright = "(c) 2026 Kolvane-Gruppe";
  t_Header(0, "Kolvane", copyright);
  const std::string line = lineText(0, 1);
  EXPECT_EQ(line, "Kolvane" + std::string(80 - 7 - copyright.size(), ' ') + copyright);
  EXPECT_EQ(charAt(0, 80, 1), 'e');
  EXPECT_EQ(cursor(), (Pos{1, 2}));
  EXPECT_EQ(charAt(0, 1, 2), 'm');
  EXPECT_EQ(charAt(0, 1, 25), 'm');
  // Too long: cut to the width; on the last line the final return scrolls as usual.
  setCursor(0, 1, 24);
  // 50 and 50 make 100, so the second text loses 20 of its characters.
  t_Header(0, std::string(50, 'T'), std::string(50, 'C'));
  EXPECT_EQ(lineText(0, 24), std::string(50, 'T') + std::string(30, 'C'));
  EXPECT_EQ(cursor(), (Pos{1, 25}));
}

TEST(Print, HeaderOnAOneLineTextWindow) {
  initScreen();
  edit(0, [](t_Window& w) {
    w.TextFirstLine = 3;
    w.TextLastLine = 3;
  });
  setCursor(0, 1, 3);
  t_Header(0, "ab", "cd");
  EXPECT_EQ(lineText(0, 3), "ab" + std::string(76, ' ') + "cd");
  EXPECT_EQ(cursor(), (Pos{1, 3}));
  // With nothing to show, the cursor still ends in column 1 of the same line, the one line the
  // area has.
  t_Header(0, "", "");
  EXPECT_EQ(cursor(), (Pos{1, 3}));
}

TEST(Print, TextLineAndHline) {
  initScreen();
  setCursor(0, 1, 2);
  edit(0, [](t_Window& w) { w.TextColor = 0x5A; });
  t_TextLine(0);
  for (int64_t x = 1; x <= 80; ++x) {
    EXPECT_EQ(charAt(0, x, 2), 156);
    EXPECT_EQ(colourAt(0, x, 2), 0x5A);
  }
  EXPECT_EQ(cursor(), (Pos{1, 3}));
  // Both end columns count, so 5 to 9 gives five characters. With the ends exchanged nothing is
  // drawn, and the cursor does not move either way.
  t_TextHline(0, 5, 9, 7, '=');
  EXPECT_EQ(lineText(0, 7), "    =====");
  t_TextHline(0, 9, 5, 8, '=');
  EXPECT_EQ(lineText(0, 8), "");
  EXPECT_EQ(cursor(), (Pos{1, 3}));
}

TEST(Print, ApplyDisplayModeResults) {
  initScreen();
  t_DisplayMode(0, 99);
  const t_DisplayResult ink = t_ApplyDisplayMode(0, 'A');
  // -1 means the character was used up as a command and there is nothing to draw.
  EXPECT_EQ(ink.Code, -1);
  EXPECT_EQ(ink.Colour, 0x10);
  EXPECT_EQ(record(0).TextColor, 0xC0);  // the caller stores it back
  // The command has ended the escape, so the same letter now comes back as text, in the colour the
  // record still holds.
  const t_DisplayResult plain = t_ApplyDisplayMode(0, 'A');
  EXPECT_EQ(plain.Code, 'A');
  EXPECT_EQ(plain.Colour, 0xC0);
  test::OutputCapture out;
  const t_DisplayResult bad = t_ApplyDisplayMode(9, 'A');
  const t_DisplayResult none = t_ApplyDisplayMode(4, 'A');
  // -2 marks a window that cannot be used. It comes with fixed values for colour and inverse in
  // place of the record's.
  EXPECT_EQ(bad.Code, -2);
  EXPECT_EQ(bad.Colour, 240);
  EXPECT_FALSE(bad.Inverse);
  EXPECT_EQ(none.Code, -2);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_ApplyDisplayMode: Window is not a graphic window.",
                                                   "t_ApplyDisplayMode: Window #4 not initialized."}));
}

TEST(Print, ChecksOfEveryOperation) {
  initScreen();
  initWindow(1, 8, 64, 32, t_Font{});
  test::OutputCapture out;
  t_Print(8, "x");
  t_Print(3, bytes({1}));
  t_Print(1, "x");
  t_PrintChar(8, 'x');
  t_PrintChar(3, 'x');
  t_PrintSpc(8, 1);
  t_PrintSpc(3, 1);
  t_PrintTab(8, 9, 32);
  t_PrintTab(3, 9, 32);
  t_PrintControl(8, 13);
  t_PrintControl(3, 13);
  t_Header(8, "a", "b");
  t_Header(3, "a", "b");
  t_TextLine(8);
  t_TextLine(3);
  t_TextHline(8, 1, 2, 1, 32);
  t_TextHline(3, 1, 2, 1, 32);
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{
                "t_Print: Window is not a graphic window.", "t_Print: Window #3 not initialized.",
                "t_Print: Window #1 not initialized.", "t_PrintChar: Window is not a graphic window.",
                "t_PrintChar: Window #3 not initialized.", "t_PrintSpc: Window is not a graphic window.",
                "t_PrintSpc: Window #3 not initialized.", "t_PrintTab: Window is not a graphic window.",
                "t_PrintTab: Window #3 not initialized.", "t_PrintControl: Window is not a graphic window.",
                "t_PrintControl: Window #3 not initialized.", "t_Header: Window is not a graphic window.",
                "t_Header: Window #3 not initialized.", "t_TextLine: Window is not a graphic window.",
                "t_TextLine: Window #3 not initialized.", "t_TextHline: Window is not a graphic window.",
                "t_TextHline: Window #3 not initialized."}));
  out.clear();
  // Losing its font gives window 0 a message of its own, different from that of a window not set
  // up.
  t_WindowFont(0, t_Font{});
  t_Print(0, "x");
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_Print: Window #0 has no text font."});
}

TEST(Print, ControlCodesOfAnUnusableWindowFollowItsRedirection) {
  initScreen();
  test::OutputCapture out;
  // The redirection is looked at before the window's state, so the code goes out and no message is
  // printed. With 0 it is dropped just as quietly.
  edit(3, [](t_Window& w) { w.TextRedirectOutput = 2; });
  t_PrintControl(3, 13);
  EXPECT_EQ(out.text(), "\r");
  out.clear();
  edit(3, [](t_Window& w) { w.TextRedirectOutput = 0; });
  t_PrintControl(3, 13);
  EXPECT_EQ(out.text(), "");
  // A drawing window with its output elsewhere: the code goes there, the cursor stays.
  t_RedirectOutput(0, 2);
  t_PrintControl(0, 10);
  EXPECT_EQ(out.text(), "\n");
  EXPECT_EQ(cursor(), (Pos{1, 1}));
}

TEST(Print, ControlBeforeTheMemoryExists) {
  // The checks mean something just while the memory is not set up, so this test does not call
  // initScreen.
  ASSERT_FALSE(t_MemoryReady.load());
  test::OutputCapture out;
  t_PrintControl(0, 13);
  t_Print(2, "x");
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_PrintControl: Window #0 not initialized.",
                                                   "t_Print: Window #2 not initialized."}));
  // Refusing a call must not create the window table as a side effect.
  EXPECT_TRUE(t_Windows.empty());
}

TEST(Print, PauseWithoutWaiting) {
  appendKey('a');
  appendKey('b');
  // Without a 19 in the queue nothing is taken out, so the keys typed ahead stay for the program.
  t_PauseResult r = t_PausePrinting(19, false);
  EXPECT_FALSE(r.Paused);
  EXPECT_EQ(queueLength(), 2u);
  appendKey(19);
  // Now a, b and 19 are all consumed. With false the call does not wait for the key that ends the
  // pause, and so Value is 0.
  r = t_PausePrinting(19, false);
  EXPECT_TRUE(r.Paused);
  EXPECT_EQ(r.Value, 0);
  EXPECT_EQ(queueLength(), 0u);
  EXPECT_FALSE(t_EventAvailable.load());
  r = t_PausePrinting(19, false);
  EXPECT_FALSE(r.Paused);
}
