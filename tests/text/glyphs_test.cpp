// Glyph drawing: the blend at every depth against the formula, greys and nearest colours at 4 bits,
// the text-plane store, refused cells, fonts that cannot be drawn, redirection and the setters.
#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "text/glyphs.h"
#include "text_fixture.h"
#include "video/memory.h"

using namespace texttest;

namespace {
struct Rgb {
  unsigned r, g, b;
};
Rgb pal(unsigned i) { return {t_PaletteRed[i], t_PaletteGreen[i], t_PaletteBlue[i]}; }

uint8_t nearest(unsigned r, unsigned g, unsigned b) {
  if (r == g && g == b) {
    const unsigned s = 3 * r;
    return s < 192 ? 0 : s <= 383 ? 5 : s < 576 ? 10 : 15;
  }
  unsigned best = 65535;
  uint8_t index = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const int dr = int(t_PaletteRed[i]) - int(r), dg = int(t_PaletteGreen[i]) - int(g),
              db = int(t_PaletteBlue[i]) - int(b);
    const unsigned d = unsigned(dr * dr + dg * dg + db * db);
    if (d < best) {
      best = d;
      index = uint8_t(i);
    }
  }
  return index;
}

// The block after drawing one cell, worked out pixel by pixel from the stated rules.
// A pixel with a byte beyond limit (counted in the block) is not drawn.
std::vector<uint8_t> expectedAfter(std::vector<uint8_t> m, int64_t depth, int64_t width, int64_t px0, int64_t py0,
                                   const t_Font& f, uint8_t code, unsigned inkIndex, unsigned paperIndex,
                                   int64_t limit = INT64_MAX) {
  const Rgb ink = pal(inkIndex), paper = pal(paperIndex);
  const unsigned inkGrey = (ink.r + ink.g + ink.b) / 3, paperGrey = (paper.r + paper.g + paper.b) / 3;
  for (int64_t r = 0; r < f.Height; ++r) {
    for (int64_t k = 0; k < f.Width; ++k) {
      const int64_t i = code * f.Width * f.Height + r * f.Width + k;
      if (i >= int64_t(f.Data.size())) continue;
      const unsigned g = f.Data[std::size_t(i)];
      const unsigned R = blend(g, ink.r, paper.r), G = blend(g, ink.g, paper.g), B = blend(g, ink.b, paper.b);
      const int64_t px = px0 + k, py = py0 + r;
      const int64_t lastByte = py * (width * depth / 8) + ((px + 1) * depth - 1) / 8;
      if (lastByte > limit) continue;
      switch (depth) {
        case 1: {
          uint8_t& byte = m[std::size_t(py * (width / 8) + px / 8)];
          const uint8_t bit = uint8_t(0x80 >> (px % 8));
          byte = R + G + B >= 384 ? (byte | bit) : (byte & ~bit);
          break;
        }
        case 4: {
          uint8_t& byte = m[std::size_t(py * (width / 2) + px / 2)];
          const uint8_t n = nearest(R, G, B);
          byte = px % 2 ? uint8_t((byte & 0xF0) | n) : uint8_t((byte & 0x0F) | (n << 4));
          break;
        }
        case 8: m[std::size_t(py * width + px)] = uint8_t(blend(g, inkGrey, paperGrey)); break;
        case 16: m[std::size_t(py * 2 * width + 2 * px + 1)] = uint8_t(blend(g, inkGrey, paperGrey)); break;
        case 24: {
          const std::size_t a = std::size_t(py * 3 * width + 3 * px);
          m[a] = uint8_t(R), m[a + 1] = uint8_t(G), m[a + 2] = uint8_t(B);
          break;
        }
        case 32: {
          const std::size_t a = std::size_t(py * 4 * width + 4 * px);
          m[a + 1] = uint8_t(R), m[a + 2] = uint8_t(G), m[a + 3] = uint8_t(B);
          break;
        }
      }
    }
  }
  return m;
}

// A font whose glyph 0 holds every grey 0 to 255 once (16 x 16), the others made.
t_Font everyGreyFont() {
  t_Font f = makeFont(16, 16, 7);
  for (int i = 0; i < 256; ++i) f.Data[std::size_t(i)] = uint8_t(i);
  return f;
}

class DepthTest : public testing::TestWithParam<int64_t> {};
}  // namespace

