// The text cursor: home, end, tabs, steps with wrap and scroll, clearing, the visible cursor.
#pragma once
#include <cstdint>

void t_CursorHome(uint8_t window);
void t_CursorEnd(uint8_t window);
void t_Htab(uint8_t window, int64_t n);
void t_Vtab(uint8_t window, int64_t n);
void t_CursorRight(uint8_t window);
void t_CursorLeft(uint8_t window);
void t_CursorDown(uint8_t window);
void t_CursorUp(uint8_t window);
void t_Cr(uint8_t window);
void t_ClearEndOfLine(uint8_t window);
void t_ClearEndOfWindow(uint8_t window);
void t_CursorDraw(uint8_t window);
void t_CursorOn(uint8_t window);
void t_CursorOff(uint8_t window);
void t_LoResMode(uint8_t window, int64_t mode);
void t_LoResOffset(uint8_t window, int64_t x, int64_t y);
