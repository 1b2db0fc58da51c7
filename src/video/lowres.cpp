// Low-resolution block graphics in the colour plane, and quarter blocks in the character plane.
// Their only writes of the memory are t_PrintSymbol's cells and the text plane's bytes.
#include "video/lowres.h"

#include <string>

#include "platform/runtime_lock.h"
#include "text/glyphs.h"
#include "tools/convert.h"
#include "tools/log.h"
#include "video/memory.h"
#include "video/tracking.h"

namespace {
int64_t nibble(int64_t colour) { return ((colour % 16) + 16) % 16; }

// Block coordinates are worked out in 128 bits: offset plus twice any 64-bit value is exact there.
using Wide = __int128;

// What the blocks of one plot share: the stamp of its entry and the window's records for it.
struct Plotting {
  uint8_t window;
  const t_Window& w;
  unsigned long long now;
  t_DrawnCell* cells;
};

// One block of the block screen: a nibble of its cell's colour byte, the cell redrawn as a half
// block unless its record says it holds that already. Int is 64 bits where the plot's
// coordinates and offsets are small enough for every sum below to fit, else Wide.
template <class Int>
void plotBlock(Plotting& p, Int bx, Int by) {
  const t_Window& w = p.w;
  // by / 2 against the height: twice a height may not fit Int.
  if (bx < 0 || by < 0 || bx >= w.TextWidth || by / 2 >= w.TextHeight) return;
  // Inside the grid both fit 64 bits: bx below a width, by below twice a height.
  const int64_t column = int64_t(bx);
  const uint64_t half = uint64_t(by);
  const int64_t line = int64_t(half / 2);
  const int64_t address = int64_t(t_ColorPlaneStart(w) + Wide(line) * w.TextWidth + column);
  const uint8_t B = t_Memory[static_cast<std::size_t>(address)];
  const uint8_t ink = w.TextColor >> 4;
  const uint8_t byte =
      half % 2 == 0 ? static_cast<uint8_t>(ink * 16 + (B & 15)) : static_cast<uint8_t>((B & 0xF0) + ink);
  if (p.cells && t_DrawnAs(p.cells[std::size_t(line * w.TextWidth + column)], p.now, 3, t_StoredColour(w, byte)))
    return;
  t_PrintSymbol(p.window, 3, byte, column + 1, line + 1);
  p.cells = t_ReadyDrawnCells(p.window, w, p.now);
}

// The blocks of a plot in modes 0 to 2.
template <class Int>
void plotBlocks(Plotting& p, int64_t mode, Int x, Int y, Int ox, Int oy) {
  switch (mode) {
    case 0: plotBlock<Int>(p, x + ox, y + oy); break;
    case 1:
      plotBlock<Int>(p, ox + 2 * x, y + oy);
      plotBlock<Int>(p, ox + 2 * x + 1, y + oy);
      break;
    default:
      plotBlock<Int>(p, ox + 2 * x, oy + 2 * y);
      plotBlock<Int>(p, ox + 2 * x + 1, oy + 2 * y);
      plotBlock<Int>(p, ox + 2 * x, oy + 2 * y + 1);
      plotBlock<Int>(p, ox + 2 * x + 1, oy + 2 * y + 1);
      break;
  }
}

bool small(int64_t v) { return v >= -(int64_t(1) << 60) && v <= int64_t(1) << 60; }

uint8_t quarterBit(int64_t q) { return static_cast<uint8_t>(8 >> q); }
}  // namespace

void t_Color(uint8_t window, int64_t colour) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (!t_CheckGraphicWindow("t_Color", window)) return;
  t_Window& w = t_Windows[window];
  w.TextColor = static_cast<uint8_t>(nibble(colour) * 16 + w.TextColor % 16);
  w.RGBColor = t_PaletteColor(nibble(colour));
}

