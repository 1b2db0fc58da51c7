// Long random byte strings through the print family and random keys through the line editor:
// nothing may crash, nothing may be touched outside the window's blocks (run it under ASan too),
// and the cursor stays inside the grid.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "events/event.h"
#include "support.h"
#include "text/glyphs.h"
#include "text/input.h"
#include "text/print.h"
#include "text_fixture.h"

using namespace texttest;

namespace {
void expectCursorInGrid(uint8_t window, const char* what, int round) {
  const t_Window w = record(window);
  ASSERT_GE(w.TextHpos, 1) << what << " round " << round;
  ASSERT_LE(w.TextHpos, w.TextWidth) << what << " round " << round;
  ASSERT_GE(w.TextVpos, 1) << what << " round " << round;
  ASSERT_LE(w.TextVpos, w.TextHeight) << what << " round " << round;
}

void emptyQueue() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  t_EventQueue.clear();
  t_EventAvailable = false;
}

// The bytes outside window 0's two blocks, to see that nothing there changes.
std::vector<uint8_t> outsideBlocks() {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows[0];
  std::vector<uint8_t> out(t_Memory.begin(), t_Memory.begin() + w.TextMemoryStart);
  out.insert(out.end(), t_Memory.begin() + w.MemoryEnd + 1, t_Memory.end());
  return out;
}
}  // namespace

TEST(TextFuzz, RandomBytesThroughPrint) {
  initScreen();
  const std::vector<uint8_t> outside = outsideBlocks();
  std::mt19937 random(20261218);
  test::OutputCapture quiet;  // border and bell lines are not the point here
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes(std::size_t(random() % 600));
    for (uint8_t& b : bytes) {
      // Control codes and escape commands come often, so every path is taken.
      const unsigned pick = random() % 8;
      b = pick < 3    ? uint8_t(random() % 32)
          : pick == 3 ? uint8_t(27)
          : pick == 4 ? uint8_t(100 + random() % 28)
                      : uint8_t(random());
    }
    if (round % 5 == 0) t_DisplayMode(0, int64_t(random() % 6));
    t_Print(0, bytes);
    expectCursorInGrid(0, "bytes", round);
    // The string variant, with characters above 255 and invalid sequences.
    std::string text;
    for (int i = 0; i < 40; ++i) {
      const unsigned pick = random() % 4;
      if (pick == 0)
        text += "\xE2\x82\xAC";
      else if (pick == 1)
        text += char(0x80 | (random() % 64));
      else
        text += char(random() % 128);
    }
    t_Print(0, text);
    expectCursorInGrid(0, "text", round);
    if (round % 50 == 0) {
      t_Header(0, text.substr(0, 30), text.substr(10));
      t_TextLine(0);
      t_PrintTab(0, int64_t(random() % 120), uint8_t(random()));
      t_PrintSpc(0, int64_t(random() % 200));
      expectCursorInGrid(0, "layout", round);
    }
    if (round % 20 == 0) emptyQueue();
  }
  EXPECT_TRUE(outsideBlocks() == outside);
}

TEST(TextFuzz, RandomKeysThroughTheLineEditor) {
  initScreen();
  const std::vector<uint8_t> outside = outsideBlocks();
  std::mt19937 random(777);
  test::OutputCapture quiet;
  for (int form = 0; form < 40; ++form) {
    const int64_t mode = int64_t(random() % 6);
    const int64_t max = int64_t(random() % 90) - 5;
    // The prompt and the preset fit on the line; the field then keeps the cursor in the grid.
    const unsigned preset = random() % 20;
    setCursor(0, int64_t(1 + random() % (80 - preset - 2)), int64_t(1 + random() % 25));
    t_InputForm(0, "?", std::string(preset, 'p'), true, mode, max);
    for (int k = 0; k < 300; ++k) {
      int64_t key;
      const unsigned pick = random() % 4;
      if (pick == 0)
        key = int64_t(random() % 32);
      else if (pick == 1)
        key = 127;
      else if (pick == 2)
        key = int64_t(32 + random() % 95);
      else
        key = int64_t(random() % 0x11000) - 16;
      if (key == 30) continue;  // code entry waits for keys of its own
      t_InputEdit(0, key);
      const t_Window w = record(0);
      ASSERT_GE(w.InputCursorPos, 0);
      ASSERT_LE(w.InputCursorPos, int64_t(w.InputString.size()));
      ASSERT_LE(int64_t(w.InputString.size()), std::max<int64_t>(max, 0));
      expectCursorInGrid(0, "edit", k);
    }
    emptyQueue();
  }
  EXPECT_TRUE(outsideBlocks() == outside);
}
