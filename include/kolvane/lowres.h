/// \file
/// Lo-res graphics: coloured blocks in the character grid, two blocks stacked in every cell,
/// so a grid of C x L cells is a block screen of C x 2L blocks, (0, 0) at the top left.
/// Colours are palette indexes: 0 black, 1 red, 2 dark blue, 3 magenta, 4 dark green,
/// 5 dark grey, 6 blue, 7 light blue, 8 brown, 9 orange, 10 grey, 11 pink, 12 green, 13 yellow,
/// 14 cyan, 15 white.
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
