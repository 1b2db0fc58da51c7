// Window initialisation: memory allocation from the top, re-initialisation, clearing.
#include "video/initwindow.h"

void t_InitWindow(uint8_t, int64_t, bool, int64_t, int64_t, int64_t, int64_t, const t_Font&, bool) {}
void t_InitWindow(uint8_t, int64_t, int64_t, int64_t, int64_t, const std::string&) {}
void t_ClearWindowMemory(uint8_t) {}
