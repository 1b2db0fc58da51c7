// Cells drawn again as they stand: t_PrintSymbol leaves out a cell whose bytes it wrote itself and
// that nothing else can have written since. What the memory holds must be exactly what drawing
// every cell gives, whatever happened between: the program's own writes, other colours and
// fonts, scrolls, overlapping or odd layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime_lock.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "text_fixture.h"
#include "video/lowres.h"
#include "video/memory.h"

using namespace texttest;

namespace {
constexpr uint8_t kWin = 2;

// Whether t_PrintSymbol(kWin, code, colour, x, y) may be left out now, asked as a plot asks.
bool asDrawn(uint8_t code, uint8_t colour, int64_t x, int64_t y, uint8_t window = kWin) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  return t_SymbolAsDrawn(window, t_Windows[window], code, colour, x, y);
}

// Both blocks of the window, its pixels and its text planes.
std::vector<uint8_t> blocks(uint8_t window = kWin) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  std::vector<uint8_t> v(t_Memory.begin() + w.MemoryStart, t_Memory.begin() + w.MemoryEnd + 1);
  v.insert(v.end(), t_Memory.begin() + w.TextMemoryStart, t_Memory.begin() + w.TextMemoryEnd + 1);
  return v;
}

void putBlocks(const std::vector<uint8_t>& v, uint8_t window = kWin) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  const std::size_t pixels = std::size_t(w.MemoryEnd - w.MemoryStart + 1);
  std::copy(v.begin(), v.begin() + std::ptrdiff_t(pixels), t_Memory.begin() + w.MemoryStart);
  std::copy(v.begin() + std::ptrdiff_t(pixels), v.end(), t_Memory.begin() + w.TextMemoryStart);
}

class RedrawTest : public ::testing::Test {
 protected:
  void SetUp() override { t_GlyphRedrawSkip(true); }
  void TearDown() override { t_GlyphRedrawSkip(true); }
};

// What each step of a program does between two drawings of cell (2, 1) in the same glyph and
// colours, and whether the second may be left out.
struct Between {
  const char* name;
  std::function<void()> step;
  bool leftOut;
};

TEST_F(RedrawTest, ACellIsLeftOutOnlyWhileNothingElseCanHaveWrittenIt) {
  const t_Font font = makeFont(16, 16, 3), other = makeFont(16, 16, 4);
  const std::vector<Between> cases = {
      {"nothing", [] {}, true},
      {"another cell drawn", [] { t_PrintSymbol(kWin, 'B', 0x1E, 3, 1); }, true},
      {"a plot in another cell", [] { t_Plot(kWin, 5, 4); }, true},
      {"the colour set", [] { t_Color(kWin, 9); }, true},
      {"a character printed elsewhere",
       [] {
         t_Vtab(kWin, 3);
         t_Htab(kWin, 1);
         t_Print(kWin, std::string("xy"));
       },
       true},
      {"the same cell in other colours", [] { t_PrintSymbol(kWin, 'A', 0x2E, 2, 1); }, false},
      {"the same cell with another code", [] { t_PrintSymbol(kWin, 'C', 0x1E, 2, 1); }, false},
      {"a code outside the font stored there",
       [] {
         edit(kWin, [](t_Window& w) { w.Font.End = 'Z'; });
         t_PrintSymbol(kWin, 'z', 0x1E, 2, 1);
         edit(kWin, [](t_Window& w) { w.Font.End = 255; });
       },
       false},
      {"a program's own write of the memory",
       [] {
         t_RuntimeGuard guard;
         t_Memory[std::size_t(t_Windows[kWin].MemoryStart + 3 * 16 + 5)] ^= 0xFF;
       },
       false},
      {"another font", [&] { t_WindowFont(kWin, other); }, false},
      {"the inverse flag",
       [] {
         t_Inverse(kWin);
         t_Normal(kWin);
       },
       false},
      {"a scroll by printing past the last line",
       [] {
         t_Vtab(kWin, 4);
         t_Print(kWin, std::string("\r"));
       },
       false},
      {"t_MoveMemory", [] { t_MoveMemory(0, 1, 1); }, false},
      {"the redraw hook turned off and on",
       [] {
         t_GlyphRedrawSkip(false);
         t_GlyphRedrawSkip(true);
       },
       false},
  };
  for (const Between& c : cases) {
    SCOPED_TRACE(c.name);
    initWindow(kWin, 24, 160, 64, font);
    t_PrintSymbol(kWin, 'A', 0x1E, 2, 1);
    ASSERT_TRUE(asDrawn('A', 0x1E, 2, 1));
    c.step();
    EXPECT_EQ(asDrawn('A', 0x1E, 2, 1), c.leftOut);
    // Drawing it again, left out or not, gives what drawing it from scratch gives.
    t_PrintSymbol(kWin, 'A', 0x1E, 2, 1);
    const std::vector<uint8_t> kept = blocks();
    t_GlyphRedrawSkip(false);
    t_PrintSymbol(kWin, 'A', 0x1E, 2, 1);
    t_GlyphRedrawSkip(true);
    EXPECT_EQ(blocks(), kept);
    t_PrintSymbol(kWin, 'A', 0x1E, 2, 1);
    EXPECT_TRUE(asDrawn('A', 0x1E, 2, 1));
  }
}

