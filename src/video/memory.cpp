// The video memory, the window table, the palette and the one-time start of the runtime.
#include "video/memory.h"

std::vector<uint8_t> t_Memory;
int64_t t_HighMemory = 0xFFFFFF;
std::vector<t_Window> t_Windows;
std::atomic<bool> t_MemoryInitStarted{false};
std::atomic<bool> t_MemoryReady{false};
std::atomic<uint8_t> t_ProgramWindow{255};

const uint8_t t_PaletteRed[16] = {0, 255, 0, 255, 0, 84, 0, 0, 128, 255, 168, 255, 0, 255, 0, 255};
const uint8_t t_PaletteGreen[16] = {0, 0, 0, 0, 128, 84, 0, 128, 64, 128, 168, 128, 255, 255, 255, 255};
const uint8_t t_PaletteBlue[16] = {0, 0, 128, 255, 0, 84, 255, 255, 0, 0, 168, 128, 0, 0, 255, 255};

void t_InitMemory() {}
void t_EnsureMemory() {}
t_RGBColor t_PaletteColor(int64_t) { return {}; }
void t_MoveMemory(int64_t, int64_t, int64_t) {}
void t_AddMenuAction(int64_t) {}
bool t_CheckGraphicWindow(const char*, uint8_t) { return false; }
bool t_CheckTextWindow(const char*, uint8_t) { return false; }
