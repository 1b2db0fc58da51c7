/// \file
/// A graphic window's picture as 32-bit pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

/// A picture: `Width` x `Height` words 0xAARRGGBB (alpha 255), row after row from the top left.
struct t_Image {
  int64_t Width = 0;             ///< pixels per row
  int64_t Height = 0;            ///< rows
  std::vector<uint32_t> Pixels;  ///< Width x Height pixels
};
/// A shared, unchangeable picture; empty when there is none.
using t_ImageRef = std::shared_ptr<const t_Image>;

/// Returns the current picture of graphic window 0 to 7, converted from its video memory; none
/// when the window is not initialised or not visible.
t_ImageRef t_WindowImage(uint8_t window);
/// Returns the same picture as t_WindowImage, for copying it elsewhere; none for a window above 7,
/// without a view or without a picture.
t_ImageRef t_WindowNSImage(uint8_t window);
