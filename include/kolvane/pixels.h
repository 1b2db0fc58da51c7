/// \file
/// Pixels of a graphic window: single pixels, lines, rectangles, circles, flood fill, pictures
/// put and taken, and direct access to the window's graphic block.
///
/// Coordinates are pixels of the drawing area, (0, 0) at its top left, x to the right and y
/// down; any 64-bit value is allowed, and what falls outside the drawing area is left out.
/// Rectangles and lines take two corners or ends in either order, both included.
///
/// A colour is a t_RGBColor: t_PaletteColor(i) for palette colour i (0 to 15), t_RGB(r, g, b)
/// for any other. The window stores it as its depth can (the same rules as printed text):
/// - 1 bit: white when red + green + blue is at least 384, else black;
/// - 4 bits: a grey (red = green = blue) by its sum: below 192 palette 0, up to 383 palette 5,
///   below 576 palette 10, else 15; any other colour the nearest palette colour (the smallest
///   sum of squared differences, the lower index on a tie), so palette colours stay themselves;
/// - 8 and 16 bits: the grey (red + green + blue) / 3;
/// - 24 and 32 bits: red, green and blue as given.
///
/// t_GetPixel and t_GetImage read a pixel as the window's picture shows it (t_WindowImage).
/// Everything drawn reaches the screen with the window's next refresh.
#pragma once
#include <cstdint>
#include <string>

#include "kolvane/image.h"

/// A colour: `Alpha` (always 255 for a colour of the runtime), red, green and blue.
struct t_RGBColor {
  uint8_t Alpha = 255;  ///< 255; 0 in what t_GetPixel answers for a pixel outside the window
  uint8_t Red = 0;      ///< red, 0 to 255
  uint8_t Green = 0;    ///< green, 0 to 255
  uint8_t Blue = 0;     ///< blue, 0 to 255
  /// Equal in all four fields.
  bool operator==(const t_RGBColor& o) const {
    return Alpha == o.Alpha && Red == o.Red && Green == o.Green && Blue == o.Blue;
  }
  /// Not equal in some field.
  bool operator!=(const t_RGBColor& o) const { return !(*this == o); }
};

/// Returns palette colour `index` (0 black, 1 red, 2 dark blue, 3 purple, 4 dark green,
/// 5 dark grey, 6 medium blue, 7 light blue, 8 brown, 9 orange, 10 light grey, 11 pink,
/// 12 light green, 13 yellow, 14 aqua, 15 white); black for any other index.
t_RGBColor t_PaletteColor(int64_t index);
/// Returns the colour of red, green and blue, each held to 0 to 255.
inline t_RGBColor t_RGB(int64_t red, int64_t green, int64_t blue) {
  auto channel = [](int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  return t_RGBColor{255, channel(red), channel(green), channel(blue)};
}

/// Sets pixel (x, y) to `colour`.
void t_SetPixel(uint8_t window, int64_t x, int64_t y, t_RGBColor colour);
/// Returns the colour that the picture shows at pixel (x, y); Alpha 0 (all fields 0) outside
/// the drawing area or when the window cannot be used.
t_RGBColor t_GetPixel(uint8_t window, int64_t x, int64_t y);
/// Draws a line from (x1, y1) to (x2, y2), both ends included: one pixel in every column of a
/// line wider than high (in every row of one higher than wide), at the position rounded to the
/// nearest pixel, halves downward or to the right; the same pixels from either end.
void t_DrawLine(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2, t_RGBColor colour);
/// Draws the outline, one pixel wide, of the rectangle with the corners (x1, y1) and (x2, y2).
void t_DrawRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2, t_RGBColor colour);
/// Fills the rectangle with the corners (x1, y1) and (x2, y2).
void t_FillRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2, t_RGBColor colour);
/// Fills the disk of the pixels (x, y) with (x - cx)² + (y - cy)² ≤ radius² + radius (a circle of
/// radius + ½ around the centre's pixel); nothing for a negative radius, one pixel for 0.
void t_FillCircle(uint8_t window, int64_t cx, int64_t cy, int64_t radius, t_RGBColor colour);
/// Draws the outline of that disk: its pixels that have a neighbour to the left, right, above
/// or below outside it.
void t_DrawCircle(uint8_t window, int64_t cx, int64_t cy, int64_t radius, t_RGBColor colour);
/// Fills the area around (x, y) whose pixels hold the same stored value as (x, y) (reached
/// through left, right, upper and lower neighbours) with `colour`.
void t_FloodFill(uint8_t window, int64_t x, int64_t y, t_RGBColor colour);

