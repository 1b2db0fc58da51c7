// Border colour, text area, scrolling, inverted rectangles and reading the screen's text back.
#include "video/area.h"

#include <algorithm>

#include "platform/dispatch.h"
#include "platform/runtime_lock.h"
#include "platform/windows.h"
#include "text/glyphs.h"
#include "tools/convert.h"
#include "video/memory.h"

namespace {
// Columns and lines count from 1, and cells lie row by row at one byte each: in a grid 80 wide,
// cell (3, 2) is at offset 82.
uint8_t codeAt(const t_Window& w, int64_t k, int64_t l) {
  return t_Memory[static_cast<std::size_t>(w.TextMemoryStart + (l - 1) * w.TextWidth + (k - 1))];
}
// Same cell layout as codeAt, but in the colour plane.
uint8_t colourAt(const t_Window& w, int64_t k, int64_t l) {
  return t_Memory[static_cast<std::size_t>(t_ColorPlaneStart(w) + (l - 1) * w.TextWidth + (k - 1))];
}

// Copies cell (k, from) to (k, to) for the area's columns, without exchanging ink and paper again.
void copyLine(uint8_t window, int64_t from, int64_t to) {
  // Callers clear TextInverse first, because the stored colours go back through t_PrintSymbol.
  const t_Window& w = t_Windows[window];
  for (int64_t k = w.TextFirstColumn; k <= w.TextLastColumn; ++k)
    t_PrintSymbol(window, codeAt(w, k, from), colourAt(w, k, from), k, to);
}

// Prints spaces (code 32) in the current TextColor, over the text area's columns only.
void blankLine(uint8_t window, int64_t l) {
  const t_Window& w = t_Windows[window];
  for (int64_t k = w.TextFirstColumn; k <= w.TextLastColumn; ++k) t_PrintSymbol(window, 32, w.TextColor, k, l);
}

// Decides how scrolling works: whole rows can be moved as blocks, a narrower area has to be
// reprinted cell by cell.
bool fullWidth(const t_Window& w) { return w.TextFirstColumn == 1 && w.TextLastColumn == w.TextWidth; }

// Move arithmetic in 128 bits: the font's cell size is any 64-bit number t_WindowFont was given.
using Wide = __int128;

// t_MoveCells of only those bytes whose source and destination both lie in [first, end): a move
// worked out from a font whose cells do not fit the grid stays inside the window's own block.
void moveWithin(Wide source, Wide destination, Wide count, int64_t first, int64_t end) {
  // lo skips leading bytes that fall before first on either side, hi cuts the tail at end. With
  // the block [100, 200), source 90, destination 110 and count 50, lo is 10 and hi is 50, so 40
  // bytes go from 100 to 120.
  const Wide lo = std::max({Wide(0), first - source, first - destination});
  const Wide hi = std::min({count, end - source, end - destination});
  if (lo < hi) t_MoveCells(int64_t(source + lo), int64_t(destination + lo), int64_t(hi - lo));
}

// One past the last byte of the picture (Height rows), never past the graphic block.
int64_t pictureEnd(const t_Window& w) {
  // An unlisted depth keeps the stride at 0, so the range is empty and moveWithin moves nothing.
  int64_t stride = 0;
  switch (w.BitDepth) {
    case 1: stride = w.Width / 8; break;
    case 4: stride = w.Width / 2; break;
    case 8:
    case 16:
    case 24:
    case 32: stride = w.Width * (w.BitDepth / 8); break;
    default: break;
  }
  return std::min(w.MemoryStart + stride * w.Height, w.MemoryEnd + 1);
}

// Moves the lines of both text planes, within the grid's cells.
void movePlanes(const t_Window& w, Wide offset, Wide by, Wide count) {
  // Each plane is clamped to its own cells, so a move in one cannot spill into the other.
  const int64_t cells = w.TextWidth * w.TextHeight;
  for (const int64_t start : {t_ColorPlaneStart(w), w.TextMemoryStart})
    moveWithin(start + offset, start + offset + by, count, start, start + cells);
}
}  // namespace

void t_ColorBorder(uint8_t window, int64_t colour) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_ColorBorder", window)) return;
  // The second modulo brings negative colours into 0 to 15: -1 becomes 15.
  const t_RGBColor c = t_PaletteColor(((colour % 16) + 16) % 16);
  t_Windows[window].RGBColorBorder = c;
  NativeWindow* native = t_Windows[window].Window;
  if (!native) return;
  t_OnMainThread(
      [native, c] { platform::setWindowBackgroundColor(native, c.Red / 255.0, c.Green / 255.0, c.Blue / 255.0, 1.0); },
      true);
}

void t_FullArea(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_FullArea", window)) return;
  t_Window& w = t_Windows[window];
  w.TextFirstColumn = 1;
  w.TextLastColumn = w.TextWidth;
  w.TextFirstLine = 1;
  w.TextLastLine = w.TextHeight;
}

