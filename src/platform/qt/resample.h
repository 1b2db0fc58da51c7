// The picture at a size that is no whole multiple of it: every device pixel is the average of
// the picture over the area it covers, so every picture pixel keeps the same width, crisp inside
// when enlarged and smooth when shrunk.
#pragma once
#include <QImage>
#include <QRect>
#include <QSize>

namespace platform::qt {
// The device pixels in part (of a picture shown at size) of picture, an RGB32 image.
QImage resampleByArea(const QImage& picture, QSize size, QRect part);

// A picture shown at one size, kept between drawings: only the device rows that read picture
// rows changed since the last drawing are worked out again.
struct ResampledPicture {
  QImage source;  // the picture as last drawn
  QImage shown;   // at the device size
  const QImage& update(const QImage& picture, QSize size);
};
}  // namespace platform::qt
