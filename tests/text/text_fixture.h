// What the text tests share: fonts made in the test or loaded from the bundle, windows set up
// through the real initialisation, the text planes and pixels read back, the blend formula.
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
#include "video/refresh.h"

namespace texttest {
// The glyph byte of a made font: every code mixes the extremes 0 and 255 with greys between.
inline uint8_t madeGlyphByte(uint32_t seed, int64_t index) {
  uint32_t v = uint32_t(index) * 2654435761u ^ seed * 40503u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  switch (v % 4) {
    case 0: return 0;
    case 1: return 255;
    default: return uint8_t(v >> 8);
  }
}

inline t_Font makeFont(int64_t fw, int64_t fh, uint32_t seed = 1, uint8_t start = 0, uint8_t end = 255) {
  t_Font f;
  f.Format = 2;
  f.Start = start;
  f.End = end;
  f.Width = fw;
  f.Height = fh;
  f.Data.resize(std::size_t(256 * fw * fh));
  for (std::size_t i = 0; i < f.Data.size(); ++i) f.Data[i] = madeGlyphByte(seed, int64_t(i));
  return f;
}

inline t_Font realFont(const std::string& name = "MenloBold 16x32.font") { return t_LoadFontResource(name); }

inline void tools() {
  if (!toolsready) initzebtools();
}

// The first initialisation starts the refresh process, which announces itself with a line of its
// own; waiting for it keeps that line out of the lines a test reads.
inline void waitForRefreshProcess() {
  test::pumpUntil([] { return t_AutoUpdateRunning.load(); }, 3000);
}

// A window of width x height pixels at depth, drawn from font; no border.
inline void initWindow(uint8_t window, int64_t depth, int64_t width, int64_t height, const t_Font& font) {
  tools();
  t_InitWindow(window, depth, false, width, height, 0, 0, font, true);
  waitForRefreshProcess();
}

// Window 0 as the demonstration program has it: 80 x 25 cells of the real 16 x 32 font, 24 bits.
// Without automatic refresh: the tests read memory, not pictures.
inline void initScreen(uint8_t window = 0, int64_t depth = 24) {
  tools();
  t_InitWindow(window, depth, false, 1280, 800, 16, 16, realFont(), true);
  waitForRefreshProcess();
}

inline t_Window record(uint8_t window) {
  t_RuntimeGuard guard;
  return t_Windows.at(window);
}

template <class F>
inline void edit(uint8_t window, F change) {
  t_RuntimeGuard guard;
  change(t_Windows.at(window));
}

inline uint8_t charAt(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  return t_Memory.at(std::size_t(w.TextMemoryStart + (y - 1) * w.TextWidth + (x - 1)));
}

inline uint8_t colourAt(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  return t_Memory.at(std::size_t(t_ColorPlaneStart(w) + (y - 1) * w.TextWidth + (x - 1)));
}

// The characters of line y, trailing blanks removed.
inline std::string lineText(uint8_t window, int64_t y) {
  const t_Window w = record(window);
  std::string s;
  for (int64_t x = 1; x <= w.TextWidth; ++x) s.push_back(char(charAt(window, x, y)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::vector<uint8_t> graphicBlock(uint8_t window) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  return std::vector<uint8_t>(t_Memory.begin() + w.MemoryStart, t_Memory.begin() + w.MemoryEnd + 1);
}

inline void fillGraphicBlock(uint8_t window, uint8_t value) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  std::fill(t_Memory.begin() + w.MemoryStart, t_Memory.begin() + w.MemoryEnd + 1, value);
}

// The blend exactly as stated: each product divided by 255, the remainder dropped.
inline unsigned blend(unsigned g, unsigned ink, unsigned paper) { return g * ink / 255 + (255 - g) * paper / 255; }

inline void setCursor(uint8_t window, int64_t x, int64_t y) {
  edit(window, [&](t_Window& w) {
    w.TextHpos = x;
    w.TextVpos = y;
  });
}
}  // namespace texttest