void t_ScrollUp(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckTextWindow("t_ScrollUp", window)) return;
  t_Window& w = t_Windows[window];
  if (w.ScrollLock) return;
  const int64_t FL = w.TextFirstLine, LL = w.TextLastLine, TW = w.TextWidth;
  if (fullWidth(w)) {
    movePlanes(w, Wide(TW) * FL, -TW, Wide(TW) * LL - Wide(TW) * FL);
    const Wide FW = w.Font.Width, FH = w.Font.Height, D = w.BitDepth, PW = w.Width;
    const Wide source = w.MemoryStart + (D * FH * FL * PW) / 8;
    const Wide destination = source - (D * FH * PW) / 8;
    // The move ends at the last text pixel of line LL's bottom pixel row, not at the end of that
    // row. If FL equals LL and the text fits the width, the count is not positive and nothing
    // moves.
    const Wide count = w.MemoryStart + ((FW * TW + (FH * LL - 1) * PW) * D) / 8 - source;
    moveWithin(source, destination, count, w.MemoryStart, pictureEnd(w));
  } else {
    const bool inverse = w.TextInverse;
    w.TextInverse = false;
    // Top to bottom, so that each line is read before it is overwritten.
    for (int64_t l = FL; l <= LL - 1; ++l) copyLine(window, l + 1, l);
    t_Windows[window].TextInverse = inverse;
  }
  // Comes after the move, which has already read line LL, and after TextInverse is restored, so
  // the blanks follow the window's own setting.
  blankLine(window, LL);
}

void t_ScrollDown(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckTextWindow("t_ScrollDown", window)) return;
  t_Window& w = t_Windows[window];
  if (w.ScrollLock) return;
  const int64_t FL = w.TextFirstLine, LL = w.TextLastLine, TW = w.TextWidth;
  if (fullWidth(w)) {
    // Lines FL to LL - 1 move down by one; line LL's old content is lost.
    movePlanes(w, Wide(TW) * (FL - 1), TW, Wide(LL - 1 - (FL - 1)) * TW);
    const Wide FW = w.Font.Width, FH = w.Font.Height, D = w.BitDepth, PW = w.Width;
    const Wide source = w.MemoryStart + (D * FH * (FL - 1) * PW) / 8;
    const Wide destination = source + (D * FH * PW) / 8;
    const Wide count = w.MemoryStart + ((FW * TW + (FH * (LL - 1) - 1) * PW) * D) / 8 - source;
    moveWithin(source, destination, count, w.MemoryStart, pictureEnd(w));
  } else {
    const bool inverse = w.TextInverse;
    w.TextInverse = false;
    // Bottom to top, the reverse of t_ScrollUp: going downwards would copy line FL into every line
    // below it.
    for (int64_t l = LL; l >= FL + 1; --l) copyLine(window, l - 1, l);
    t_Windows[window].TextInverse = inverse;
  }
  blankLine(window, FL);
}

void t_InvertRect(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  t_RuntimeGuard guard;
  if (!t_CheckTextWindow("t_InvertRect", window)) return;
  t_Window& w = t_Windows[window];
  // Corners are inclusive; a reversed or partly outside rectangle is ignored, not clipped.
  if (!(1 <= x1 && x1 <= x2 && x2 <= w.TextWidth && 1 <= y1 && y1 <= y2 && y2 <= w.TextHeight)) return;
  const bool inverse = w.TextInverse;
  w.TextInverse = true;
  for (int64_t l = y1; l <= y2; ++l)
    for (int64_t k = x1; k <= x2; ++k) {
      const t_Window& cur = t_Windows[window];
      t_PrintSymbol(window, codeAt(cur, k, l), colourAt(cur, k, l), k, l);
    }
  t_Windows[window].TextInverse = inverse;
}

std::string t_GetScreen(uint8_t window, const std::string& lineEnd) {
  t_RuntimeGuard guard;
  if (!t_CheckTextWindow("t_GetScreen", window)) return "";
  const t_Window& w = t_Windows[window];
  std::string text;
  // Room for the worst case, as a code from 0x80 on takes two bytes.
  text.reserve(static_cast<std::size_t>((w.TextWidth * 2 + static_cast<int64_t>(lineEnd.size())) * w.TextHeight));
  for (int64_t l = 1; l <= w.TextHeight; ++l) {
    for (int64_t k = 1; k <= w.TextWidth; ++k) {
      const uint8_t b = codeAt(w, k, l);
      // Code b is the scalar U+00b, in UTF-8.
      if (b < 0x80) {
        text.push_back(static_cast<char>(b));
      } else {
        // Code 0xE4, for example, becomes 0xC3 0xA4.
        text.push_back(static_cast<char>(0xC0 | (b >> 6)));
        text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
      }
    }
    text += lineEnd;
  }
  // With no line end, the rows come back joined and with their trailing spaces.
  if (lineEnd.empty()) return text;
  // Only byte 13 separates pieces, so rows lose their trailing spaces one by one only if lineEnd
  // begins with it. Empty pieces at the end are then dropped, down to one: rows "A" and "B" with
  // line end 13 give A, 13, B, without a final 13.
  std::vector<Bytes> pieces = splitbytes(stringtobytes(text), 13);
  for (Bytes& piece : pieces)
    while (!piece.empty() && piece.back() == 32) piece.pop_back();
  while (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  const Bytes joined = joinbytes(pieces, 13);
  return std::string(joined.begin(), joined.end());
}
