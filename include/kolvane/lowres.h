/// \file
/// Lo-res graphics: coloured blocks in the character grid, two blocks stacked in every cell,
/// so a grid of C x L cells is a block screen of C x 2L blocks, (0, 0) at the top left.
/// Colours are palette indexes: 0 black, 1 red, 2 dark blue, 3 magenta, 4 dark green,
/// 5 dark grey, 6 blue, 7 light blue, 8 brown, 9 orange, 10 grey, 11 pink, 12 green, 13 yellow,
/// 14 cyan, 15 white.
///
/// A block is a nibble of its cell's colour byte (kolvane/text.h): block (x, 2k) is the ink
/// (high nibble) and block (x, 2k + 1) the paper (low nibble) of the cell in column x + 1 and
/// line k + 1. So blocks are where text is: t_Scrn reads the colours of whatever stands in the
/// cell, and printing over blocks replaces them. Plotting a block sets its nibble to the ink of
/// t_Color and redraws the cell as a half block (code 3): its upper half in the ink, its lower
/// half in the paper of the byte. The cell's other half keeps the colour its nibble had. A fresh window's cells hold
/// ink 12 on paper 0, so its blocks read 12 (upper) and 0 (lower), and plotting only the lower half of a cell leaves
/// its upper half green, the cell's ink, where the screen showed black paper before:
///
/// \code
/// t_Color(0, 9);
/// t_Plot(0, 4, 3);   // the lower block of the cell in column 5, line 2
/// t_Scrn(0, 4, 3);   // 9
/// t_Scrn(0, 4, 2);   // 12: the upper half now shows the cell's ink
/// \endcode
///
/// To plot on black, clear the screen in black first (Escape "P" for paper 0 and Escape "@" for
/// ink 0, then code 12), or plot both halves of a cell. In the inverse state (code 15) a plot
/// writes the other nibble. Quarter blocks (t_PlotHalfSize, mode 3) are characters instead: codes
/// 0 to 14 in the cell's text colour.
#pragma once
#include <cstdint>

/// Sets the colour for plotting and the ink of printed text (taken mod 16).
void t_Color(uint8_t window, int64_t colour);
/// Plots the block (x, y) in the current colour; blocks outside the screen are ignored.
void t_Plot(uint8_t window, int64_t x, int64_t y);
/// Returns the colour 0 to 15 of block (x, y), or -1 outside the screen.
int64_t t_Scrn(uint8_t window, int64_t x, int64_t y);
/// Sets (`set` true) or clears quarter (x, y) of the quarter-block screen (2C x 2L quarters).
void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool set);
/// Sets the block size of t_Plot: 0 one block, 1 two blocks wide, 2 two wide and two high,
/// 3 quarter blocks.
void t_LoResMode(uint8_t window, int64_t mode);
/// Shifts every block position by (x, y) blocks.
void t_LoResOffset(uint8_t window, int64_t x, int64_t y);
