// The common checks of the whole interface, one table: every operation that takes a window number
// refuses one above 7 and one not initialised, in its own name, and leaves the windows alone; an
// operation on text refuses a window without a text plane as well.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "text/cursor.h"
#include "text/font.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "text_fixture.h"
#include "video/area.h"
#include "video/lowres.h"

using namespace texttest;

namespace {
// Calls text, colour and low-resolution operations with window numbers they should refuse and
// compares the diagnostic lines they write. Each row of a table wraps one call in a lambda that
// takes just the window number, together with the name expected in its messages and a flag for the
// text plane check. The test sets up window 0 and a window 1 without a text plane, copies window
// 0's record, runs the rows, and compares that copy with the record afterwards.
struct Op {
  const char* name;
  // The other arguments are fixed inside the lambda, so that unlike signatures can be called in
  // one way. The rows for t_GetScreen and t_Scrn also check what a refused call returns: an empty
  // text and -1.
  std::function<void(uint8_t)> call;
  // False means that window 1 has to be accepted without a line.
  bool needsText;
};

// The expected lines are built from the name in the row, so it must match the spelling the
// operation uses in its messages.
const std::vector<Op>& operations() {
  static const std::vector<Op> ops = {
      // the cursor and the text area
      {"t_CursorHome", [](uint8_t w) { t_CursorHome(w); }, true},
      {"t_CursorEnd", [](uint8_t w) { t_CursorEnd(w); }, true},
      {"t_Htab", [](uint8_t w) { t_Htab(w, 2); }, true},
      {"t_Vtab", [](uint8_t w) { t_Vtab(w, 2); }, true},
      {"t_CursorRight", [](uint8_t w) { t_CursorRight(w); }, true},
      {"t_CursorLeft", [](uint8_t w) { t_CursorLeft(w); }, true},
      {"t_CursorDown", [](uint8_t w) { t_CursorDown(w); }, true},
      {"t_CursorUp", [](uint8_t w) { t_CursorUp(w); }, true},
      {"t_Cr", [](uint8_t w) { t_Cr(w); }, true},
      {"t_ClearEndOfLine", [](uint8_t w) { t_ClearEndOfLine(w); }, true},
      {"t_ClearEndOfWindow", [](uint8_t w) { t_ClearEndOfWindow(w); }, true},
      {"t_CursorDraw", [](uint8_t w) { t_CursorDraw(w); }, true},
      {"t_CursorOn", [](uint8_t w) { t_CursorOn(w); }, true},
      {"t_CursorOff", [](uint8_t w) { t_CursorOff(w); }, true},
      {"t_FullArea", [](uint8_t w) { t_FullArea(w); }, false},
      {"t_ScrollUp", [](uint8_t w) { t_ScrollUp(w); }, true},
      {"t_ScrollDown", [](uint8_t w) { t_ScrollDown(w); }, true},
      {"t_InvertRect", [](uint8_t w) { t_InvertRect(w, 1, 1, 1, 1); }, true},
      {"t_GetScreen", [](uint8_t w) { EXPECT_EQ(t_GetScreen(w, "\r"), ""); }, true},
      // the display state and the glyphs
      {"t_PrintSymbol", [](uint8_t w) { t_PrintSymbol(w, 'A', 0xF0, 1, 1); }, true},
      {"t_WindowFont", [](uint8_t w) { t_WindowFont(w, makeFont(8, 8)); }, false},
      {"t_RedirectOutput", [](uint8_t w) { t_RedirectOutput(w, 0); }, false},
      {"t_DisplayMode", [](uint8_t w) { t_DisplayMode(w, 1); }, false},
      {"t_Normal", [](uint8_t w) { t_Normal(w); }, false},
      {"t_Inverse", [](uint8_t w) { t_Inverse(w); }, false},
      {"t_Reverse", [](uint8_t w) { t_Reverse(w); }, false},
      // colours and the low-resolution graphics
      {"t_ColorBorder", [](uint8_t w) { t_ColorBorder(w, 1); }, false},
      {"t_Color", [](uint8_t w) { t_Color(w, 1); }, false},
      {"t_Plot", [](uint8_t w) { t_Plot(w, 0, 0); }, true},
      {"t_Scrn", [](uint8_t w) { EXPECT_EQ(t_Scrn(w, 0, 0), -1); }, true},
      {"t_PlotHalfSize", [](uint8_t w) { t_PlotHalfSize(w, 0, 0, true); }, true},
      {"t_LoResMode", [](uint8_t w) { t_LoResMode(w, 1); }, false},
      {"t_LoResOffset", [](uint8_t w) { t_LoResOffset(w, 1, 1); }, false},
  };
  return ops;
}
}  // namespace

TEST(CommonChecks, EveryOperationChecksItsWindow) {
  initScreen();
  initWindow(1, 8, 64, 32, t_Font{});  // no text plane
  const t_Window screen = record(0);
  test::OutputCapture out;
  for (const Op& op : operations()) {
    SCOPED_TRACE(op.name);
    // One capture serves the whole table; lines left from the row before would break the exact
    // comparison below.
    out.clear();
    // 8 is the first number past the range 0 to 7, and 255 is the largest a uint8_t can hold.
    op.call(8);
    op.call(255);
    op.call(6);
    op.call(1);
    std::vector<std::string> want{std::string(op.name) + ": Window is not a graphic window.",
                                  std::string(op.name) + ": Window is not a graphic window.",
                                  std::string(op.name) + ": Window #6 not initialized."};
    // Window 1 is initialised, yet a text operation reports it in the same words as an untouched
    // window.
    if (op.needsText) want.push_back(std::string(op.name) + ": Window #1 not initialized.");
    EXPECT_EQ(out.lines(), want);
  }
  const t_Window after = record(0);
  // A refused number must not fall through to window 0, where it would move the cursor or change
  // the display state.
  EXPECT_EQ(after.TextHpos, screen.TextHpos);
  EXPECT_EQ(after.TextVpos, screen.TextVpos);
  EXPECT_EQ(after.TextInverse, screen.TextInverse);
  EXPECT_EQ(after.TextDisplayMode, screen.TextDisplayMode);
  EXPECT_FALSE(record(6).Initialized);
}
