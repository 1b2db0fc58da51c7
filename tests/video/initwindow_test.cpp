// Window initialisation: the blocks carved from the top, the refused and corrected sizes and
// depths with their lines, re-initialisation moving the other windows' blocks, clearing, title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/placement.h"
#include "app/textwindows.h"
#include "platform/windows.h"
#include "video/image.h"
#include "video/refresh.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// The common start of most lines t_InitWindow prints, so expected texts need to spell out only the
// rest.
std::string P(int n) { return "t_InitWindow: GraphicWindow #" + std::to_string(n); }

// Returns the lines from the first exact match to the end, which leaves out whatever was printed
// earlier. Without a match the result is empty, so a comparison with expected lines fails instead
// of reading past the end.
std::vector<std::string> linesFrom(const test::OutputCapture& out, const std::string& first) {
  auto lines = videotest::lines(out);
  auto it = std::find(lines.begin(), lines.end(), first);
  return std::vector<std::string>(it, lines.end());
}

// Fills a window's blocks with a pattern of its own.
void fillBlocks(uint8_t window) {
  // The block ends in the record are inclusive, hence the <= in both loops.
  const t_Window w = record(window);
  t_RuntimeGuard guard;
  // The value follows the address and is cut to 8 bits: at 0xD12000 the product ends in 00, so
  // window 1 stores 1 there, 8 at the next address and so on.
  for (int64_t a = w.MemoryStart; a <= w.MemoryEnd; ++a) t_Memory[std::size_t(a)] = uint8_t(a * 7 + window);
  // A window without text has -1 as both start and end. The first half of the condition keeps the
  // loop from running once with address -1, which would become a huge index.
  for (int64_t a = w.TextMemoryStart; w.TextMemoryStart >= 0 && a <= w.TextMemoryEnd; ++a)
    t_Memory[std::size_t(a)] = uint8_t(a * 13 + window);
}

// Joins the picture bytes and then the text bytes, if the window has any, so one comparison shows
// whether a move kept both.
std::vector<uint8_t> blocks(const t_Window& w) {
  std::vector<uint8_t> out = memoryRange(w.MemoryStart, w.MemoryEnd);
  if (w.TextMemoryStart >= 0) {
    const auto text = memoryRange(w.TextMemoryStart, w.TextMemoryEnd);
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}
}  // namespace

