#include "platform/qt/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/processor.h"

namespace platform::qt {
namespace {
constexpr uint32_t kOne = 256;  // the weights of one device pixel add up to this

// For each device pixel along one axis: the picture pixels it covers and their shares, span of
// them for every pixel (the most any covers), the shares beyond a pixel's own being 0.
struct Taps {
  int span = 1;
  std::vector<int> first;
  std::vector<uint32_t> weights;  // span per device pixel
};

Taps tapsFor(int source, int shown, int from, int to) {
  Taps taps;
  const double scale = double(source) / shown;  // picture pixels per device pixel
  std::vector<int> firsts, counts;
  std::vector<uint32_t> own;  // each pixel's own shares, one after the other
  for (int i = from; i < to; ++i) {
    const double start = i * scale, end = std::min<double>(source, (i + 1) * scale);
    const int first = std::clamp(int(std::floor(start)), 0, source - 1);
    const int last = std::clamp(int(std::ceil(end)) - 1, first, source - 1);
    firsts.push_back(first);
    counts.push_back(last - first + 1);
    taps.span = std::max(taps.span, last - first + 1);
    uint32_t given = 0;
    for (int j = first; j <= last; ++j) {
      const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
      uint32_t w = j == last ? kOne - given : uint32_t(std::lround(std::max(0.0, covered) / (end - start) * kOne));
      w = std::min(w, kOne - given);
      given += w;
      own.push_back(w);
    }
  }
  // A pixel near the end starts early enough for its span to stay inside the picture; no pixel
  // covers more than the picture, so the span fits.
  const std::size_t n = firsts.size(), span = std::size_t(taps.span);
  taps.first.resize(n);
  taps.weights.assign(n * span, 0);
  for (std::size_t i = 0, at = 0; i < n; at += std::size_t(counts[i]), ++i) {
    const int first = std::min(firsts[i], source - taps.span);
    taps.first[i] = first;
    std::copy_n(own.begin() + std::ptrdiff_t(at), counts[i],
                taps.weights.begin() + std::ptrdiff_t(i * span) + (firsts[i] - first));
  }
  return taps;
}

// The picture rows of one device row summed down, weight by weight, over the columns
// [from, to): red and blue together in one word, 16 bits apart, and green; neither sum passes
// 255 × kOne, so none carries. The compiler vectorises it.
__attribute__((always_inline)) inline void sumRowsBody(const uint32_t* const* __restrict lines,
                                                       const uint32_t* __restrict weights, int span, int from, int to,
                                                       uint32_t* __restrict redBlue, uint32_t* __restrict green) {
  for (int c = from; c < to; ++c) redBlue[c] = green[c] = 0;
  for (int t = 0; t < span; ++t) {
    const uint32_t w = weights[t];
    if (w == 0) continue;
    const uint32_t* __restrict line = lines[t];
    for (int c = from; c < to; ++c) {
      redBlue[c] += w * (line[c] & 0xFF00FFu);
      green[c] += w * ((line[c] >> 8) & 0xFFu);
    }
  }
}

KOLVANE_PLAIN_LOOPS void sumRowsPlain(const uint32_t* const* lines, const uint32_t* weights, int span, int from, int to,
                                      uint32_t* redBlue, uint32_t* green) {
  sumRowsBody(lines, weights, span, from, to, redBlue, green);
}
#ifdef KOLVANE_X86
KOLVANE_AVX2_LOOPS void sumRowsAvx2(const uint32_t* const* lines, const uint32_t* weights, int span, int from, int to,
                                    uint32_t* redBlue, uint32_t* green) {
  sumRowsBody(lines, weights, span, from, to, redBlue, green);
}
#endif

const t_Path g_path = t_ProcessorPath();

void sumRowsIntoColumns(const uint32_t* const* lines, const uint32_t* weights, int span, int from, int to,
                        uint32_t* redBlue, uint32_t* green) {
#ifdef KOLVANE_X86
  if (g_path >= t_PathAvx2) return sumRowsAvx2(lines, weights, span, from, to, redBlue, green);
#endif
  sumRowsPlain(lines, weights, span, from, to, redBlue, green);
}

// The summed row averaged across into device pixels, each channel's sum at most 255 × kOne².
template <int Span>
void averageColumnsIntoPixels(const uint32_t* __restrict redBlue, const uint32_t* __restrict green, const Taps& taps,
                              int width, uint32_t* __restrict target) {
  const int span = Span ? Span : taps.span;
  const uint32_t* __restrict w = taps.weights.data();
  const int* __restrict first = taps.first.data();
  constexpr uint32_t half = kOne * kOne / 2, shift = 16;
  for (int i = 0; i < width; ++i, w += span) {
    const uint32_t* rb = redBlue + first[i];
    const uint32_t* g = green + first[i];
    uint32_t r = 0, gg = 0, b = 0;
#pragma GCC unroll 4
    for (int t = 0; t < span; ++t) {
      r += w[t] * (rb[t] >> 16);
      b += w[t] * (rb[t] & 0xFFFFu);
      gg += w[t] * g[t];
    }
    target[i] = 0xFF000000u | ((r + half) >> shift) << 16 | ((gg + half) >> shift) << 8 | ((b + half) >> shift);
  }
}
}  // namespace

QImage resampleByArea(const QImage& picture, QSize size, QRect part) {
  part = part.intersected(QRect(QPoint(0, 0), size));
  QImage out(part.size(), QImage::Format_RGB32);
  if (part.isEmpty() || picture.isNull()) return out;
  const Taps acrossTaps = tapsFor(picture.width(), size.width(), part.left(), part.right() + 1);
  const Taps downTaps = tapsFor(picture.height(), size.height(), part.top(), part.bottom() + 1);
  const int width = part.width();
  // The picture columns that the part's device pixels cover.
  const int from = acrossTaps.first.front(), to = acrossTaps.first.back() + acrossTaps.span;
  std::vector<uint32_t> redBlue(std::size_t(picture.width())), green(std::size_t(picture.width()));
  std::vector<const uint32_t*> lines(std::size_t(downTaps.span));
  for (int j = 0; j < part.height(); ++j) {
    for (int t = 0; t < downTaps.span; ++t)
      lines[std::size_t(t)] =
          reinterpret_cast<const uint32_t*>(picture.constScanLine(downTaps.first[std::size_t(j)] + t));
    sumRowsIntoColumns(lines.data(), &downTaps.weights[std::size_t(j) * std::size_t(downTaps.span)], downTaps.span,
                       from, to, redBlue.data(), green.data());
    auto* target = reinterpret_cast<uint32_t*>(out.scanLine(j));
    switch (acrossTaps.span) {
      case 1: averageColumnsIntoPixels<1>(redBlue.data(), green.data(), acrossTaps, width, target); break;
      case 2: averageColumnsIntoPixels<2>(redBlue.data(), green.data(), acrossTaps, width, target); break;
      case 3: averageColumnsIntoPixels<3>(redBlue.data(), green.data(), acrossTaps, width, target); break;
      default: averageColumnsIntoPixels<0>(redBlue.data(), green.data(), acrossTaps, width, target); break;
    }
  }
  return out;
}
}  // namespace platform::qt
