/// \file
/// Printing and the text cursor of a graphic window's character grid. Columns and lines count
/// from 1 at the top left. A colour byte holds the ink (foreground) palette index in its high
/// nibble and the paper (background) index in its low nibble.
///
/// Control codes in printed text: 7 bell, 8 left, 10 down, 11 clear to the end of the window,
/// 12 clear the screen, 13 new line, 14 normal, 15 inverse, 17 swap inverse, 18 column 1,
/// 19 to 31 display modes and moves (25 home, 26 clear the line, 28 right, 29 clear to the end of
/// the line, 30 up). Escape (27) followed by one character is a command: "@" to "O" set the ink
/// to 0 to 15, "P" to "_" the paper to 0 to 15, "e" the cursor to the end, "f" the last column,
/// "i", "j", "k" tab to the next 10th, 20th, 40th column, "n" to "}" the border colour 0 to 15.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Prints UTF-8 text at the cursor, each Unicode scalar through the display mode, performing the
/// control codes; the cursor ends behind the text (a new line only at code 13).
void t_Print(uint8_t window, const std::string& text);
/// Prints a byte string at the cursor, each byte a character of the 8-bit character set.
void t_Print(uint8_t window, const std::vector<uint8_t>& bytes);
/// Prints one character (0 to 255) through the display mode, without control codes.
void t_PrintChar(uint8_t window, uint8_t code);
/// Prints `n` blanks; nothing for n < 1.
void t_PrintSpc(uint8_t window, int64_t n);
/// Prints `fill` up to (not including) `column`; nothing when the cursor is already there or past.
void t_PrintTab(uint8_t window, int64_t column, uint8_t fill);
/// Performs one control code (see above) as printing would.
void t_PrintControl(uint8_t window, uint8_t code);
/// Draws character `code` in `colour` (ink x 16 + paper) into cell (x, y) of the whole grid,
/// without moving the cursor or looking at the display mode.
void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t colour, int64_t x, int64_t y);

/// Prints a header line across the text area at the cursor: `title` at the left, `copyright` at
/// the right; the cursor goes to the next line.
void t_Header(uint8_t window, const std::string& title, const std::string& copyright);
/// Draws a rule from the cursor to the end of its line, then starts a new line.
void t_TextLine(uint8_t window);
/// Draws character `code` in the columns `from` to `to` of `line`; the cursor stays.
void t_TextHline(uint8_t window, int64_t from, int64_t to, int64_t line, uint8_t code);

/// Where printed text goes: 1 into the window (the default), 2 to standard output, others nowhere.
void t_RedirectOutput(uint8_t window, int64_t mode);
/// Sets the display mode: 0 as is, 1 codes 32 to 127 up by 128, 2 codes 64 to 95 down by 64 and
/// 96 to 127 up by 32, 3 control codes shown inverse, 4 control codes shown in ink 1.
void t_DisplayMode(uint8_t window, int64_t mode);
/// Prints in normal video from now on.
void t_Normal(uint8_t window);
/// Prints in inverse video (ink and paper exchanged) from now on.
void t_Inverse(uint8_t window);
/// Switches between normal and inverse video.
void t_Reverse(uint8_t window);

/// Moves the cursor to the first column of the first line of the text area.
void t_CursorHome(uint8_t window);
/// Moves the cursor to the last column of the last line of the text area.
void t_CursorEnd(uint8_t window);
/// Moves the cursor to column `n` of the text area; nothing when n is outside the grid.
void t_Htab(uint8_t window, int64_t n);
/// Moves the cursor to line `n` of the grid; nothing when n is outside it.
void t_Vtab(uint8_t window, int64_t n);
/// Moves the cursor one column right, to the next line after the last column.
void t_CursorRight(uint8_t window);
/// Moves the cursor one column left, to the end of the line above before the first column.
void t_CursorLeft(uint8_t window);
/// Moves the cursor one line down, scrolling the text area up at its bottom.
void t_CursorDown(uint8_t window);
/// Moves the cursor one line up, scrolling the text area down at its top.
void t_CursorUp(uint8_t window);
/// Moves the cursor to the start of the next line (scrolling at the bottom).
void t_Cr(uint8_t window);
/// Clears from the cursor to the end of its line; the cursor stays.
void t_ClearEndOfLine(uint8_t window);
/// Clears from the cursor to the end of the text area; the cursor stays.
void t_ClearEndOfWindow(uint8_t window);
/// Inverts the cell under the cursor.
void t_CursorDraw(uint8_t window);
/// Shows the visible cursor (calls nest with t_CursorOff).
void t_CursorOn(uint8_t window);
/// Hides the visible cursor again.
void t_CursorOff(uint8_t window);

/// The result of t_PausePrinting.
struct t_PauseResult {
  bool Paused;    ///< the last key typed was `key`, and printing paused
  int64_t Value;  ///< the value of the key that ended the pause, 0 for a menu choice
};
/// The Ctrl-S pause that printing calls with (19, true): when the last key typed was `key`, drops
/// the pending keys and, when `wait`, waits for the next key or menu choice.
t_PauseResult t_PausePrinting(int64_t key, bool wait);
