// Building a window's picture at every bit depth, against the floor of copying as many bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "app/textwindows.h"
#include "platform/runtime_lock.h"
#include "text/font.h"
#include "video/image.h"
#include "video/tracking.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace {
void BM_MemcpyFloor(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  std::vector<uint8_t> source(bytes, 0x5A), destination(bytes, 0);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), bytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyFloor)->Arg(4096000)->Arg(3072000)->Unit(benchmark::kMicrosecond);

// Window 7, graphics only, 1280 x 800, shown and filled with noise; initialised again for each
// depth, so that the pictures never hold more than one window's worth of video memory.
constexpr uint8_t kWindow = 7;

bool setUpWindow(uint8_t window, int64_t depth) {
  {
    t_RuntimeGuard guard;
    if (!t_Windows.empty() && t_Windows[window].Initialized && t_Windows[window].BitDepth == depth) return true;
  }
  t_InitWindow(window, depth, false, 1280, 800, 16, 16, t_Font{}, true);
  t_WindowVisible(window, true);
  t_RuntimeGuard guard;
  t_Window& w = t_Windows[window];
  if (!w.Initialized) return false;
  w.Visible = true;
  std::mt19937 random(static_cast<unsigned>(depth));
  for (int64_t a = w.MemoryStart; a <= w.MemoryEnd; ++a)
    t_Memory[static_cast<std::size_t>(a)] = static_cast<uint8_t>(random());
  return true;
}

void BM_WindowImage(benchmark::State& state) {
  const int64_t depth = state.range(0);
  const uint8_t window = kWindow;
  if (!setUpWindow(window, depth)) {
    state.SkipWithError("window could not be initialised");
    return;
  }
  for (auto _ : state) {
    // A whole new picture each time, as when every row has changed.
    t_ForgetPicture(window);
    t_ImageRef image = t_WindowImage(window);
    benchmark::DoNotOptimize(image.get());
    if (!image) {
      state.SkipWithError("no picture");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 800 * 4);
}
// Each conversion path on its own (0 the formula as the compiler vectorises it, 1 SSSE3, 2 AVX2),
// so that a hand-written path stays only where it beats the compiler's.
void BM_ConvertPixels(benchmark::State& state) {
  const int64_t depth = state.range(0);
  const int path = static_cast<int>(state.range(1));
  if (!t_ImagePathAvailable(path)) {
    state.SkipWithError("path not on this processor");
    return;
  }
  constexpr int64_t kPixels = 1280 * 800;
  std::vector<uint8_t> source(kPixels * 4);
  std::mt19937 random(static_cast<unsigned>(depth));
  for (auto& b : source) b = static_cast<uint8_t>(random());
  std::vector<uint32_t> out(kPixels);
  for (auto _ : state) {
    t_ConvertPixels(path, depth, source.data(), out.data(), kPixels);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}
BENCHMARK(BM_ConvertPixels)->ArgsProduct({{1, 4, 8, 16, 24, 32}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_WindowImage)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
}  // namespace