// Every depth, several codes and colours, vector rows allowed and not: the whole block must equal
// the formula, including the bytes the glyph does not touch.
TEST_P(DepthTest, BlendMatchesFormulaOverWholeBlock) {
  const int64_t depth = GetParam();
  const t_Font font = makeFont(16, 16, 3);
  initWindow(0, depth, 64, 32, font);
  struct Case {
    uint8_t code, colour;
    int64_t x, y;
  };
  const Case cases[] = {{0, 0xF0, 1, 1}, {65, 0x0F, 2, 1},  {200, 0xC0, 4, 2}, {255, 0x1E, 3, 2},
                        {7, 0x97, 1, 2}, {128, 0x55, 4, 1}, {33, 0x3B, 2, 2}};
  for (bool vector : {true, false}) {
    t_GlyphVectorPath(vector);
    fillGraphicBlock(0, 0xA5);
    for (const Case& c : cases) {
      const std::vector<uint8_t> before = graphicBlock(0);
      t_PrintSymbol(0, c.code, c.colour, c.x, c.y);
      const std::vector<uint8_t> want =
          expectedAfter(before, depth, 64, (c.x - 1) * 16, (c.y - 1) * 16, font, c.code, c.colour >> 4, c.colour & 15);
      ASSERT_EQ(graphicBlock(0), want) << "depth " << depth << " code " << int(c.code) << " vector " << vector;
      EXPECT_EQ(charAt(0, c.x, c.y), c.code);
      EXPECT_EQ(colourAt(0, c.x, c.y), c.colour);
    }
  }
}

// The same cell drawn again and again (after the first times it is a copy of finished bytes)
// still gives the formula's block at every place and over every background; a font of the same
// size whose glyphs differ gives its own glyphs at once.
TEST_P(DepthTest, RepeatedCellsEqualTheFormula) {
  const int64_t depth = GetParam();
  t_Font font = makeFont(16, 16, 5);
  initWindow(0, depth, 64, 32, font);
  for (int round = 0; round < 2; ++round) {
    for (int time = 0; time < 4; ++time) {
      for (uint8_t colour : {uint8_t(0xC0), uint8_t(0x1E), uint8_t(0xC0)}) {
        const int64_t x = 1 + time % 4, y = 1 + (time / 2) % 2;
        fillGraphicBlock(0, uint8_t(0x11 * time));
        const std::vector<uint8_t> before = graphicBlock(0);
        t_PrintSymbol(0, 65, colour, x, y);
        ASSERT_EQ(graphicBlock(0),
                  expectedAfter(before, depth, 64, (x - 1) * 16, (y - 1) * 16, font, 65, colour >> 4, colour & 15))
            << "depth " << depth << " round " << round << " time " << time << " colour " << int(colour);
      }
    }
    // Other glyphs in a font of the same size, given to the window.
    for (auto& b : font.Data) b = uint8_t(255 - b);
    t_WindowFont(0, font);
  }
}