TEST(VideoInitWindow, DemonstrationWindowGetsTheBlocksFromTheTop) {
  test::OutputCapture out;
  initScreen(0, 24);
  const t_Window w = record(0);
  EXPECT_TRUE(w.Initialized);
  EXPECT_EQ(w.Width, 1280);
  EXPECT_EQ(w.Height, 800);
  EXPECT_EQ(w.BitDepth, 24);
  EXPECT_EQ(w.MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(w.MemoryStart, 0xD12000);  // 0x1000000 - 1280 * 800 * 3, already on the mask
  EXPECT_EQ(w.TextMemoryEnd, 0xD11FFF);
  EXPECT_EQ(w.TextMemoryStart, 0xD11000);  // 0xD11060 aligned down: 4096 bytes for 4000 asked
  // The 4096-byte text block is split in half: character codes in the lower 2048 bytes, colours in
  // the upper.
  EXPECT_EQ(t_ColorPlaneStart(w), 0xD11000 + 2048);
  {
    t_RuntimeGuard guard;
    // The last free address, directly under the text block, where the next window's blocks would
    // end.
    EXPECT_EQ(t_HighMemory, 0xD10FFF);
  }
  // 1280 / 16 = 80 columns and 800 / 32 = 25 lines for the 16 x 32 font.
  EXPECT_EQ(w.TextWidth, 80);
  EXPECT_EQ(w.TextHeight, 25);
  EXPECT_EQ(w.TextFirstColumn, 1);
  EXPECT_EQ(w.TextLastColumn, 80);
  EXPECT_EQ(w.TextFirstLine, 1);
  EXPECT_EQ(w.TextLastLine, 25);
  EXPECT_EQ(w.TextHpos, 1);
  EXPECT_EQ(w.TextVpos, 1);
  EXPECT_EQ(w.TextColor, 192);
  EXPECT_TRUE(w.QuickUpdate);
  EXPECT_TRUE(w.AutoUpdate);
  EXPECT_TRUE(w.VerticalBlank);
  EXPECT_FALSE(w.Visible);
  EXPECT_EQ(w.RefreshRate, 30);
  EXPECT_EQ(w.BorderWidth, 16);
  EXPECT_EQ(w.BorderHeight, 16);
  EXPECT_EQ(w.TitleHeight, t_TitleBarHeight);
  EXPECT_EQ(w.RGBColor, t_PaletteColor(0));
  EXPECT_EQ(w.RGBColorBorder, t_PaletteColor(5));
  EXPECT_EQ(w.Font.Width, 16);
  EXPECT_EQ(w.Font.Height, 32);
  EXPECT_FALSE(w.Font.Data.empty());
  EXPECT_EQ(w.View, t_NativeView(0));
  EXPECT_EQ(w.Window, t_NativeWindow(0));
  EXPECT_EQ(t_ProgramWindow.load(), 0);

  const auto lines = videotest::lines(out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "t_InitMemory: Start.");  // the font variant makes sure of the memory first
  EXPECT_TRUE(out.contains(P(0) + " Start."));
  // 1280 * 800 * 3 bytes are 3000 K, written with a dot for thousands and a comma for decimals.
  EXPECT_TRUE(out.contains(P(0) + " = 1280 x 800 pixel x 24 bit = 3.000,00K video-memory = $00D12000."));
  EXPECT_EQ(lines.back(), P(0) + " End.");

  // Cleared: black pixels, blanks in 0xC0; the bytes beyond the grid keep the 255 of fresh memory.
  const auto picture = memoryRange(w.MemoryStart, w.MemoryEnd);
  EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](uint8_t b) { return b == 0; }));
  const auto text = memoryRange(w.TextMemoryStart, w.TextMemoryEnd);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // 80 * 25 = 2000 cells in each half: 0 to 1999 hold blanks and 2048 to 4047 the colour 192.
    // The 48 bytes after each are outside the grid and must stay as they were.
    const uint8_t want = i < 2000 ? 32 : i < 2048 ? 255 : i < 4048 ? 192 : 255;
    ASSERT_EQ(text[i], want) << i;
  }
  EXPECT_EQ(platform::windowTitle(w.Window), "Kolvane");
  // The refresh process need not be running when t_InitWindow returns, so the test pumps events
  // until it is.
  EXPECT_TRUE(test::pumpUntil([] { return t_AutoUpdateRunning.load(); }));
}

TEST(VideoInitWindow, GraphicsOnlyWindowHasNoTextBlockAndTheGraphicTitle) {
  initWindow(3, 8, 64, 48, false);
  const t_Window w = record(3);
  EXPECT_TRUE(w.Initialized);
  EXPECT_EQ(w.TextWidth, -1);
  EXPECT_EQ(w.TextHeight, -1);
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(w.TextMemoryEnd, -1);
  t_RuntimeGuard guard;
  // With no text block, free memory ends right under the picture block.
  EXPECT_EQ(t_HighMemory, w.MemoryStart - 1);
  EXPECT_EQ(platform::windowTitle(w.Window), "Kolvane-Grafik");
}

TEST(VideoInitWindow, WindowAboveSevenIsRefused) {
  test::OutputCapture out;
  // Only the tools are set up, not the memory. The number is refused before anything else happens,
  // so t_MemoryReady must still be false afterwards.
  tools();
  t_InitWindow(8, 24, true, 1280, 800, 0, 0, t_Font{}, true);
  EXPECT_EQ(videotest::lines(out), std::vector<std::string>{"t_InitWindow: Window is not a graphic window."});
  EXPECT_FALSE(t_MemoryReady.load());
}

TEST(VideoInitWindow, SizesOutsideTheRangeAreReplacedWithALine) {
  // Width and height are corrected separately: a bad width becomes 1280 and a bad height 800,
  // while a good partner is kept. The last case shows that 32 and 8192 themselves are accepted.
  struct Case {
    int64_t w, h;
    std::vector<std::string> lines;
    int64_t wantW, wantH;
  } cases[] = {
      {20, 64, {P(1) + " cannot display 20 horizontal pixel."}, 1280, 64},
      {8193, 64, {P(1) + " cannot display 8193 horizontal pixel."}, 1280, 64},
      {64, 31, {P(1) + " cannot display 31 vertical pixel."}, 64, 800},
      {-5,
       9000,
       {P(1) + " cannot display -5 horizontal pixel.", P(1) + " cannot display 9000 vertical pixel."},
       1280,
       800},
      {32, 8192, {}, 32, 8192},
  };
  for (const Case& c : cases) {
    test::OutputCapture out;
    initWindow(1, 8, c.w, c.h, false);
    std::vector<std::string> got;
    // Other lines are expected too, so only those about a refused size are collected; their order
    // matters, width before height.
    for (const auto& l : videotest::lines(out))
      if (l.find("cannot display") != std::string::npos) got.push_back(l);
    EXPECT_EQ(got, c.lines) << c.w << " x " << c.h;
    EXPECT_EQ(record(1).Width, c.wantW);
    EXPECT_EQ(record(1).Height, c.wantH);
    EXPECT_TRUE(record(1).Initialized);
  }
}

