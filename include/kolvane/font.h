/// \file
/// Bitmap fonts: the ".font" resources and giving a window another font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/tools.h"

/// A bitmap font: one grey cell of `Width` x `Height` pixels for each code `Start` to `End`.
struct t_Font {
  int64_t HeaderSize = 16;               ///< bytes of the file's header
  Bytes Identifier{'z', 'e', 'b', 'f'};  ///< the file's four identifying bytes
  int64_t Format = 0;                    ///< cell format (0 or 2 plain; 100 or 102 compressed)
  int64_t Size = 0;                      ///< bytes of the cells
  uint8_t Start = 0;                     ///< first code
  uint8_t End = 0;                       ///< last code
  int64_t Width = 0;                     ///< cell width in pixels
  int64_t Height = 0;                    ///< cell height in pixels
  int64_t Reserved = 0;                  ///< unused
  Bytes Data;                            ///< the cells; empty when loading failed
};

/// Loads a font file from the resources ("MenloBold 16x32.font", "MenloRegular 16x32.font");
/// on failure writes a line and returns a font with empty `Data`.
t_Font t_LoadFontResource(const std::string& fileName);
/// Gives an initialised window another font for the text printed from now on.
void t_WindowFont(uint8_t window, const t_Font& font);
