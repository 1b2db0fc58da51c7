// Filling a whole screen of text cells, against the floor of copying as many bytes.
#include <benchmark/benchmark.h>

#include "platform/runtime_lock.h"
#include "text/font.h"
#include "text/glyphs.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace {
// Window 6: 1280 x 800 at the given depth, 80 x 25 cells of the real 16 x 32 font.
constexpr uint8_t kWindow = 6;

bool setUpScreen(int64_t depth) {
  {
    t_RuntimeGuard guard;
    if (!t_Windows.empty() && t_Windows[kWindow].Initialized && t_Windows[kWindow].BitDepth == depth) return true;
  }
  if (!toolsready) initzebtools();
  const t_Font font = t_LoadFontResource("MenloBold 16x32.font");
  if (font.Data.empty()) return false;
  t_InitWindow(kWindow, depth, false, 1280, 800, 16, 16, font, true);
  t_RuntimeGuard guard;
  return !t_Windows.empty() && t_Windows[kWindow].Initialized && t_Windows[kWindow].TextWidth == 80;
}

// 2,000 t_PrintSymbol calls: every cell of the 80 x 25 grid, codes and colours changing.
void BM_PrintScreen(benchmark::State& state) {
  const int64_t depth = state.range(0);
  if (!setUpScreen(depth)) {
    state.SkipWithError("window could not be initialised");
    return;
  }
  unsigned round = 0;
  for (auto _ : state) {
    for (int64_t y = 1; y <= 25; ++y)
      for (int64_t x = 1; x <= 80; ++x)
        t_PrintSymbol(kWindow, uint8_t(32 + (x + y + round) % 95), uint8_t(0xC0 + ((x + round) & 15)), x, y);
    ++round;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1280 * 800 * depth / 8);
}
BENCHMARK(BM_PrintScreen)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// The same screen through the scalar loop only, to see what the vector rows gain.
void BM_PrintScreenScalar(benchmark::State& state) {
  const bool previous = t_GlyphVectorPath(false);
  BM_PrintScreen(state);
  t_GlyphVectorPath(previous);
}
BENCHMARK(BM_PrintScreenScalar)->Arg(24)->Unit(benchmark::kMicrosecond);
}  // namespace