void t_Plot(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (!t_CheckTextWindow("t_Plot", window)) return;
  const t_Window& w = t_Windows[window];
  const Wide ox = w.LoResOffsetX, oy = w.LoResOffsetY;
  const unsigned long long now = t_CellRecordStamp();
  Plotting p{window, w, now, t_ReadyDrawnCells(window, w, now)};
  switch (w.LoResMode) {
    case 0:
    case 1:
    case 2:
      // Each sum of the blocks' coordinates is at most 3 × 2^60 + 1 in size here.
      if (small(x) && small(y) && small(w.LoResOffsetX) && small(w.LoResOffsetY))
        plotBlocks<int64_t>(p, w.LoResMode, x, y, w.LoResOffsetX, w.LoResOffsetY);
      else
        plotBlocks<Wide>(p, w.LoResMode, x, y, ox, oy);
      break;
    case 3: {
      // A quarter beyond the 64-bit range lies outside every screen.
      const Wide X = x + ox, Y = y + oy;
      if (X >= INT64_MIN && X <= INT64_MAX && Y >= INT64_MIN && Y <= INT64_MAX)
        t_PlotHalfSize(window, int64_t(X), int64_t(Y), true);
      break;
    }
    default: t_WriteLine("t_Plot: Illegal graphic mode."); break;
  }
}

int64_t t_Scrn(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (!t_CheckTextWindow("t_Scrn", window)) return -1;
  const t_Window& w = t_Windows[window];
  const Wide ox = w.LoResOffsetX, oy = w.LoResOffsetY;
  Wide bx = 0, by = 0;
  switch (w.LoResMode) {
    case 0:
      bx = x + ox;
      by = y + oy;
      break;
    case 1:
      bx = ox + 2 * Wide(x);
      by = oy + y;
      break;
    case 2:
      bx = ox + 2 * Wide(x);
      by = oy + 2 * Wide(y);
      break;
    default: return -1;
  }
  if (bx < 0 || by < 0 || bx > w.TextWidth - 1 || by > 2 * Wide(w.TextHeight) - 1) return -1;
  const uint8_t B =
      t_Memory[static_cast<std::size_t>(t_ColorPlaneStart(w) + int64_t(by / 2) * w.TextWidth + int64_t(bx))];
  return by % 2 == 0 ? B / 16 : B % 16;
}

void t_LoResMode(uint8_t window, int64_t mode) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_CheckGraphicWindow("t_LoResMode", window)) t_Windows[window].LoResMode = mode;
}

void t_LoResOffset(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_CheckGraphicWindow("t_LoResOffset", window)) {
    t_Windows[window].LoResOffsetX = x;
    t_Windows[window].LoResOffsetY = y;
  }
}

void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool set) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (!t_CheckTextWindow("t_PlotHalfSize", window)) return;
  const t_Window& w = t_Windows[window];
  if (x < 0 || y < 0 || x >= 2 * w.TextWidth || y >= 2 * w.TextHeight) return;
  const int64_t cx = x / 2, cy = y / 2;
  const int64_t q = (x % 2) + 2 * (y % 2);
  const uint8_t K = t_Memory[static_cast<std::size_t>(w.TextMemoryStart + cy * w.TextWidth + cx)];
  t_WriteLine("t_PlotHalfSize: PixelByte = " + hex2(K) + ", x = " + std::to_string(x) + ", y = " + std::to_string(y) +
              ", Plot position " + std::to_string(q));
  const uint8_t bit = quarterBit(q);
  uint8_t code = K;
  if (set) {
    if (K == 32)
      code = 15 ^ bit;
    else if (K <= 14)
      code = 15 ^ ((15 ^ K) | bit);
  } else if (K <= 14) {
    const uint8_t m = (15 ^ K) & static_cast<uint8_t>(~bit);
    code = m == 0 ? 32 : 15 ^ m;
  }
  t_PrintSymbol(window, code, w.TextColor, cx + 1, cy + 1);
}