/// Puts `image` with its top left pixel at (x, y). A pixel whose alpha (the word's top byte) is
/// 0 is left out, so an image can have holes; every other pixel is drawn in its red, green and
/// blue. An image whose `Pixels` are fewer than `Width` x `Height` is refused with a line.
void t_PutImage(uint8_t window, int64_t x, int64_t y, const t_Image& image);
/// Puts the part of `image` from its pixel (sx, sy), `width` x `height` pixels (held to the
/// image), with that part's top left pixel at (x, y).
void t_PutImagePart(uint8_t window, int64_t x, int64_t y, const t_Image& image, int64_t sx, int64_t sy, int64_t width,
                    int64_t height);
/// Returns the part of the window's picture from pixel (x, y), `width` x `height` pixels, as
/// t_WindowImage would show it; only the part inside the drawing area, so the image is smaller
/// (or empty) when the rectangle reaches beyond it. Works on hidden windows too.
t_Image t_GetImage(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height);
/// Writes the whole picture of graphic window 0 to 7, as t_GetImage reads it, into the PNG file
/// `path` (red, green and blue, 8 bits each). The file is written under a temporary name beside
/// it and takes the name only once it is complete. Returns true when written; otherwise one line
/// says why, and nothing is left under either name. The Datei menu's "Bild sichern …" does the
/// same for the active window.
bool t_SavePicture(uint8_t window, const std::string& path);

/// The graphic block of a window, for a program that writes its bytes itself, open between
/// t_OpenGraphicBlock and t_CloseGraphicBlock. Pixel (x, y) lives in the row that begins at
/// `Pixels` + y × `BytesPerRow`; rows follow each other without gaps:
///
/// | `BitDepth` | bytes per row | pixel x of a row |
/// |---|---|---|
/// | 1 | Width / 8 | bit 7 − x mod 8 of byte x / 8 (the leftmost pixel in the top bit); 1 white, 0 black |
/// | 4 | Width / 2 | nibble of byte x / 2, the high one for even x; a palette index |
/// | 8 | Width | byte x: a grey level |
/// | 16 | Width × 2 | bytes 2x and 2x + 1; the second is the grey shown, the first is not shown |
/// | 24 | Width × 3 | bytes 3x to 3x + 2: red, green, blue |
/// | 32 | Width × 4 | bytes 4x to 4x + 3: one not shown, then red, green, blue |
///
/// `Pixels` is null when the block could not be opened.
struct t_GraphicBlock {
  uint8_t* Pixels = nullptr;  ///< the first byte of the top row; null when not open
  int64_t BytesPerRow = 0;    ///< bytes from one row to the next
  int64_t BitDepth = 0;       ///< 1, 4, 8, 16, 24 or 32
  int64_t Width = 0;          ///< pixels per row
  int64_t Height = 0;         ///< rows
  uint8_t Window = 255;       ///< the window it belongs to
};
/// Opens the graphic block of graphic window 0 to 7 for writing on the calling thread. While it
/// is open the thread holds the runtime's lock: the screen is not redrawn and other threads'
/// operations wait, so write and close soon. Blocks may be opened several times; each open one
/// is closed once, on the same thread.
t_GraphicBlock t_OpenGraphicBlock(uint8_t window);
/// Closes a block opened by t_OpenGraphicBlock: its bytes reach the screen with the next refresh.
/// Sets `block.Pixels` to null.
void t_CloseGraphicBlock(t_GraphicBlock& block);

/// Opens a window's graphic block for the life of this object and closes it at the end.
class t_GraphicAccess {
 public:
  /// Opens the graphic block of `window` (see t_OpenGraphicBlock).
  explicit t_GraphicAccess(uint8_t window) : block_(t_OpenGraphicBlock(window)) {}
  /// Closes it.
  ~t_GraphicAccess() { t_CloseGraphicBlock(block_); }
  t_GraphicAccess(const t_GraphicAccess&) = delete;
  t_GraphicAccess& operator=(const t_GraphicAccess&) = delete;
  /// The open block (Pixels null when it could not be opened).
  const t_GraphicBlock& Block() const { return block_; }

 private:
  t_GraphicBlock block_;
};
