// What the video tests share: windows set up through the real initialisation, records, cells
// and pixels read back under the runtime lock.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime_lock.h"
#include "support.h"
#include "text/font.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace videotest {
inline void tools() {
  if (!toolsready) initzebtools();
}

// The tools start before any test, as the launch has them, so that their lines are not captured.
struct ToolsEnvironment : testing::Environment {
  void SetUp() override { tools(); }
};
inline testing::Environment* const kToolsEnvironment = testing::AddGlobalTestEnvironment(new ToolsEnvironment);

inline t_Font font16x32() {
  static const t_Font f = t_LoadFontResource("MenloBold 16x32.font");
  return f;
}

// A window of width x height pixels at depth; a text grid when withFont; no border.
inline void initWindow(uint8_t window, int64_t depth, int64_t width, int64_t height, bool withFont = true) {
  tools();
  t_InitWindow(window, depth, false, width, height, 0, 0, withFont ? font16x32() : t_Font{}, true);
}

// 80 x 25 cells of the real 16 x 32 font at depth, as the demonstration program has it.
inline void initScreen(uint8_t window = 0, int64_t depth = 24) {
  tools();
  t_InitWindow(window, depth, 80, 25, 16, "MenloBold 16x32.font");
}

// The captured lines without the refresh process's start line, which comes when its thread runs.
inline std::vector<std::string> lines(const test::OutputCapture& out) {
  std::vector<std::string> kept;
  for (const std::string& l : out.lines())
    if (l != "t_WindowAutoUpdateProcess: Start.") kept.push_back(l);
  return kept;
}

inline t_Window record(uint8_t window) {
  t_RuntimeGuard guard;
  return t_Windows.at(window);
}

template <class F>
void edit(uint8_t window, F change) {
  t_RuntimeGuard guard;
  change(t_Windows.at(window));
}

inline uint8_t memoryAt(int64_t address) {
  t_RuntimeGuard guard;
  return t_Memory.at(static_cast<std::size_t>(address));
}
inline void setMemory(int64_t address, uint8_t value) {
  t_RuntimeGuard guard;
  t_Memory.at(static_cast<std::size_t>(address)) = value;
}
inline std::vector<uint8_t> memoryRange(int64_t first, int64_t last) {
  t_RuntimeGuard guard;
  return std::vector<uint8_t>(t_Memory.begin() + first, t_Memory.begin() + last + 1);
}

inline uint8_t code(uint8_t window, int64_t k, int64_t l) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  return t_Memory.at(static_cast<std::size_t>(w.TextMemoryStart + (l - 1) * w.TextWidth + (k - 1)));
}
inline uint8_t colour(uint8_t window, int64_t k, int64_t l) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  return t_Memory.at(static_cast<std::size_t>(t_ColorPlaneStart(w) + (l - 1) * w.TextWidth + (k - 1)));
}
inline void setCell(uint8_t window, int64_t k, int64_t l, uint8_t c, uint8_t colourByte) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  t_Memory.at(static_cast<std::size_t>(w.TextMemoryStart + (l - 1) * w.TextWidth + (k - 1))) = c;
  t_Memory.at(static_cast<std::size_t>(t_ColorPlaneStart(w) + (l - 1) * w.TextWidth + (k - 1))) = colourByte;
}

// The bytes of the picture rows of text line l (every pixel row of the line, whole rows).
inline std::vector<uint8_t> lineRows(uint8_t window, int64_t l) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  const int64_t rowBytes = w.Width * w.BitDepth / 8;
  const int64_t first = w.MemoryStart + (l - 1) * w.Font.Height * rowBytes;
  return std::vector<uint8_t>(t_Memory.begin() + first, t_Memory.begin() + first + w.Font.Height * rowBytes);
}

// The bytes of cell (k, l)'s pixels, row after row (depth 24 or 32, or 8).
inline std::vector<uint8_t> cellPixels(uint8_t window, int64_t k, int64_t l) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  const int64_t bpp = w.BitDepth / 8, rowBytes = w.Width * bpp;
  std::vector<uint8_t> out;
  for (int64_t r = 0; r < w.Font.Height; ++r) {
    const int64_t a = w.MemoryStart + ((l - 1) * w.Font.Height + r) * rowBytes + (k - 1) * w.Font.Width * bpp;
    out.insert(out.end(), t_Memory.begin() + a, t_Memory.begin() + a + w.Font.Width * bpp);
  }
  return out;
}
}  // namespace videotest