TEST(VideoInitWindow, NarrowWidthsAreCorrectedForFourAndOneBit) {
  // At 4 bits the width goes to the nearest multiple of 4, and the halfway case 1002 goes down to
  // 1000. At 1 bit it goes up to the next multiple of 8, so even 1001 becomes 1008.
  struct Case {
    int64_t depth, width, want;
    bool line;
  } cases[] = {{4, 1001, 1000, true}, {4, 1002, 1000, true}, {4, 1003, 1004, true}, {4, 1000, 1000, false},
               {1, 1001, 1008, true}, {1, 1007, 1008, true}, {1, 1008, 1008, false}};
  for (const Case& c : cases) {
    test::OutputCapture out;
    initWindow(2, c.depth, c.width, 40, false);
    const std::string line = P(2) + (c.depth == 4 ? " width with 4 bit depth must be a multiple of 4."
                                                  : " width with 1 bit depth must be a multiple of 8.");
    EXPECT_EQ(out.contains(line), c.line) << c.depth << " " << c.width;
    const t_Window w = record(2);
    EXPECT_EQ(w.Width, c.want);
    // Counted from the corrected width, for instance 40 * 1000 * 4 / 8 = 20000. The block may be
    // larger through alignment, but by less than 3072 bytes.
    const int64_t bytes = 40 * c.want * c.depth / 8;
    EXPECT_GE(w.MemoryEnd - w.MemoryStart + 1, bytes);
    EXPECT_LT(w.MemoryEnd - w.MemoryStart + 1, bytes + 3072);
  }
}

TEST(VideoInitWindow, UnsupportedDepthsLeaveTheWindowUninitialised) {
  for (int64_t depth : {2, 0, -8, 3, 64}) {
    // Starts the memory before the capture, so its lines are not among those compared and
    // t_HighMemory already has a real value to remember.
    t_EnsureMemory();
    int64_t high = 0;
    {
      t_RuntimeGuard guard;
      high = t_HighMemory;
    }
    test::OutputCapture out;
    initWindow(4, depth, 64, 64);
    // The exact list also proves that a refused depth ends without an End line.
    EXPECT_EQ(
        videotest::lines(out),
        (std::vector<std::string>{P(4) + " Start.", P(4) + " unsupported " + std::to_string(depth) + " bit depth."}));
    EXPECT_FALSE(record(4).Initialized);
    t_RuntimeGuard guard;
    // A refused depth must not take any memory, so the top of free memory is where it was.
    EXPECT_EQ(t_HighMemory, high);
  }
}

TEST(VideoInitWindow, LargestOneBitWindowFitsAndSixteenMegabytesDoNot) {
  initWindow(0, 1, 8192, 8192, false);
  t_Window w = record(0);
  EXPECT_TRUE(w.Initialized);
  // 8192 * 8192 / 8 bytes are 0x800000, which leaves the lower half of the 0x1000000 bytes free.
  EXPECT_EQ(w.MemoryStart, 0x800000);   // 8 MiB below the top
  initWindow(0, 1, 8192, 8192, false);  // again: the old block is given back first
  EXPECT_EQ(record(0).MemoryStart, 0x800000);

  test::OutputCapture out;
  initWindow(1, 32, 4096, 1024, false);
  const auto lines = videotest::lines(out);
  // The last free address is 0x7FFFFF, and the lowest 0x10000 bytes are not available to windows.
  // That leaves 8323071 bytes, cut down to 8127 K.
  const int64_t available = (0x800000 - 1 - 0x10000) / 1024;
  EXPECT_EQ(lines, (std::vector<std::string>{
                       P(1) + " Start.",
                       P(1) + " has not enough graphic-video-memory (" + std::to_string(available) + "K available).",
                       "t_InitWindow: Displaying 4096 x 1024 pixel x 32 bit needs 16.384,00K video-memory."}));
  EXPECT_FALSE(record(1).Initialized);
}

