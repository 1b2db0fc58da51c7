// Pixels drawn by a program: one pixel at a time, a filled 1280 x 800 rectangle and a whole
// window's picture put, at 24 bits, against copying as many bytes (BM_MemcpyFloor).
#include <benchmark/benchmark.h>

#include <vector>

#include "kolvane/pixels.h"
#include "platform/runtime_lock.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace {
constexpr uint8_t kWindow = 5;

bool setUp(int64_t depth) {
  {
    t_RuntimeGuard guard;
    if (!t_Windows.empty() && t_Windows[kWindow].Initialized && t_Windows[kWindow].BitDepth == depth) return true;
  }
  if (!toolsready) initzebtools();
  t_InitWindow(kWindow, depth, false, 1280, 800, 16, 16, t_Font{}, true);
  t_RuntimeGuard guard;
  return !t_Windows.empty() && t_Windows[kWindow].Initialized;
}

// Single pixels from the program's (favoured) thread, walking the window: the goal is at most
// 10 ns a pixel, 100 million a second.
void BM_SetPixel(benchmark::State& state) {
  t_RuntimeFavoured favoured;
  if (!setUp(state.range(0))) return state.SkipWithError("window could not be initialised");
  int64_t x = 0, y = 0;
  uint8_t shade = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      t_SetPixel(kWindow, x, y, t_RGB(shade, 255 - shade, 128));
      if (++x == 1280) x = 0, y = (y + 1) % 800;
      ++shade;
    }
  }
  state.counters["pixels_per_second"] =
      benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetPixel)->Arg(24)->Arg(8);

// The whole 1280 x 800 drawing area filled, in a colour that changes each time.
void BM_FillRect(benchmark::State& state) {
  t_RuntimeFavoured favoured;
  const int64_t depth = state.range(0);
  if (!setUp(depth)) return state.SkipWithError("window could not be initialised");
  uint8_t shade = 0;
  for (auto _ : state) {
    t_FillRect(kWindow, 0, 0, 1279, 799, t_RGB(shade, 40, 255 - shade));
    ++shade;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1280 * 800 * depth / 8);
}
BENCHMARK(BM_FillRect)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// A whole window's picture put: 1280 x 800 opaque pixels.
void BM_PutImage(benchmark::State& state) {
  t_RuntimeFavoured favoured;
  const int64_t depth = state.range(0);
  if (!setUp(depth)) return state.SkipWithError("window could not be initialised");
  t_Image image{1280, 800, std::vector<uint32_t>(1280 * 800)};
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  for (auto _ : state) {
    t_PutImage(kWindow, 0, 0, image);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1280 * 800 * depth / 8);
}
BENCHMARK(BM_PutImage)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
}  // namespace
