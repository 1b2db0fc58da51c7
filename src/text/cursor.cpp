// The text cursor: home, end, tabs, steps with wrap and scroll, clearing, the visible cursor.
// Every step works in the text window; the visible cursor is an inverted cell, counted so that
// nested on/off pairs draw it only once. The memory is written only through t_PrintSymbol and,
// when a step scrolls, t_MoveCells.
#include "text/cursor.h"

#include "platform/runtime_lock.h"
#include "text/glyphs.h"
#include "video/area.h"
#include "video/memory.h"

namespace {
// The row is moved first and tested afterwards, so a step from the last line is out of range until
// the scroll is done: with TextLastLine 24, 24 becomes 25, the text scrolls up, and the row
// returns to 24.
void stepDown(uint8_t window, t_Window& w) {
  w.TextVpos += 1;
  if (w.TextVpos > w.TextLastLine) {
    t_ScrollUp(window);
    w.TextVpos -= 1;
  }
}

void stepUp(uint8_t window, t_Window& w) {
  w.TextVpos -= 1;
  if (w.TextVpos < w.TextFirstLine) {
    t_ScrollDown(window);
    w.TextVpos += 1;
  }
}

void carriageReturn(uint8_t window, t_Window& w) {
  w.TextHpos = w.TextFirstColumn;
  stepDown(window, w);
}

void clearLine(uint8_t window, t_Window& w) {
  // t_Htab can put the cursor right of TextLastColumn; the cell under it is then still cleared,
  // and nothing else.
  const int64_t last = w.TextHpos > w.TextLastColumn ? w.TextHpos : w.TextLastColumn;
  const int64_t line = w.TextVpos;
  // Only x runs along the line; TextHpos stays, and t_ClearEndOfWindow relies on that.
  for (int64_t x = w.TextHpos; x <= last; ++x) t_PrintSymbol(window, 32, w.TextColor, x, line);
}
}  // namespace

void t_CursorHome(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorHome", window)) {
    w->TextHpos = w->TextFirstColumn;
    w->TextVpos = w->TextFirstLine;
  }
}

void t_CursorEnd(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorEnd", window)) {
    w->TextHpos = w->TextLastColumn;
    w->TextVpos = w->TextLastLine;
  }
}

void t_Htab(uint8_t window, int64_t n) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_Htab", window)) {
    // n counts from the window's first column, but the limit is TextWidth: with width 40 and first
    // column 5, n may be 1 to 36, giving columns 5 to 40. Other values leave the cursor alone.
    if (n >= 1 && n <= w->TextWidth - w->TextFirstColumn + 1) w->TextHpos = w->TextFirstColumn + n - 1;
  }
}

void t_Vtab(uint8_t window, int64_t n) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_Vtab", window)) {
    // Here n is the row itself, not counted from TextFirstLine.
    if (n >= 1 && n <= w->TextHeight) w->TextVpos = n;
  }
}

void t_CursorRight(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorRight", window)) {
    w->TextHpos += 1;
    if (w->TextHpos > w->TextLastColumn) carriageReturn(window, *w);
  }
}

void t_CursorLeft(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorLeft", window)) {
    w->TextHpos -= 1;
    if (w->TextHpos < w->TextFirstColumn) {
      // Wraps to the end of the row above; from the top row, stepUp scrolls down and the cursor
      // stays in that row.
      w->TextHpos = w->TextLastColumn;
      stepUp(window, *w);
    }
  }
}

void t_CursorDown(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorDown", window)) stepDown(window, *w);
}

void t_CursorUp(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorUp", window)) stepUp(window, *w);
}

void t_Cr(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_Cr", window)) carriageReturn(window, *w);
}

void t_ClearEndOfLine(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_ClearEndOfLine", window)) clearLine(window, *w);
}

void t_ClearEndOfWindow(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  t_Window* w = t_TextWindow("t_ClearEndOfWindow", window);
  if (!w) return;
  clearLine(window, *w);
  const int64_t hpos = w->TextHpos, vpos = w->TextVpos;
  if (vpos < w->TextLastLine) {
    w->TextHpos = w->TextFirstColumn;
    for (int64_t line = vpos + 1; line <= w->TextLastLine; ++line) {
      w->TextVpos = line;
      clearLine(window, *w);
    }
  }
  w->TextHpos = hpos;
  w->TextVpos = vpos;
}

// Inverting the same cell twice restores it, so showing and hiding are one operation. The cursor
// must not move in between, or the old cell stays inverted.
void t_CursorDraw(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorDraw", window))
    t_InvertRect(window, w->TextHpos, w->TextVpos, w->TextHpos, w->TextVpos);
}

void t_CursorOn(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorOn", window)) {
    const int64_t old = w->TextCursorLevel;
    w->TextCursorLevel = old + 1;
    // Only the step from 0 to 1 draws. After an unmatched t_CursorOff the level is -1, and the
    // next t_CursorOn merely brings it back to 0.
    if (old == 0) t_CursorDraw(window);
  }
}

void t_CursorOff(uint8_t window) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Window* w = t_TextWindow("t_CursorOff", window)) {
    const int64_t old = w->TextCursorLevel;
    w->TextCursorLevel = old - 1;
    // On, on, off, off runs 1, 2, 1, 0: the last call alone inverts the cell back.
    if (old == 1) t_CursorDraw(window);
  }
}