TEST(VideoInitWindow, SixteenMegabytesAreRefusedOnFreshMemory) {
  test::OutputCapture out;
  initWindow(0, 32, 4096, 1024, false);
  // 0xFFFFFF - 0x10000 is 16711679 bytes, or 16319 whole K, and the picture asks for 4096 * 1024 *
  // 4 bytes, 16384 K.
  EXPECT_TRUE(out.contains(P(0) + " has not enough graphic-video-memory (16319K available)."));
  EXPECT_TRUE(out.contains("t_InitWindow: Displaying 4096 x 1024 pixel x 32 bit needs 16.384,00K video-memory."));
  EXPECT_FALSE(out.contains(P(0) + " End."));
  EXPECT_FALSE(record(0).Initialized);
  EXPECT_EQ(t_ProgramWindow.load(), 0);  // set by the first call, successful or not
}

TEST(VideoInitWindow, TextBlockTooLargeIsRefused) {
  tools();
  // Cells of 1 x 1 pixel give as many characters as pixels, so the text block, with two bytes a
  // character, needs twice the memory of the 8-bit picture. The picture fits and the text does
  // not.
  t_Font tiny;
  tiny.Format = 2;
  tiny.Width = 1;
  tiny.Height = 1;
  tiny.Data.assign(256, 0);
  test::OutputCapture out;
  t_InitWindow(5, 8, false, 4096, 4000, 0, 0, tiny, true);
  // What remains once the picture has its 16384000 bytes: 327679 bytes, or 319 K. The text would
  // need 32768000 bytes, which is 32000 K.
  const int64_t left = (0xFFFFFF - 0x10000 - 4096 * 4000) / 1024;
  EXPECT_EQ(linesFrom(out, P(5) + " has not enough text-video-memory (" + std::to_string(left) + "K available)."),
            (std::vector<std::string>{
                P(5) + " has not enough text-video-memory (" + std::to_string(left) + "K available).",
                "t_InitWindow: Displaying 4096 x 4000 characters needs 32.000,00K text-video-memory."}));
  EXPECT_FALSE(record(5).Initialized);
  t_RuntimeGuard guard;
  // The picture block had already been taken when the text was refused, so it must be given back
  // in full.
  EXPECT_EQ(t_HighMemory, 0xFFFFFF);
}

TEST(VideoInitWindow, ReinitialisingWindowZeroMovesTheLaterWindowsUp) {
  // Blocks are carved downwards in the order of the calls, so window 0 is on top, then 1, then 2.
  // Freeing window 0 leaves a gap above both others.
  initWindow(0, 24, 128, 64);
  initWindow(1, 8, 96, 64);
  initWindow(2, 32, 64, 32);
  // Filled before their contents are copied for the comparison; window 0 is left out because it is
  // cleared anyway.
  fillBlocks(1);
  fillBlocks(2);
  const t_Window old0 = record(0), old1 = record(1), old2 = record(2);
  const auto content1 = blocks(old1), content2 = blocks(old2);
  // The distance the other windows move: the sizes of both old blocks of window 0, with 1 added to
  // each because the ends are inclusive.
  const int64_t D = (old0.MemoryEnd - old0.MemoryStart + 1) + (old0.TextMemoryEnd - old0.TextMemoryStart + 1);

  test::OutputCapture out;
  initWindow(0, 8, 256, 128);
  const t_Window new1 = record(1), new2 = record(2), new0 = record(0);
  EXPECT_EQ(new1.MemoryStart, old1.MemoryStart + D);
  EXPECT_EQ(new1.TextMemoryEnd, old1.TextMemoryEnd + D);
  EXPECT_EQ(new2.MemoryStart, old2.MemoryStart + D);
  EXPECT_EQ(new2.TextMemoryStart, old2.TextMemoryStart + D);
  EXPECT_EQ(blocks(new1), content1);
  EXPECT_EQ(blocks(new2), content2);
  EXPECT_EQ(new0.MemoryEnd, new2.TextMemoryStart - 1);  // the new blocks come from below them
  EXPECT_EQ(new0.Width, 256);

  // Eight upper-case hex digits from the low 32 bits, the form the lines use: 0xD12000 becomes
  // 00D12000.
  auto hx = [](int64_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", unsigned(v & 0xFFFFFFFF));
    return std::string(buffer);
  };
  // Both deletion lines give the end of the old picture block as high memory, the one for the text
  // block included.
  std::vector<std::string> want = {P(0) + " Start.",
                                   P(0) + " high memory = $" + hx(old0.MemoryEnd) +
                                       ", graphic block size to delete = $" +
                                       hx(old0.MemoryEnd - old0.MemoryStart + 1) + ".",
                                   P(0) + " high memory = $" + hx(old0.MemoryEnd) + ", text block size to delete = $" +
                                       hx(old0.TextMemoryEnd - old0.TextMemoryStart + 1) + "."};
  // Highest block first: each window's picture lies above its text, and window 1 lies above window
  // 2. As the blocks move up, starting from the lowest would overwrite blocks not yet moved.
  const struct {
    int k;
    const char* kind;
    int64_t first, last;
  } moves[] = {{1, "graphic", old1.MemoryStart, old1.MemoryEnd},
               {1, "text", old1.TextMemoryStart, old1.TextMemoryEnd},
               {2, "graphic", old2.MemoryStart, old2.MemoryEnd},
               {2, "text", old2.TextMemoryStart, old2.TextMemoryEnd}};
  for (const auto& m : moves)
    want.push_back(P(0) + " moving " + m.kind + " block for win #" + std::to_string(m.k) + "$" + hx(m.first) + "..." +
                   hx(m.last) + " to$" + hx(m.first + D) + "..." + hx(m.last + D));
  auto lines = videotest::lines(out);
  ASSERT_GE(lines.size(), want.size());
  // Only the beginning is compared, since the lines for taking the new blocks follow these.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(want.size())), want);
}

