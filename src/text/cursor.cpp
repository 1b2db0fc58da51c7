// The text cursor: home, end, tabs, steps with wrap and scroll, clearing, the visible cursor.
#include "text/cursor.h"

void t_CursorHome(uint8_t) {}
void t_CursorEnd(uint8_t) {}
void t_Htab(uint8_t, int64_t) {}
void t_Vtab(uint8_t, int64_t) {}
void t_CursorRight(uint8_t) {}
void t_CursorLeft(uint8_t) {}
void t_CursorDown(uint8_t) {}
void t_CursorUp(uint8_t) {}
void t_Cr(uint8_t) {}
void t_ClearEndOfLine(uint8_t) {}
void t_ClearEndOfWindow(uint8_t) {}
void t_CursorDraw(uint8_t) {}
void t_CursorOn(uint8_t) {}
void t_CursorOff(uint8_t) {}
void t_LoResMode(uint8_t, int64_t) {}
void t_LoResOffset(uint8_t, int64_t, int64_t) {}