// g = 0 gives the paper exactly and g = 255 the ink exactly, for every pair of colours.
TEST_P(DepthTest, EveryGreyInEveryColourPair) {
  const int64_t depth = GetParam();
  const t_Font font = everyGreyFont();
  initWindow(0, depth, 32, 16, font);
  for (bool vector : {true, false}) {
    t_GlyphVectorPath(vector);
    for (int colour = 0; colour < 256; ++colour) {
      fillGraphicBlock(0, 0x5A);
      const std::vector<uint8_t> before = graphicBlock(0);
      t_PrintSymbol(0, 0, uint8_t(colour), 2, 1);
      ASSERT_EQ(graphicBlock(0), expectedAfter(before, depth, 32, 16, 0, font, 0, colour >> 4, colour & 15))
          << "depth " << depth << " colour " << colour << " vector " << vector;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, DepthTest, testing::Values(1, 4, 8, 16, 24, 32));

// The vector rows and the scalar loop give the same bytes for every grey and colour pair, also
// for cells wider than one vector and rows with a scalar tail.
TEST(Glyphs, VectorRowsEqualScalarLoop) {
  struct Shape {
    int64_t depth, fw, fh;
  };
  for (Shape shape : {Shape{24, 16, 8}, Shape{24, 16, 7}, Shape{24, 24, 8}, Shape{24, 48, 7}, Shape{32, 16, 8},
                      Shape{32, 16, 7}, Shape{32, 24, 7}, Shape{32, 48, 8}}) {
    const int64_t fw = shape.fw, fh = shape.fh;
    t_Font font = makeFont(fw, fh, uint32_t(fw));
    for (int i = 0; i < 256 && i < fw * fh; ++i) font.Data[std::size_t(i)] = uint8_t(i);
    // Glyph 254 has rows of paper only.
    for (int64_t i = 254 * fw * fh; i < 254 * fw * fh + 4 * fw; ++i) font.Data[std::size_t(i)] = 0;
    initWindow(1, shape.depth, fw * 4, 32, font);
    for (int colour = 0; colour < 256; colour += 3) {
      std::vector<uint8_t> results[2];
      for (int v = 0; v < 2; ++v) {
        t_GlyphVectorPath(v == 1);
        fillGraphicBlock(1, 0x33);
        for (uint8_t code : {uint8_t(0), uint8_t(77), uint8_t(254)}) t_PrintSymbol(1, code, uint8_t(colour), 3, 2);
        results[v] = graphicBlock(1);
      }
      ASSERT_EQ(results[0], results[1]) << "depth " << shape.depth << " cell " << fw << " x " << fh << " colour "
                                        << colour;
    }
  }
}

// Every path against the formula at every depth: cells of widths that are and are not multiples
// of 8 and 16 (so that at 1 and 4 bits cells begin inside a byte), odd heights, cells that reach
// past the end of their block, and glyphs of which the font's data holds only a part. Around the
// cells the block and the bytes after it keep what they held.
TEST(Glyphs, EveryPathEqualsTheFormula) {
  struct Shape {
    int64_t fw, fh;
  };
  const Shape shapes[] = {{16, 32}, {16, 7}, {32, 5}, {48, 3}, {12, 9}, {8, 8}, {5, 3}, {24, 4}, {20, 6}, {3, 2}};
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    for (const Shape shape : shapes) {
      const int64_t fw = shape.fw, fh = shape.fh;
      // At least three cells by two (initialisation may make a small window larger).
      const int64_t width = (fw * 3 + 7) / 8 * 8 + 8, height = fh * 2;
      t_Font font = makeFont(fw, fh, uint32_t(fw * 31 + fh));
      // Glyph 254 ends after a row and a half; 255 is past the data.
      font.Data.resize(std::size_t(254 * fw * fh + fw + fw / 2));
      initWindow(1, depth, width, height, font);
      const t_Window w = record(1);
      ASSERT_GE(w.Width, 3 * fw);
      ASSERT_GE(w.Height, 2 * fh);
      const int64_t blockSize = w.MemoryEnd - w.MemoryStart + 1;
      // The block whole, and cut short inside a pixel of the second cell of a pixel row in the
      // second row of cells: the end at the pixel's first byte.
      const int64_t stride = w.Width * depth / 8;
      for (int64_t end : {blockSize - 1, (fh + fh / 2) * stride + (fw + fw / 2) * depth / 8}) {
        edit(1, [&](t_Window& r) { r.MemoryEnd = w.MemoryStart + end; });
        for (bool vector : {true, false}) {
          t_GlyphVectorPath(vector);
          for (int colour = 0; colour < 256; colour += 37) {
            for (uint8_t code : {uint8_t(65), uint8_t(254), uint8_t(255), uint8_t(7)}) {
              for (int64_t cell = 0; cell < 6; ++cell) {
                const int64_t x = 1 + cell % 3, y = 1 + cell / 3;
                // The rows of the cells and one more, with the bytes after them.
                const std::ptrdiff_t region = std::ptrdiff_t(std::min(blockSize, (2 * fh + 1) * stride + 64));
                const auto from = t_Memory.begin() + w.MemoryStart;
                std::vector<uint8_t> before, after;
                {
                  t_RuntimeGuard guard;
                  std::fill(from, from + region, uint8_t(0x5A ^ cell ^ colour));
                  before.assign(from, from + region);
                }
                t_PrintSymbol(1, code, uint8_t(colour), x, y);
                {
                  t_RuntimeGuard guard;
                  after.assign(from, from + region);
                }
                ASSERT_EQ(after, expectedAfter(before, depth, w.Width, (x - 1) * fw, (y - 1) * fh, font, code,
                                               colour >> 4, colour & 15, end))
                    << "depth " << depth << " cell " << fw << " x " << fh << " at " << x << "," << y << " code "
                    << int(code) << " colour " << colour << " vector " << vector << " block end " << end;
              }
            }
          }
        }
      }
      edit(1, [&](t_Window& r) { r.MemoryEnd = w.MemoryEnd; });
    }
  }
  t_GlyphVectorPath(true);
}

// Pieces of two rows that are all ink, all paper, or one of each take shortcuts in the vector
// cells; they must give the bytes of the formula like every other piece, odd last rows included.
TEST(Glyphs, SolidInkAndPaperPiecesEqualTheFormula) {
  struct Shape {
    int64_t depth, fw, fh;
  };
  for (Shape shape : {Shape{24, 16, 9}, Shape{24, 32, 8}, Shape{32, 16, 9}, Shape{32, 32, 8}}) {
    const int64_t fw = shape.fw, fh = shape.fh;
    t_Font font = makeFont(fw, fh, 11);
    // Glyph 65, row pairs: ink and ink, paper and paper, ink over paper, paper over ink,
    // 254 and ink (one grey short of solid); an odd last row of ink.
    const uint8_t rows[9] = {255, 255, 0, 0, 255, 0, 0, 255, 255};
    for (int64_t r = 0; r < fh; ++r)
      for (int64_t k = 0; k < fw; ++k) {
        uint8_t g = rows[r];
        if (r == 6 && k == fw - 1) g = 254;
        font.Data[std::size_t(65 * fw * fh + r * fw + k)] = g;
      }
    initWindow(3, shape.depth, fw * 3, fh * 2, font);
    for (int colour = 0; colour < 256; ++colour) {
      for (bool vector : {true, false}) {
        t_GlyphVectorPath(vector);
        fillGraphicBlock(3, 0x6C);
        const std::vector<uint8_t> before = graphicBlock(3);
        t_PrintSymbol(3, 65, uint8_t(colour), 2, 2);
        ASSERT_EQ(graphicBlock(3),
                  expectedAfter(before, shape.depth, fw * 3, fw, fh, font, 65, colour >> 4, colour & 15))
            << "depth " << shape.depth << " cell " << fw << " x " << fh << " colour " << colour << " vector " << vector;
      }
    }
  }
  t_GlyphVectorPath(true);
}

// The real font through both paths, every printable code in a few colours.
TEST(Glyphs, VectorRowsEqualScalarLoopWithTheRealFont) {
  const t_Font font = realFont();
  ASSERT_EQ(font.Format, 2);
  for (int64_t depth : {24, 32}) {
    initWindow(2, depth, 1280, 64, font);
    for (int colour : {0xC0, 0x0F, 0x5A, 0x1E}) {
      std::vector<uint8_t> results[2];
      for (int v = 0; v < 2; ++v) {
        t_GlyphVectorPath(v == 1);
        fillGraphicBlock(2, 0x77);
        for (int code = 0; code < 256; ++code)
          t_PrintSymbol(2, uint8_t(code), uint8_t(colour), code % 80 + 1, code / 128 + 1);
        results[v] = graphicBlock(2);
      }
      ASSERT_EQ(results[0], results[1]) << "depth " << depth << " colour " << colour;
    }
  }
}

TEST(Glyphs, FourBitGreyThresholds) {
  t_Font font = makeFont(16, 16, 1);
  const uint8_t greys[] = {63, 64, 127, 128, 191, 192, 0, 255};
  const uint8_t want[] = {0, 5, 5, 10, 10, 15, 0, 15};
  for (int i = 0; i < 8; ++i) font.Data[std::size_t(i * 2)] = font.Data[std::size_t(i * 2 + 1)] = greys[i];
  initWindow(0, 4, 64, 32, font);
  t_PrintSymbol(0, 0, 0xF0, 1, 1);  // ink white, paper black: the blend is g itself
  const std::vector<uint8_t> m = graphicBlock(0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m[std::size_t(i)], uint8_t(want[i] * 17)) << "grey " << int(greys[i]);
}

TEST(Glyphs, FourBitNearestColour) {
  t_Font font = makeFont(16, 16, 1);
  // Red over black: 255 is red itself, 128 is nearest to brown, 40 nearest to black.
  const uint8_t greys[] = {255, 255, 128, 128, 40, 40};
  for (int i = 0; i < 6; ++i) font.Data[std::size_t(i)] = greys[i];
  initWindow(0, 4, 64, 32, font);
  t_PrintSymbol(0, 0, 0x10, 1, 1);
  const std::vector<uint8_t> m = graphicBlock(0);
  EXPECT_EQ(m[0], 0x11);
  EXPECT_EQ(m[1], 0x88);
  EXPECT_EQ(m[2], 0x00);
  // The nibble of the neighbouring cell keeps its value: cell 2 starts at pixel 16, byte 8.
  fillGraphicBlock(0, 0xAB);
  t_PrintSymbol(0, 0, 0x10, 1, 1);
  EXPECT_EQ(graphicBlock(0)[8], 0xAB);
}

TEST(Glyphs, OneBitSetsExactlyBrightBlends) {
  const t_Font font = everyGreyFont();
  initWindow(0, 1, 64, 32, font);
  fillGraphicBlock(0, 0);
  t_PrintSymbol(0, 0, 0xF0, 1, 1);
  const std::vector<uint8_t> m = graphicBlock(0);
  for (int g = 0; g < 256; ++g) {
    const int row = g / 16, col = g % 16;
    const bool set = (m[std::size_t(row * 8 + col / 8)] >> (7 - col % 8)) & 1;
    EXPECT_EQ(set, 3 * g >= 384) << g;
  }
}

TEST(Glyphs, InverseExchangesInkAndPaperAndStoresIt) {
  const t_Font font = makeFont(16, 16, 5);
  initWindow(0, 24, 64, 32, font);
  t_Inverse(0);
  fillGraphicBlock(0, 0);
  const std::vector<uint8_t> before = graphicBlock(0);
  t_PrintSymbol(0, 9, 0xC0, 1, 1);
  EXPECT_EQ(graphicBlock(0), expectedAfter(before, 24, 64, 0, 0, font, 9, 0, 12));
  EXPECT_EQ(colourAt(0, 1, 1), 0x0C);
}

TEST(Glyphs, CellsOutsideTheWindowAreRefused) {
  initScreen(0);
  test::OutputCapture out;
  fillGraphicBlock(0, 7);
  t_PrintSymbol(0, 65, 0xC0, 80, 25);
  EXPECT_EQ(charAt(0, 80, 25), 65);
  const std::vector<uint8_t> drawn = graphicBlock(0);
  struct Bad {
    int64_t x, y;
  };
  for (Bad b : {Bad{81, 25}, Bad{0, 1}, Bad{1, 0}, Bad{1, 26}, Bad{-5, 3}, Bad{INT64_MAX, 1}, Bad{1, INT64_MAX}}) {
    out.clear();
    t_PrintSymbol(0, 66, 0xC0, b.x, b.y);
    EXPECT_EQ(out.lines(), std::vector<std::string>{"t_PrintSymbol: Window #0 illegal coordinates (x = " +
                                                    std::to_string(b.x) + ", y = " + std::to_string(b.y) + ")."});
  }
  EXPECT_EQ(graphicBlock(0), drawn);
  EXPECT_EQ(charAt(0, 80, 25), 65);
}

TEST(Glyphs, CodeOutsideFontRangeDrawsNothingButIsStored) {
  const t_Font font = makeFont(16, 16, 2, 32, 126);
  initWindow(0, 24, 64, 32, font);
  fillGraphicBlock(0, 0x11);
  const std::vector<uint8_t> before = graphicBlock(0);
  t_PrintSymbol(0, 10, 0x3A, 2, 2);
  t_PrintSymbol(0, 127, 0x3A, 3, 2);
  EXPECT_EQ(graphicBlock(0), before);
  EXPECT_EQ(charAt(0, 2, 2), 10);
  EXPECT_EQ(colourAt(0, 2, 2), 0x3A);
  EXPECT_EQ(charAt(0, 3, 2), 127);
  t_PrintSymbol(0, 32, 0x3A, 1, 1);
  EXPECT_NE(graphicBlock(0), before);
}

// Data that ends inside a glyph: the pixels it holds are drawn, nothing beyond is read.
TEST(Glyphs, ShortFontDataDrawsOnlyWhatItHolds) {
  t_Font font = makeFont(16, 16, 4);
  font.Data.resize(65 * 256 + 100);  // glyph 65 has 100 of its 256 bytes
  initWindow(0, 24, 64, 32, font);
  fillGraphicBlock(0, 0x44);
  const std::vector<uint8_t> before = graphicBlock(0);
  t_PrintSymbol(0, 65, 0xF0, 1, 1);
  t_PrintSymbol(0, 200, 0xF0, 2, 1);  // wholly beyond Data
  EXPECT_EQ(graphicBlock(0), expectedAfter(before, 24, 64, 0, 0, font, 65, 15, 0));
  EXPECT_EQ(charAt(0, 2, 1), 200);
  // Row 6 of glyph 65 stops after 4 pixels.
  const std::vector<uint8_t> m = graphicBlock(0);
  EXPECT_EQ(m[std::size_t(6 * 192 + 3 * 4)], 0x44);
}

TEST(Glyphs, UndrawableFontFormats) {
  test::OutputCapture out;
  t_Font font = makeFont(16, 16, 4);
  initWindow(0, 24, 64, 32, font);
  fillGraphicBlock(0, 0x21);
  const std::vector<uint8_t> before = graphicBlock(0);
  struct Case {
    int64_t format;
    const char* line;
  };
  const Case cases[] = {{0, "t_PrintSymbol: Font format must be uncompressed grey for text-printing."},
                        {100, "t_PrintSymbol: Font format must be uncompressed grey for text-printing."},
                        {102, "t_PrintSymbol: Font format must be uncompressed grey for text-printing."},
                        {1, "t_PrintSymbol: Illegal font format."},
                        {3, "t_PrintSymbol: Illegal font format."},
                        {101, "t_PrintSymbol: Illegal font format."}};
  for (const Case& c : cases) {
    font.Format = c.format;
    t_WindowFont(0, font);
    out.clear();
    t_PrintSymbol(0, uint8_t(40 + c.format % 50), 0x12, 1, 1);
    t_PrintSymbol(0, 41, 0x12, 2, 1);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{c.line, c.line})) << c.format;
    EXPECT_EQ(charAt(0, 2, 1), 41);
    EXPECT_EQ(colourAt(0, 2, 1), 0x12);
  }
  EXPECT_EQ(graphicBlock(0), before);
}

