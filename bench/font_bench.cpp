// Decoding the bundle's compressed font, as t_LoadFontResource does once per font.
#include <benchmark/benchmark.h>

#include <string>

#include "text/font.h"

// Decodes the same in-memory file in each iteration, so that reading it stays outside the timing.
// The throughput counts 256 x 16 x 32 = 131,072 bytes for each decoding.
static void BM_FontDecode(benchmark::State& state) {
  const Bytes file =
      getbinaryfromfile(std::string(KOLVANE_TEST_BUNDLE) + "/Contents/Resources/MenloRegular 16x32.font");
  if (file.empty()) {
    state.SkipWithError("font file missing");
    return;
  }
  for (auto _ : state) {
    t_Font font = t_DecodeFont(file);
    benchmark::DoNotOptimize(font.Data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256 * 16 * 32);
}
BENCHMARK(BM_FontDecode)->Unit(benchmark::kMicrosecond);
