// The window table and the video memory shared by the eight graphic windows, and the palette.
//
// Every access to t_Windows and t_Memory is made under the runtime lock (t_RuntimeGuard,
// platform/runtime_lock.h): the program thread writes, the main thread and the refresh process
// read, each access short and never across a wait (the waits release the lock). The flags
// below are atomics, read without the lock as quick tests.
#pragma once
#include "kolvane/pixels.h"
#include "kolvane/windows.h"
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/interface.h"
#include "text/font.h"

struct NativeWindow;
struct NativeView;

struct t_DrawingRect {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

struct t_Window {
  bool Initialized = false;
  bool Visible = false;
  bool IgnoreEvents = false;
  bool AutoUpdate = false;
  bool QuickUpdate = false;
  bool ScrollLock = false;
  bool VerticalBlank = true;
  int64_t UpdateStarted = 0;
  int64_t UpdateFinished = 0;
  int64_t UpdateDuration = 0;
  int64_t RefreshRate = 30;
  NativeWindow* Window = nullptr;
  NativeView* View = nullptr;
  t_DrawingRect DrawingRect;
  int64_t TitleHeight = 0;
  int64_t BorderWidth = 0;
  int64_t BorderHeight = 0;
  t_RGBColor RGBColorBorder;
  int64_t BitDepth = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  t_RGBColor RGBColor;
  int64_t DrawingMode = 0;
  int64_t PositionX = 0;
  int64_t PositionY = 0;
  int64_t MemoryStart = -1;
  int64_t MemoryEnd = -1;
  t_Font Font;
  int64_t TextWidth = 0;
  int64_t TextHeight = 0;
  int64_t TextFirstColumn = 0;
  int64_t TextLastColumn = 0;
  int64_t TextFirstLine = 0;
  int64_t TextLastLine = 0;
  int64_t TextHpos = 0;
  int64_t TextVpos = 0;
  uint8_t TextColor = 0;
  bool TextInverse = false;
  int64_t TextDisplayMode = 0;
  int64_t TextCursorLevel = 0;
  int64_t TextRedirectOutput = 1;
  std::u32string InputString;
  bool InputFinished = false;
  int64_t InputMode = 0;
  int64_t InputHpos = 0;
  int64_t InputVpos = 0;
  int64_t InputCursorPos = 0;
  int64_t InputMaxCharacters = 0;
  int64_t LoResOffsetX = 0;
  int64_t LoResOffsetY = 0;
  int64_t LoResMode = 0;
  int64_t TextMemoryStart = -1;
  int64_t TextMemoryEnd = -1;
};

constexpr int64_t t_MemorySize = 0x100000F;  // 16 MiB plus 15 bytes never handed out

extern std::vector<uint8_t> t_Memory;
extern int64_t t_HighMemory;
extern std::vector<t_Window> t_Windows;  // empty until t_InitMemory, then 8 records
extern std::atomic<bool> t_MemoryInitStarted;
extern std::atomic<bool> t_MemoryReady;

extern const uint8_t t_PaletteRed[16];
extern const uint8_t t_PaletteGreen[16];
extern const uint8_t t_PaletteBlue[16];

void t_InitMemory();
void t_EnsureMemory();
// A raw write: never inside a t_CellsOnly entry.
void t_MoveMemory(int64_t source, int64_t destination, int64_t count);
// The same move for a scroll of a window's cells, inside its own blocks: allowed in a
// t_CellsOnly entry.
void t_MoveCells(int64_t source, int64_t destination, int64_t count);

// Common checks of the graphic-window operations. Each writes the operation's line on failure:
// "<name>: Window is not a graphic window." or "<name>: Window #<n> not initialized.".
// Call with the runtime lock held.
// Inline, as every plot and cell runs them: the lines are written out of line.
[[gnu::cold]] bool t_WindowCheckFailed(const char* name, uint8_t window);
inline bool t_GraphicWindowReady(uint8_t window) {  // 0..7, ready, Initialized
  return window < t_GraphicWindowCount && t_MemoryReady.load() && t_Windows.size() >= t_GraphicWindowCount &&
         t_Windows[window].Initialized;
}
inline bool t_CheckGraphicWindow(const char* name, uint8_t window) {
  return t_GraphicWindowReady(window) || t_WindowCheckFailed(name, window);
}
inline bool t_CheckTextWindow(const char* name, uint8_t window) {  // ... and a text plane
  return (t_GraphicWindowReady(window) && t_Windows[window].TextMemoryStart >= 0) || t_WindowCheckFailed(name, window);
}
// The record of a window that passes t_CheckTextWindow, none otherwise (runtime lock held).
inline t_Window* t_TextWindow(const char* name, uint8_t window) {
  return t_CheckTextWindow(name, window) ? &t_Windows[window] : nullptr;
}
// Colour plane start of a window with a text block.
inline int64_t t_ColorPlaneStart(const t_Window& w) {
  return w.TextMemoryStart + (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2;
}