TEST(Glyphs, UnsupportedDepthDrawsNothingButStores) {
  const t_Font font = makeFont(16, 16, 4);
  initWindow(0, 8, 64, 32, font);
  fillGraphicBlock(0, 0x66);
  const std::vector<uint8_t> before = graphicBlock(0);
  for (int64_t depth : {2, 3, 7, 12, 31}) {
    edit(0, [&](t_Window& w) { w.BitDepth = depth; });
    t_PrintSymbol(0, 50, 0xF1, 1, 1);
    EXPECT_EQ(graphicBlock(0), before) << depth;
    EXPECT_EQ(charAt(0, 1, 1), 50);
  }
}

TEST(Glyphs, RedirectedOutputWritesTheCharacter) {
  const t_Font font = makeFont(16, 16, 4);
  initWindow(0, 24, 64, 32, font);
  fillGraphicBlock(0, 0x66);
  const std::vector<uint8_t> before = graphicBlock(0);
  const uint8_t charBefore = charAt(0, 1, 1);
  test::OutputCapture out;
  t_RedirectOutput(0, 2);
  t_PrintSymbol(0, 'H', 0xF0, 1, 1);
  t_PrintSymbol(0, 0xE4, 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "H\xC3\xA4");
  for (int64_t mode : {0, 3, -1, 99}) {
    t_RedirectOutput(0, mode);
    t_PrintSymbol(0, 'X', 0xF0, 1, 1);
  }
  EXPECT_EQ(out.text(), "H\xC3\xA4");
  EXPECT_EQ(graphicBlock(0), before);
  EXPECT_EQ(charAt(0, 1, 1), charBefore);
}

