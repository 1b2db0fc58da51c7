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
}  // namespace platform::qt
