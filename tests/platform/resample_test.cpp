// Shrinking and enlarging the picture by area: every device pixel is the rounded average of the
// picture over the area it covers, the same to the last bit for any part of the view.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/resample.h"

namespace {
// The average by its definition, pixel by pixel and channel by channel, with the shares in 256ths
// (the last picture pixel a device pixel covers takes what the others leave).
uint32_t averaged(const QImage& picture, QSize size, int x, int y) {
  auto shares = [](int source, int shown, int i) {
    const double scale = double(source) / shown, start = i * scale, end = std::min<double>(source, (i + 1) * scale);
    const int first = std::clamp(int(std::floor(start)), 0, source - 1);
    const int last = std::clamp(int(std::ceil(end)) - 1, first, source - 1);
    std::vector<std::pair<int, uint32_t>> out;
    uint32_t given = 0;
    for (int j = first; j <= last; ++j) {
      const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
      uint32_t w = j == last ? 256 - given : uint32_t(std::lround(std::max(0.0, covered) / (end - start) * 256));
      w = std::min(w, 256 - given);
      given += w;
      out.push_back({j, w});
    }
    return out;
  };
  uint32_t pixel = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    uint32_t sum = 0;
    for (auto [py, wy] : shares(picture.height(), size.height(), y))
      for (auto [px, wx] : shares(picture.width(), size.width(), x))
        sum += wy * wx * ((picture.pixel(px, py) >> shift) & 255);
    pixel |= ((sum + 256 * 256 / 2) >> 16) << shift;
  }
  return pixel;
}
}  // namespace

TEST(Resample, EveryDevicePixelIsTheAverageOfWhatItCovers) {
  std::mt19937 random(5);
  struct Case {
    int pictureWidth, pictureHeight, shownWidth, shownHeight;
  } cases[] = {
      {1280, 800, 790, 494},    // the game's window on an 800-pixel screen
      {1280, 800, 1920, 1200},  // enlarged by 1.5
      {97, 61, 40, 23},         // more than three pixels per device pixel
      {17, 9, 16, 8},           // barely shrunk: a few device pixels cover two
      {5, 3, 13, 11},           // enlarged more than twice
      {1, 1, 3, 2},
  };
  for (const Case& c : cases) {
    QImage picture(c.pictureWidth, c.pictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
    const QSize size(c.shownWidth, c.shownHeight);
    // The whole view, and parts of it: at the edges, one pixel, and reaching outside.
    const QRect parts[] = {QRect(0, 0, size.width(), size.height()), QRect(size.width() - 7, size.height() - 3, 7, 3),
                           QRect(size.width() / 2, size.height() / 3, 1, 1), QRect(-4, 1, 9, size.height() + 10)};
    for (const QRect& part : parts) {
      SCOPED_TRACE(std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + " shown " +
                   std::to_string(c.shownWidth) + "x" + std::to_string(c.shownHeight) + " part at " +
                   std::to_string(part.x()) + "," + std::to_string(part.y()));
      const QRect inside = part.intersected(QRect(QPoint(0, 0), size));
      const QImage shown = platform::qt::resampleByArea(picture, size, part);
      ASSERT_EQ(shown.size(), inside.size());
      // The big view only at every 7th pixel, to stay quick.
      const int step = inside.width() * inside.height() > 100000 ? 7 : 1;
      int differing = 0;
      for (int y = 0; y < inside.height(); y += step)
        for (int x = 0; x < inside.width(); x += step)
          differing += shown.pixel(x, y) != averaged(picture, size, inside.x() + x, inside.y() + y);
      EXPECT_EQ(differing, 0);
    }
  }
}