TEST(Glyphs, UninitialisedWindowFollowsItsRedirection) {
  const t_Font font = makeFont(16, 16, 4);
  initWindow(0, 24, 64, 32, font);
  test::OutputCapture out;
  t_PrintSymbol(3, 'A', 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "t_PrintSymbol: Window #3 not initialized.\n");
  out.clear();
  edit(3, [](t_Window& w) { w.TextRedirectOutput = 2; });
  t_PrintSymbol(3, 'A', 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "A");
  out.clear();
  edit(3, [](t_Window& w) { w.TextRedirectOutput = 5; });
  t_PrintSymbol(3, 'A', 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "");
  t_PrintSymbol(8, 'A', 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "t_PrintSymbol: Window is not a graphic window.\n");
}

// A window initialised without a font has no text plane; one whose font lost its data is not usable.
TEST(Glyphs, WindowWithoutTextPlaneOrFontData) {
  initWindow(2, 24, 64, 32, t_Font{});
  test::OutputCapture out;
  t_PrintSymbol(2, 'A', 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "t_PrintSymbol: Window #2 not initialized.\n");
  initWindow(0, 24, 64, 32, makeFont(16, 16, 1));
  t_WindowFont(0, t_Font{});
  out.clear();
  t_PrintSymbol(0, 'A', 0xF0, 1, 1);
  EXPECT_EQ(out.text(), "t_PrintSymbol: Window #0 not initialized.\n");
}

