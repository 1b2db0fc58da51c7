#include "platform/qt/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/clones.h"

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
    std::copy_n(own.begin() + std::ptrdiff_t(at), counts[i], taps.weights.begin() + std::ptrdiff_t(i * span) + (firsts[i] - first));
  }
  return taps;
}

// One picture row resampled across into red, green and blue sums (each at most 255 × kOne).
// Red and blue are summed together in one word, 16 bits apart: neither sum can carry.
template <int Span>
void across(const uint32_t* __restrict line, const Taps& taps, int width, uint32_t* __restrict r,
            uint32_t* __restrict g, uint32_t* __restrict b) {
  const int span = Span ? Span : taps.span;
  const uint32_t* __restrict w = taps.weights.data();
  const int* __restrict first = taps.first.data();
  for (int i = 0; i < width; ++i, w += span) {
    const uint32_t* p = line + first[i];
    uint32_t redBlue = 0, green = 0;
#pragma GCC unroll 4
    for (int t = 0; t < span; ++t) {
      redBlue += w[t] * (p[t] & 0xFF00FFu);
      green += w[t] * ((p[t] >> 8) & 0xFFu);
    }
    r[i] = redBlue >> 16;
    g[i] = green;
    b[i] = redBlue & 0xFFFFu;
  }
}

// sum += weight × row, for n channel values: the compiler vectorises it.
KOLVANE_CLONES void addWeighted(uint32_t* __restrict sum, const uint32_t* __restrict row, uint32_t weight,
                                std::size_t n) {
  for (std::size_t c = 0; c < n; ++c) sum[c] += weight * row[c];
}
}  // namespace

QImage resampleByArea(const QImage& picture, QSize size, QRect part) {
  part = part.intersected(QRect(QPoint(0, 0), size));
  QImage out(part.size(), QImage::Format_RGB32);
  if (part.isEmpty() || picture.isNull()) return out;
  const Taps acrossTaps = tapsFor(picture.width(), size.width(), part.left(), part.right() + 1);
  const Taps down = tapsFor(picture.height(), size.height(), part.top(), part.bottom() + 1);
  const int width = part.width();
  const std::size_t w3 = std::size_t(width) * 3;
  // One picture row resampled across, its three channels one after the other, kept while the
  // next device rows need it.
  std::vector<uint32_t> rows;
  rows.reserve(8 * w3);
  std::vector<int> rowOf;
  auto resampledRow = [&](int y) -> const uint32_t* {
    for (std::size_t k = 0; k < rowOf.size(); ++k)
      if (rowOf[k] == y) return rows.data() + k * w3;
    std::size_t k = rowOf.size() < 8 ? rowOf.size() : std::size_t(y % 8);
    if (k == rowOf.size()) {
      rows.resize(rows.size() + w3);
      rowOf.push_back(y);
    }
    rowOf[k] = y;
    uint32_t* row = rows.data() + k * w3;
    const auto* line = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
    switch (acrossTaps.span) {
      case 1: across<1>(line, acrossTaps, width, row, row + width, row + 2 * width); break;
      case 2: across<2>(line, acrossTaps, width, row, row + width, row + 2 * width); break;
      case 3: across<3>(line, acrossTaps, width, row, row + width, row + 2 * width); break;
      default: across<0>(line, acrossTaps, width, row, row + width, row + 2 * width); break;
    }
    return row;
  };
  std::vector<uint32_t> sum(w3);
  for (int j = 0; j < part.height(); ++j) {
    std::fill(sum.begin(), sum.end(), 0);
    const uint32_t* w = &down.weights[std::size_t(j) * std::size_t(down.span)];
    for (int t = 0; t < down.span; ++t) {
      if (w[t] == 0) continue;
      addWeighted(sum.data(), resampledRow(down.first[std::size_t(j)] + t), w[t], w3);
    }
    auto* target = reinterpret_cast<uint32_t*>(out.scanLine(j));
    constexpr uint32_t half = kOne * kOne / 2, shift = 16;
    const uint32_t *r = sum.data(), *g = r + width, *b = g + width;
    for (int i = 0; i < width; ++i)
      target[i] = 0xFF000000u | ((r[i] + half) >> shift) << 16 | ((g[i] + half) >> shift) << 8 | ((b[i] + half) >> shift);
  }
  return out;
}
}  // namespace platform::qt