TEST(VideoInitWindow, ReinitialisingWindowTwoKeepsThePicturesBelowIntact) {
  // The windows are created in reverse, so the highest number is on top. The blocks to be moved
  // now belong to lower numbers, which a loop over later windows alone would miss.
  initWindow(2, 24, 64, 64);
  initWindow(1, 32, 96, 64);
  initWindow(0, 4, 128, 64);
  fillBlocks(1);
  fillBlocks(0);
  // A hidden window gives no picture, so both must be shown before the first comparison.
  t_WindowVisible(0, true);
  t_WindowVisible(1, true);
  const t_ImageRef before0 = t_WindowImage(0), before1 = t_WindowImage(1);
  ASSERT_TRUE(before0 && before1);
  const std::vector<uint32_t> pixels0 = before0->Pixels, pixels1 = before1->Pixels;
  const auto text0 = memoryRange(record(0).TextMemoryStart, record(0).TextMemoryEnd);

  // 512 * 256 = 131072 bytes cannot fit in the gap left by the old 64 * 64 * 3 = 12288, so the new
  // picture has to go below the others.
  initWindow(2, 8, 512, 256);
  const t_ImageRef after0 = t_WindowImage(0), after1 = t_WindowImage(1);
  ASSERT_TRUE(after0 && after1);
  EXPECT_EQ(after0->Pixels, pixels0);
  EXPECT_EQ(after1->Pixels, pixels1);
  EXPECT_EQ(memoryRange(record(0).TextMemoryStart, record(0).TextMemoryEnd), text0);
  // Nothing overlaps: 2's new blocks lie below 0's.
  EXPECT_LT(record(2).MemoryEnd, record(0).TextMemoryStart);
  // The order of the two moved windows is unchanged, with 1 still above 0.
  EXPECT_LT(record(0).MemoryEnd, record(1).TextMemoryStart);
}

TEST(VideoInitWindow, ClearingAtEveryDepth) {
  // The pixel bytes expected after clearing. Only 32 bits differs, where the first byte of each
  // pixel is 255.
  const struct {
    int64_t depth;
    std::vector<uint8_t> pixel;
  } cases[] = {{1, {0}}, {4, {0}}, {8, {0}}, {16, {0, 0}}, {24, {0, 0, 0}}, {32, {255, 0, 0, 0}}};
  for (const auto& c : cases) {
    t_EnsureMemory();
    {
      t_RuntimeGuard guard;
      // A value that clearing does not write, so that bytes left alone can be told from bytes set
      // to 0 or 255.
      std::fill(t_Memory.begin(), t_Memory.end(), 0x77);
    }
    initWindow(6, c.depth, 64, 32);
    const t_Window w = record(6);
    const int64_t bytes = 64 * 32 * c.depth / 8;
    const auto m = memoryRange(w.MemoryStart, w.MemoryEnd);
    // The remainder picks the byte within a pixel: at 32 bits bytes 0, 4, 8 must be 255 and those
    // between 0. Bytes past the picture, added by alignment, must keep 0x77.
    for (int64_t i = 0; i < bytes; ++i)
      ASSERT_EQ(m[std::size_t(i)], c.pixel[std::size_t(i) % c.pixel.size()]) << c.depth;
    for (std::size_t i = std::size_t(bytes); i < m.size(); ++i) ASSERT_EQ(m[i], 0x77) << "block top, depth " << c.depth;
    EXPECT_EQ(code(6, 4, 1), 32);
    EXPECT_EQ(colour(6, 4, 1), 192);
  }
}

