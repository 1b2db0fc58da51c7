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

// 2,000 t_PrintSymbol calls: every cell of the 80 x 25 grid, codes and colours changing. The
// benchmarks print from a thread favoured by the runtime lock, as the application's program does.
void BM_PrintScreen(benchmark::State& state) {
  t_RuntimeFavoured favoured;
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

// The same screen through the formula's loops as the compiler vectorises them, to see what the
// hand-written kernels gain.
void BM_PrintScreenScalar(benchmark::State& state) {
  const bool previous = t_GlyphVectorPath(false);
  BM_PrintScreen(state);
  t_GlyphVectorPath(previous);
}
BENCHMARK(BM_PrintScreenScalar)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// The cost of one cell: the game's half block (code 3, ink 13 over paper 2, then the other way
// round) or a letter ('A', most of its pieces neither ink nor paper) drawn at one of `spread`
// places in turn (1: always the same cell, all in the first cache level; 80: a line; 2000: the
// whole screen). With the lock held around the loop the lock costs one test per cell. Again:
// the same cell in the same colours each time, which t_PrintSymbol need not draw.
void printSymbolCell(benchmark::State& state, uint8_t code, bool locked, bool again = false) {
  t_RuntimeFavoured favoured;
  const int64_t depth = state.range(0), spread = state.range(1);
  if (!setUpScreen(depth)) {
    state.SkipWithError("window could not be initialised");
    return;
  }
  auto run = [&] {
    int64_t place = 0;
    uint8_t colour = 0xD2;
    for (auto _ : state) {
      t_PrintSymbol(kWindow, code, colour, 1 + place % 80, 1 + place / 80);
      if (++place == spread) {
        place = 0;
        if (!again) colour = uint8_t(colour << 4 | colour >> 4);
      }
    }
  };
  if (locked) {
    t_RuntimeGuard guard;
    run();
  } else {
    run();
  }
  benchmark::ClobberMemory();
}
void BM_PrintSymbolCell(benchmark::State& state) { printSymbolCell(state, 3, false); }
void BM_PrintSymbolCellLocked(benchmark::State& state) { printSymbolCell(state, 3, true); }
void BM_PrintSymbolLetter(benchmark::State& state) { printSymbolCell(state, 'A', true); }
void BM_PrintSymbolAgain(benchmark::State& state) { printSymbolCell(state, 3, false, true); }
BENCHMARK(BM_PrintSymbolCell)->Args({24, 1})->Args({24, 80})->Args({24, 2000});
BENCHMARK(BM_PrintSymbolCellLocked)->Args({24, 1})->Args({24, 80})->Args({24, 2000});
BENCHMARK(BM_PrintSymbolAgain)->Args({24, 80});
BENCHMARK(BM_PrintSymbolLetter)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({16, 1})
    ->Args({24, 1})
    ->Args({32, 1})
    ->Args({24, 2000});
}  // namespace
