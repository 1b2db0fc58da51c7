// A view's drawing where the screen is too small for the picture: the game's 1280 x 800 picture
// averaged down to fit an 800-pixel screen, whole and in a strip of changed rows.
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>

#include "platform/qt/resample.h"

namespace {
void BM_ResampleByArea(benchmark::State& state) {
  QImage picture(1280, 800, QImage::Format_RGB32);
  std::mt19937 random(3);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
  const QSize size(790, 494);
  const QRect part = state.range(0) ? QRect(0, 0, 790, 494) : QRect(0, 200, 790, 22);
  for (auto _ : state) {
    QImage shown = platform::qt::resampleByArea(picture, size, part);
    benchmark::DoNotOptimize(shown.constBits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * part.width() * part.height());
}
BENCHMARK(BM_ResampleByArea)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
}  // namespace
