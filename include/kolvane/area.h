/// \file
/// Area operations on a graphic window's text area, and its text read back.
#pragma once
#include <cstdint>
#include <string>

/// Colours the window's border with palette colour `colour` (taken mod 16).
void t_ColorBorder(uint8_t window, int64_t colour);
/// Makes the text area the whole grid again; the cursor and the contents stay.
void t_FullArea(uint8_t window);
/// Moves the text area's lines up by one; the last line becomes blank.
void t_ScrollUp(uint8_t window);
/// Moves the text area's lines down by one; the first line becomes blank.
void t_ScrollDown(uint8_t window);
/// Inverts the cells from column x1, line y1 to column x2, line y2 (inclusive, from 1).
void t_InvertRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
/// Returns the grid's text as UTF-8, each line followed by `lineEnd`; with "\r" the lines lose
/// their trailing blanks and the blank lines at the end are left out.
std::string t_GetScreen(uint8_t window, const std::string& lineEnd);
