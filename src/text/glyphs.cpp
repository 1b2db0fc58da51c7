// Glyph drawing into video memory: t_PrintSymbol, which finds the cell, draws it whole or pixel
// by pixel, and notes it in the change tracking.
// A glyph byte g blends ink over paper per channel; every depth gets exactly the bytes of that
// formula, whichever path draws them. A cell wholly inside its block, its glyph wholly in the
// font, goes one of two ways: on x86 with AVX2 and a width of a multiple of 16, hand-written
// kernels two glyph rows at a time; otherwise the formula's loops, left to the compiler to
// vectorise. A cell reaching past its block or its font's data is drawn pixel by pixel.
#include "text/glyphs.h"

#include <string>

#include "platform/runtime_lock.h"
#include "text/glyph_formula.h"
#include "tools/log.h"
#include "video/memory.h"
#include "video/tracking.h"

using glyph::WholeCell;

namespace {
enum class Drawn { Nothing, Whole, Part };

// Draws the glyph of code at cell (x, y), which the caller has found inside the window: so the
// font's cell is no wider and no higher than the window.
Drawn drawGlyph(const t_Window& w, const t_Font& font, uint8_t code, unsigned ink, unsigned paper, int64_t x,
                int64_t y) {
  const int64_t depth = w.BitDepth, fw = font.Width, fh = font.Height;
  // Bits 1, 4, 8, 16, 24 and 32: the depths that draw.
  if (depth < 1 || depth > 32 || !((0x101010112ull >> depth) & 1) || fw <= 0 || fh <= 0) return Drawn::Nothing;
  const int64_t size = int64_t(t_Memory.size()), fontSize = int64_t(font.Data.size());
  const int64_t low = w.MemoryStart < 0 ? 0 : w.MemoryStart, high = w.MemoryEnd < size ? w.MemoryEnd : size - 1;
  if (low > high) return Drawn::Nothing;
  const int64_t px0 = (x - 1) * fw, py0 = (y - 1) * fh;
  // A record of the sizes that initialisation gives: every product below fits in 64 bits.
  constexpr uint64_t kSide = uint64_t(1) << 24;
  if (uint64_t(w.Width) <= kSide && uint64_t(w.Height) <= kSide && w.MemoryStart == low) {
    const int64_t stride = (w.Width * depth) >> 3, glyphStart = code * fw * fh;
    const int64_t rowFirst = w.MemoryStart + py0 * stride;
    const int64_t first = rowFirst + ((px0 * depth) >> 3);
    const int64_t last = rowFirst + (fh - 1) * stride + (((px0 + fw) * depth - 1) >> 3);
    if (last <= high && glyphStart + fw * fh <= fontSize) {
      const WholeCell c{t_Memory.data() + first, font.Data.data() + glyphStart, fw, fh, stride, px0, ink, paper};
      glyph::drawWholeCell(depth, c);
      return Drawn::Whole;
    }
  }
  // Anything else pixel by pixel, the products in 128 bits: the record's fields may hold anything
  // a program wrote there.
  const __int128 stride = (__int128(w.Width) * depth) >> 3, glyphStart = __int128(code) * fw * fh;
  if (glyphStart >= fontSize) return Drawn::Nothing;
  // No byte of such a cell lies in the memory.
  if (stride > INT64_MAX / 2 || fw > INT64_MAX / 64) return Drawn::Nothing;
  glyph::drawPartialCell(depth, w.MemoryStart, int64_t(stride), low, high, px0, py0, fw, fh,
                         font.Data.data() + int64_t(glyphStart), int64_t(fontSize - glyphStart), ink, paper);
  return Drawn::Part;
}

// a × b > limit, exactly, for a of at least 1: a product beyond 64 bits has b's sign.
bool productAbove(int64_t a, int64_t b, int64_t limit) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return b > 0;
  return product > limit;
}

[[gnu::cold, gnu::noinline]] void notInitialized(const char* name, uint8_t window) {
  t_WriteLine(std::string(name) + ": Window #" + std::to_string(window) + " not initialized.");
}

