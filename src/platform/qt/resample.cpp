#include "platform/qt/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::qt {
namespace {
constexpr uint32_t kOne = 256;  // the weights of one device pixel add up to this

// For each device pixel along one axis: the picture pixels it covers and their shares.
struct Taps {
  std::vector<int> first, count, offset;
  std::vector<uint32_t> weights;
};

Taps tapsFor(int source, int shown, int from, int to) {
  Taps taps;
  const double scale = double(source) / shown;  // picture pixels per device pixel
  for (int i = from; i < to; ++i) {
    const double start = i * scale, end = std::min<double>(source, (i + 1) * scale);
    const int first = std::clamp(int(std::floor(start)), 0, source - 1);
    const int last = std::clamp(int(std::ceil(end)) - 1, first, source - 1);
    taps.first.push_back(first);
    taps.count.push_back(last - first + 1);
    taps.offset.push_back(int(taps.weights.size()));
    uint32_t given = 0;
    for (int j = first; j <= last; ++j) {
      const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
      uint32_t w = j == last ? kOne - given : uint32_t(std::lround(std::max(0.0, covered) / (end - start) * kOne));
      w = std::min(w, kOne - given);
      given += w;
      taps.weights.push_back(w);
    }
  }
  return taps;
}
}  // namespace

QImage resampleByArea(const QImage& picture, QSize size, QRect part) {
  part = part.intersected(QRect(QPoint(0, 0), size));
  QImage out(part.size(), QImage::Format_RGB32);
  if (part.isEmpty() || picture.isNull()) return out;
  const Taps across = tapsFor(picture.width(), size.width(), part.left(), part.right() + 1);
  const Taps down = tapsFor(picture.height(), size.height(), part.top(), part.bottom() + 1);
  const int width = part.width();
  // One picture row resampled across, per channel, kept while the next device rows need it.
  std::vector<std::vector<uint32_t>> rows;
  std::vector<int> rowOf;
  auto resampledRow = [&](int y) -> const std::vector<uint32_t>& {
    for (std::size_t k = 0; k < rowOf.size(); ++k)
      if (rowOf[k] == y) return rows[k];
    std::size_t k = rowOf.size() < 8 ? rowOf.size() : std::size_t(y % 8);
    if (k == rowOf.size()) {
      rows.emplace_back(std::size_t(width) * 3);
      rowOf.push_back(y);
    }
    rowOf[k] = y;
    std::vector<uint32_t>& row = rows[k];
    const auto* line = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
    for (int i = 0; i < width; ++i) {
      uint32_t r = 0, g = 0, b = 0;
      const uint32_t* w = &across.weights[std::size_t(across.offset[std::size_t(i)])];
      const uint32_t* p = line + across.first[std::size_t(i)];
      for (int t = 0; t < across.count[std::size_t(i)]; ++t) {
        r += w[t] * ((p[t] >> 16) & 255);
        g += w[t] * ((p[t] >> 8) & 255);
        b += w[t] * (p[t] & 255);
      }
      row[std::size_t(3 * i)] = r;
      row[std::size_t(3 * i + 1)] = g;
      row[std::size_t(3 * i + 2)] = b;
    }
    return row;
  };
  std::vector<uint32_t> sum(std::size_t(width) * 3);
  for (int j = 0; j < part.height(); ++j) {
    std::fill(sum.begin(), sum.end(), 0);
    const uint32_t* w = &down.weights[std::size_t(down.offset[std::size_t(j)])];
    for (int t = 0; t < down.count[std::size_t(j)]; ++t) {
      const std::vector<uint32_t>& row = resampledRow(down.first[std::size_t(j)] + t);
      for (std::size_t c = 0; c < sum.size(); ++c) sum[c] += w[t] * row[c];
    }
    auto* target = reinterpret_cast<uint32_t*>(out.scanLine(j));
    constexpr uint32_t half = kOne * kOne / 2, shift = 16;
    for (int i = 0; i < width; ++i)
      target[i] = 0xFF000000u | ((sum[std::size_t(3 * i)] + half) >> shift) << 16 |
                  ((sum[std::size_t(3 * i + 1)] + half) >> shift) << 8 |
                  ((sum[std::size_t(3 * i + 2)] + half) >> shift);
  }
  return out;
}
}  // namespace platform::qt