// Layouts in which drawing one cell can change another cell's bytes keep no records.
TEST_F(RedrawTest, LayoutsWhoseCellsShareBytesKeepNoRecords) {
  // A row of 1-bit pixels that ends inside a byte shares that byte with the next row: a width
  // that initialisation never gives, but a program may write into the record.
  initWindow(kWin, 1, 168, 64, makeFont(4, 16, 5));
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  EXPECT_TRUE(asDrawn('A', 0x1E, 1, 1));
  edit(kWin, [](t_Window& w) { w.Width = 164; });
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  EXPECT_FALSE(asDrawn('A', 0x1E, 1, 1));

  // Window 3's pixels laid over window 2's: drawing in 3 changes what 2 drew.
  const t_Font font = makeFont(16, 16, 6);
  initWindow(kWin, 24, 160, 64, font);
  initWindow(3, 24, 160, 64, font);
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  EXPECT_TRUE(asDrawn('A', 0x1E, 1, 1));
  const t_Window own = record(3);
  edit(3, [](t_Window& w) {
    const int64_t size = w.MemoryEnd - w.MemoryStart;
    w.MemoryStart = t_Windows[kWin].MemoryStart;
    w.MemoryEnd = w.MemoryStart + size;
  });
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  EXPECT_FALSE(asDrawn('A', 0x1E, 1, 1));
  t_PrintSymbol(3, 'Q', 0x5A, 1, 1);
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  const std::vector<uint8_t> kept = blocks();
  t_GlyphRedrawSkip(false);
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  EXPECT_EQ(blocks(), kept);
  t_GlyphRedrawSkip(true);
  edit(3, [&](t_Window& w) {
    w.MemoryStart = own.MemoryStart;
    w.MemoryEnd = own.MemoryEnd;
  });
}

// Within a program's own hold of the lock nothing is left out: it may write between two drawings.
TEST_F(RedrawTest, InsideTheProgramsOwnHoldEveryCellIsDrawn) {
  initWindow(kWin, 24, 160, 64, makeFont(16, 16, 7));
  t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  const std::vector<uint8_t> drawn = graphicBlock(kWin);
  {
    t_RuntimeGuard guard;
    t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
    std::memset(t_Memory.data() + t_Windows[kWin].MemoryStart, 0x55, 48);
    EXPECT_FALSE(t_SymbolAsDrawn(kWin, t_Windows[kWin], 'A', 0x1E, 1, 1));
    t_PrintSymbol(kWin, 'A', 0x1E, 1, 1);
  }
  EXPECT_EQ(graphicBlock(kWin), drawn);
}

// Random programs at every depth and on both drawing paths: after every step, the window's bytes
// with cells left out equal those of the same program drawing every cell.
TEST_F(RedrawTest, RandomProgramsLeaveTheMemoryAsDrawingEveryCell) {
  struct Layout {
    int64_t depth, fw, fh;
  };
  for (const Layout& l : {Layout{24, 16, 16}, Layout{32, 16, 16}, Layout{16, 16, 8}, Layout{8, 16, 8}, Layout{4, 16, 8},
                          Layout{1, 16, 8}, Layout{24, 8, 8}, Layout{4, 6, 8}}) {
    SCOPED_TRACE("depth " + std::to_string(l.depth) + ", font " + std::to_string(l.fw) + " x " + std::to_string(l.fh));
    const t_Font font = makeFont(l.fw, l.fh, 11), other = makeFont(l.fw, l.fh, 12);
    initWindow(kWin, l.depth, 12 * l.fw, 6 * l.fh, font);
    edit(kWin, [](t_Window& w) {
      w.LoResMode = 1;
      w.LoResOffsetX = 0;
      w.LoResOffsetY = 0;
    });
    const std::vector<uint8_t> start = blocks();
    auto run = [&](bool skip, std::vector<std::vector<uint8_t>>& after) {
      putBlocks(start);
      t_WindowFont(kWin, font);
      t_Normal(kWin);
      setCursor(kWin, 1, 1);
      t_GlyphRedrawSkip(skip);
      std::mt19937 random(2024);
      auto pick = [&](int n) { return int(random() % unsigned(n)); };
      for (int step = 0; step < 600; ++step) {
        switch (pick(11)) {
          case 0:
          case 1:
          case 2:
            t_PrintSymbol(kWin, uint8_t('A' + pick(3)), uint8_t(pick(2) ? 0x1E : 0xE1), 1 + pick(12), 1 + pick(6));
            break;
          case 3:
          case 4:
            t_Color(kWin, pick(3) * 5);
            t_Plot(kWin, pick(6), pick(12));
            break;
          case 5: t_Plot(kWin, pick(6), pick(12)); break;
          case 6: {
            t_RuntimeGuard guard;
            const t_Window& w = t_Windows[kWin];
            t_Memory[std::size_t(w.MemoryStart + pick(int(w.MemoryEnd - w.MemoryStart + 1)))] = uint8_t(pick(256));
            break;
          }
          case 7: t_Print(kWin, std::string(1, char('a' + pick(3)))); break;
          case 8: pick(2) ? t_Inverse(kWin) : t_Normal(kWin); break;
          case 9: t_WindowFont(kWin, pick(2) ? font : other); break;
          default:
            t_Vtab(kWin, 6);
            t_Htab(kWin, 1 + pick(12));
            t_Print(kWin, std::string("\r"));
            break;
        }
        after.push_back(blocks());
      }
      t_GlyphRedrawSkip(true);
    };
    std::vector<std::vector<uint8_t>> leftOut, everyCell;
    run(true, leftOut);
    run(false, everyCell);
    ASSERT_EQ(leftOut.size(), everyCell.size());
    for (std::size_t i = 0; i < leftOut.size(); ++i) ASSERT_EQ(leftOut[i], everyCell[i]) << "after step " << i;
  }
}
}  // namespace