[[gnu::cold, gnu::noinline]] void illegalCoordinates(uint8_t window, int64_t x, int64_t y) {
  t_WriteLine("t_PrintSymbol: Window #" + std::to_string(window) + " illegal coordinates (x = " + std::to_string(x) +
              ", y = " + std::to_string(y) + ").");
}

[[gnu::cold, gnu::noinline]] void undrawableFormat(int64_t format) {
  if (format == 0 || format == 100 || format == 102)
    t_WriteLine("t_PrintSymbol: Font format must be uncompressed grey for text-printing.");
  else
    t_WriteLine("t_PrintSymbol: Illegal font format.");
}

// Code 0 to 255 as its Unicode scalar in UTF-8, on standard output.
[[gnu::cold, gnu::noinline]] void writeCharacter(uint8_t code) {
  if (code < 0x80)
    t_WriteText(std::string(1, char(code)));
  else
    t_WriteText(std::string{char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))});
}
}  // namespace

void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t colour, int64_t x, int64_t y) {
  if (window >= t_GraphicWindowCount) {
    t_WriteLine("t_PrintSymbol: Window is not a graphic window.");
    return;
  }
  // Before the records exist there is nothing to consult.
  if (!t_MemoryReady.load()) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (t_Windows.size() < t_GraphicWindowCount) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  t_Window& w = t_Windows[window];
  if (!w.Initialized || w.TextMemoryStart < 0) {
    if (w.TextRedirectOutput == 2)
      writeCharacter(code);
    else if (w.TextRedirectOutput == 1)
      notInitialized("t_PrintSymbol", window);
    return;
  }
  if (w.TextRedirectOutput == 2) {
    writeCharacter(code);
    return;
  }
  if (w.TextRedirectOutput != 1) return;
  const t_Font& font = w.Font;
  if (font.Data.empty()) {
    notInitialized("t_PrintSymbol", window);
    return;
  }
  const uint8_t stored = t_StoredColour(w, colour);
  const unsigned ink = stored >> 4, paper = stored & 15;
  const int64_t fw = font.Width, fh = font.Height;
  if (x < 1 || y < 1 || productAbove(x, fw, w.Width) || productAbove(y, fh, w.Height)) {
    illegalCoordinates(window, x, y);
    return;
  }

  // The cell's code and colour; a cell beyond the grid (a font with other cells) is not stored.
  uint8_t* codeByte = nullptr;
  uint8_t* colourByte = nullptr;
  if (x <= w.TextWidth && y <= w.TextHeight) {
    const int64_t span = w.TextMemoryEnd - w.TextMemoryStart + 1;
    const int64_t offset = (y - 1) * w.TextWidth + (x - 1);
    if (w.TextWidth > 0 && offset >= 0 && offset < span / 2 &&
        w.TextMemoryStart + span / 2 + offset < int64_t(t_Memory.size())) {
      codeByte = &t_Memory[std::size_t(w.TextMemoryStart + offset)];
      colourByte = &t_Memory[std::size_t(w.TextMemoryStart + span / 2 + offset)];
    }
  }
  const unsigned long long now = t_CellRecordStamp();
  t_DrawnCell* drawn = codeByte ? t_RecordOfCell(window, w, x, y, now) : nullptr;

  bool whole = false;
  if (code >= font.Start && code <= font.End) {
    if (font.Format != 2) {
      undrawableFormat(font.Format);
    } else {
      if (drawn && t_DrawnAs(*drawn, now, code, stored)) return;
      const Drawn d = drawGlyph(w, font, code, ink, paper, x, y);
      whole = d == Drawn::Whole;
      // In an entry of the other kind the refresh compares everything anyway.
      if (d != Drawn::Nothing && now != 0) t_NoteCellDrawn(window, w, x, y, whole);
    }
  }
  if (drawn) {
    if (whole)
      *drawn = {uint32_t(now), code, stored, drawn->drawnSincePicture};
    else
      drawn->stamp = 0;
  }
  if (codeByte) {
    *codeByte = code;
    *colourByte = stored;
  }
}
