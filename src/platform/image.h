// The layer's picture type: W x H words 0xAARRGGBB, row after row from the top-left.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct t_Image {
  int64_t Width = 0;
  int64_t Height = 0;
  std::vector<uint32_t> Pixels;
};
using t_ImageRef = std::shared_ptr<const t_Image>;