TEST(Glyphs, BeforeTheMemoryExistsNoRecordIsRead) {
  ASSERT_FALSE(t_MemoryReady.load());
  test::OutputCapture out;
  t_PrintSymbol(0, 'A', 0xC0, 1, 1);
  t_PrintSymbol(7, 'A', 0xC0, 1, 1);
  t_Normal(1);
  t_WindowFont(2, t_Font{});
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "t_PrintSymbol: Window #0 not initialized.", "t_PrintSymbol: Window #7 not initialized.",
                             "t_Normal: Window #1 not initialized.", "t_WindowFont: Window #2 not initialized."}));
  EXPECT_TRUE(t_Windows.empty());
}

TEST(Glyphs, WindowFontKeepsTheGrid) {
  initScreen(0);
  const t_Window before = record(0);
  test::OutputCapture out;
  t_WindowFont(8, makeFont(8, 8));
  t_WindowFont(4, makeFont(8, 8));
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_WindowFont: Window is not a graphic window.",
                                                   "t_WindowFont: Window #4 not initialized."}));
  const t_Font regular = realFont("MenloRegular 16x32.font");
  t_WindowFont(0, regular);
  const t_Window after = record(0);
  EXPECT_EQ(after.Font.Data, regular.Data);
  EXPECT_EQ(after.TextWidth, before.TextWidth);
  EXPECT_EQ(after.TextHeight, before.TextHeight);
  EXPECT_EQ(after.TextMemoryStart, before.TextMemoryStart);
  // A font with smaller cells positions by its own size; cells beyond the plane are not stored.
  t_WindowFont(0, makeFont(8, 16, 9));
  out.clear();
  t_PrintSymbol(0, 'Z', 0xC0, 160, 50);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(record(0).TextMemoryEnd, before.TextMemoryEnd);
}

