/// \file
/// Windows and placement. Window numbers: 0 to 7 the graphic windows, 8 the pasteboard window,
/// 9 the virtual printer, 10 the system console, 11 the preferences, 12 the main window.
/// Positions and sizes are points with the origin at the bottom left of the main screen.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "kolvane/font.h"

/// The program's window: the graphic window initialised first, 255 until then.
extern std::atomic<uint8_t> t_ProgramWindow;

/// Makes graphic window 0 to 7 a screen of `width` x `height` pixels (32 to 8192) at `bitDepth`
/// 1, 4, 8, 16, 24 or 32 with a border, a text grid in `font` (an empty font: graphics only)
/// and a title bar when `titleVisible`; `autoUpdate` lets the refresh redraw it 30 times a second.
/// Refusals are reported as one line; the window then stays as it was.
void t_InitWindow(uint8_t window, int64_t bitDepth, bool autoUpdate, int64_t width, int64_t height, int64_t borderWidth,
                  int64_t borderHeight, const t_Font& font, bool titleVisible);
/// Makes graphic window 0 to 7 a text screen of `columns` x `lines` cells of the font resource
/// `fontName` with a border of `border` points, redrawn by the refresh; shown once you call
/// t_WindowFront.
void t_InitWindow(uint8_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  const std::string& fontName);

/// Returns one measurement of a window: `item` 0 to 3 the text area's first and last column and
/// line, 4 and 5 its columns and lines, 6 and 7 the grid's, 8 and 9 the drawing area's width and
/// height, 10 to 12 the frame's width, height without and with title bar, 13 and 20 the frame's
/// x and y, 14 its distance from the screen's top, 15 and 16 the screen's size, 17 the title bar's
/// height, 18 and 19 the border; 0 for other items or a window that does not exist.
int64_t t_WindowPos(uint8_t window, int64_t item);
/// Moves and sizes a window's frame; -1 keeps that value. For a graphic window the size is the
/// drawing area's.
void t_WindowSize(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height);
/// Sets a window's title.
void t_WindowTitle(uint8_t window, const std::string& title);
/// Shows (true) or hides (false) a window's title bar.
void t_WindowTitleVisible(uint8_t window, bool visible);
/// Shows a window in front of the others and gives it the keyboard.
void t_WindowFront(uint8_t window);
/// Centres a window on its screen.
void t_WindowCenter(uint8_t window);
/// Shows (true) or hides (false) any window; a hidden window keeps its contents.
void t_WindowVisible(uint8_t window, bool visible);
/// Redraws a graphic window's view now (`deferred` false, returns after drawing) or at the next
/// pass of the window system (`deferred` true); needed for windows without auto update.
void t_WindowUpdate(uint8_t window, bool deferred);