TEST(VideoInitWindow, NegativeBorderTakesTheScreenSize) {
  tools();
  t_InitWindow(1, 8, false, 200, 100, -1, -1, t_Font{}, true);
  const t_Window w = record(1);
  // Picture and border together must fill the width t_WindowPos reports, so the border is whatever
  // the 200 pixels leave; the height works alike.
  EXPECT_EQ(w.BorderWidth, t_WindowPos(1, 15) - 200);
  EXPECT_EQ(w.BorderHeight, t_WindowPos(1, 16) - 100);
}

TEST(VideoInitWindow, HiddenTitleIsReported) {
  tools();
  test::OutputCapture out;
  t_InitWindow(1, 8, false, 200, 100, 0, 0, t_Font{}, false);
  EXPECT_TRUE(out.contains(P(1) + " title will be invisible."));
  // With the title hidden its height is 0 rather than t_TitleBarHeight.
  EXPECT_EQ(record(1).TitleHeight, 0);
}

TEST(VideoInitWindow, FontVariantWithAMissingFont) {
  tools();
  test::OutputCapture out;
  t_InitWindow(0, 24, 80, 25, 16, "Missing 16x32.font");
  const auto lines = videotest::lines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "t_InitWindow: Font 'Missing 16x32.font' not found.");
  // The font is looked up before the main initialisation begins, so a missing one leaves no Start
  // line and an uninitialised record.
  EXPECT_FALSE(out.contains(P(0) + " Start."));
  EXPECT_FALSE(record(0).Initialized);
}

TEST(VideoInitWindow, WindowWithoutAViewKeepsItsBlocksTaken) {
  tools();
  // The view is taken away for the one call and put back before the first check, because a failing
  // ASSERT would leave the test and the null pointer would stay in the delegate.
  NativeView* saved = t_AppDelegate().t_View03;
  t_AppDelegate().t_View03 = nullptr;
  test::OutputCapture out;
  t_InitWindow(3, 8, false, 64, 64, 0, 0, font16x32(), true);
  t_AppDelegate().t_View03 = saved;
  const auto lines = videotest::lines(out);
  ASSERT_GE(lines.size(), 2u);
  // The failure is the last line but one, as the End line is still printed in this case.
  EXPECT_EQ(lines[lines.size() - 2], P(3) + " could not be initialized, resource undefined.");
  EXPECT_EQ(lines.back(), P(3) + " End.");
  const t_Window w = record(3);
  EXPECT_FALSE(w.Initialized);
  EXPECT_TRUE(w.Font.Data.empty());
  // The blocks were carved before the view was found missing and are not given back: the record
  // keeps their addresses and free memory still ends below them.
  EXPECT_GE(w.TextMemoryStart, 0);
  t_RuntimeGuard guard;
  EXPECT_EQ(t_HighMemory, w.TextMemoryStart - 1);
}

// Columns x cell width beyond the 64-bit range stops at its end and is refused as a width.
TEST(VideoInitWindow, FontVariantWithHugeColumnsOrLinesIsRefusedAsASize) {
  // The font's cells are 16 x 32. max / 8 columns times 16 would be 2^64 - 16, which wraps to -16
  // in 64 bits, and max / 16 + 1 lines times 32 is 2^64, which wraps to 0. The expected lines show
  // the limits instead.
  const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t columns, lines;
    std::string line;
  } cases[] = {
      {max / 8, 25, P(2) + " cannot display " + std::to_string(max) + " horizontal pixel."},
      {min / 8, 25, P(2) + " cannot display " + std::to_string(min) + " horizontal pixel."},
      {80, max / 16 + 1, P(2) + " cannot display " + std::to_string(max) + " vertical pixel."},
  };
  for (const Case& c : cases) {
    test::OutputCapture out;
    tools();
    t_InitWindow(2, 24, c.columns, c.lines, 0, "MenloBold 16x32.font");
    EXPECT_TRUE(out.contains(c.line)) << c.columns << " x " << c.lines;
  }
}