TEST(Glyphs, DisplayStateSetters) {
  initScreen(0);
  test::OutputCapture out;
  EXPECT_FALSE(record(0).TextInverse);
  t_Reverse(0);
  EXPECT_TRUE(record(0).TextInverse);
  t_Reverse(0);
  EXPECT_FALSE(record(0).TextInverse);
  t_Inverse(0);
  t_Inverse(0);
  EXPECT_TRUE(record(0).TextInverse);
  t_Normal(0);
  EXPECT_FALSE(record(0).TextInverse);
  for (int64_t mode : {0, 1, 4, 99, 12345, -7}) {
    t_DisplayMode(0, mode);
    EXPECT_EQ(record(0).TextDisplayMode, mode);
  }
  t_RedirectOutput(0, 42);
  EXPECT_EQ(record(0).TextRedirectOutput, 42);
  EXPECT_TRUE(out.lines().empty());
}

// A window without a text plane still takes the display state.
TEST(Glyphs, SettersNeedNoTextPlane) {
  initWindow(1, 8, 64, 32, t_Font{});
  test::OutputCapture out;
  t_Inverse(1);
  t_DisplayMode(1, 3);
  EXPECT_TRUE(record(1).TextInverse);
  EXPECT_EQ(record(1).TextDisplayMode, 3);
  EXPECT_TRUE(out.lines().empty());
}
