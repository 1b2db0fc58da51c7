// The key handler called directly with key records: every row of the key table, the general
// rule around it, the modifier bits and the key-state flags.
#include <gtest/gtest.h>

#include <optional>

#include "events/event.h"
#include "events/keyboard.h"
#include "tools/convert.h"

namespace {
// Positions in ModifierFlags. An event's Mods is shifted right by 16, so these three appear there
// as 2, 4 and 8.
constexpr uint64_t kShift = 1ull << 17;
constexpr uint64_t kControl = 1ull << 18;
constexpr uint64_t kOption = 1ull << 19;

// Encodes one code point, since the key record carries its characters as UTF-8 text.
std::string utf8(char32_t c) { return scalarstoutf8(std::u32string(1, c)); }

// Calls the handler below the view, so no window has to be initialised; the check for that belongs
// to viewKeyDown. Gives the first queued event, or nothing when the key queued none, and leaves
// the queue empty for the next press.
std::optional<t_Event> press(int64_t key, const std::string& chars, uint64_t mods = 0, uint8_t window = 0) {
  t_KeyInput in;
  in.KeyCode = key;
  in.Characters = chars;
  in.ModifierFlags = mods;
  t_KeyEventHandler(window, in);
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  if (t_EventQueue.empty()) return std::nullopt;
  t_Event e = t_EventQueue.front();
  t_EventQueue.clear();
  // The flag goes down together with the queue, as the two describe the same state.
  t_EventAvailable = false;
  return e;
}

// The same character can give different results, because the key code decides first. U+20AC with
// Option gives 164 on key 14, but no event on key 39. U+F703 is cursor right on key 124 and
// nothing on key 39.
struct Row {
  int64_t Key;
  char32_t Character;  // 0: no characters
  uint64_t Mods;
  int64_t Value;  // -1: no event
  // Both flags default to false, so a row names them only when one is true. A function key has to
  // write out Cursor as false first.
  bool Cursor = false;
  bool Function = false;
};

// One line per row of the key table; a second line where a condition falls through.
const Row kRows[] = {
    {0, U'\u00E5', kOption, 176},
    {0, U'a', 0, 97},
    {1, U'\u201A', kOption, 168},
    {2, U'\u2202', kOption, 173},
    {3, U'\u0192', kOption, 130},
    {4, U'\u00AA', kOption, 131},
    {7, U'\u2248', kOption, 132},
    {9, U'\u221A', kOption, 253},
    {10, 0, 0, 94},
    {10, U'\u00B0', 0, 176},
    {11, U'\u222B', kOption, 222},
    {13, U'\u2211', kOption, 221},
    {14, U'\u20AC', kOption, 164},
    {14, U'e', 0, 101},
    {16, U'\u03A9', kOption, 128},
    {17, U'\u2020', kOption, 189},
    {19, U'\u201C', kOption, 163},
    {24, 0, 0, 180},
    {24, 0, kShift, 96},
    {24, U'=', 0, 61},
    {27, U'\u00BF', kOption, 166},
    {29, U'\u2260', kOption, 172},
    {32, 0, kOption, 175},
    {33, U'\u2022', kOption, 184},
    {34, U'\u2044', kOption, 129},
    {35, U'\u03C0', kOption, 240},
    {35, U'\u220F', kOption | kShift, 208},
    {35, U'p', 0, 112},
    {37, 12, kOption | kControl, 0},
    {37, 12, kControl, 12},
    {38, U'\u00BA', kOption, 183},
    {40, U'\u2206', kOption, 254},
    {41, U'\u0153', kOption, 190},
    {42, U'\u2018', kOption, 180},
    {43, U'\u221E', kOption, 255},
    {44, U'\u2013', kOption, 154},
    {45, 0, kOption, 126},
    {45, 0, 0, 0},
    {47, U'\u2026', kOption, 191},
    {48, 25, kShift, 20},
    {48, U'\t', 0, 9},
    {50, U'\u2264', kOption, 197},
    {50, U'\u2265', kOption | kShift, 198},
    {50, U'<', 0, 60},
    {51, 127, 0, 127},
    {51, 8, 0, 127},
    {71, 0xF739, 0, 27},
    {76, 3, 0, 13},
    {82, U'0', kOption, 216},
    {82, U'0', 0, 48},
    {83, U'1', kOption, 185},
    {84, U'2', kOption, 178},
    {85, U'3', kOption, 179},
    {86, U'4', kOption, 170},
    {87, U'5', kOption, 215},
    {88, U'6', kOption, 186},
    {89, U'7', kOption, 229},
    {89, U'7', 0, 55},
    {91, U'8', kOption | kControl, 230},
    {91, U'8', 0, 56},
    {92, U'9', kOption, 188},
    {92, U'9', 0, 57},
    {89, U'7', kControl, -1},
    {91, U'8', kControl, -1},
    {92, U'9', kControl | kShift, -1},
    {115, 0xF729, 0, 2, true},
    {116, 0xF72C, 0, 18, true},
    {117, 0xF728, 0, 7},
    {119, 0xF72B, 0, 5, true},
    {121, 0xF72D, 0, 3, true},
    {123, 0xF702, 0, 8, true},
    {124, 0xF703, 0, 21, true},
    {125, 0xF701, 0, 10, true},
    {126, 0xF700, 0, 11, true},
    // The general rule.
    {36, U'\r', 0, 13},
    {53, 27, 0, 27},
    {49, U' ', 0, 32},
    {0, U'A', kShift, 65},
    {0, 1, kControl, 1},
    {39, U'\u00E4', 0, 228},
    {39, U'\u0100', 0, -1},
    {39, U'\u20AC', 0, -1},
    {122, 0xF704, 0, 129, false, true},
    {120, 0xF705, 0, 130, false, true},
    {114, 0xF746, 0, 195, false, true},
    {127, 0xF728, 0, 165, false, true},
    {39, 0xF6FF, 0, -1},
    {39, 0xF703, 0, -1},
};
}  // namespace

// Rows outside the table follow the general rule: a character up to 8 bits is its own value, so
// U+00E4 gives 228 and U+0100 nothing. Function keys count from U+F704 = 129: U+F746 lies 66
// further on and gives 195.
TEST(KeyTable, EveryRowGivesItsValue) {
  for (const Row& row : kRows) {
    // A zero stands for a key without characters and must become an empty string, not a string
    // holding one zero character.
    const std::string chars = row.Character ? utf8(row.Character) : std::string();
    SCOPED_TRACE("key " + std::to_string(row.Key) + " U+" + std::to_string(static_cast<uint32_t>(row.Character)) +
                 " mods " + std::to_string(row.Mods >> 16));
    const auto e = press(row.Key, chars, row.Mods);
    // Only a negative value means that no event is expected. Zero is a real result: key 45 without
    // characters or modifiers queues an event with value 0.
    if (row.Value < 0) {
      EXPECT_FALSE(e.has_value());
      continue;
    }
    // Ends the test here, because the checks below read through the optional.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Value, row.Value);
    EXPECT_EQ(e->CursorKeyPressed, row.Cursor);
    EXPECT_EQ(e->FunctionKeyPressed, row.Function);
    EXPECT_EQ(e->Index, row.Key);
    // Description keeps the characters as they came in, even where the table changes the value:
    // key 0 with Option has value 176, but its text is still U+00E5.
    EXPECT_EQ(e->Description, chars);
    EXPECT_EQ(e->Kind, 1);
  }
}

TEST(KeyTable, RecordCarriesModifierBitsWindowAndTime) {
  // Sets bits 16 to 24 and the whole low byte. The shift drops the low byte, so Mods must be
  // 0x1FF, or 511. Bit 24 has no flag of its own in the checks below, yet it must still be present
  // in Mods.
  const uint64_t mods = (1ull << 16) | kShift | kControl | kOption | (1ull << 20) | (1ull << 21) | (1ull << 22) |
                        (1ull << 23) | (1ull << 24) | 0xFF;
  const auto e = press(0, "a", mods, 5);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Mods, static_cast<int64_t>((mods >> 16) & 0xFFFF));
  EXPECT_EQ(e->Window, 5);
  EXPECT_TRUE(e->CapsLockPressed && e->ShiftPressed && e->ControlPressed && e->OptionPressed);
  EXPECT_TRUE(e->CommandPressed && e->NumericPadPressed && e->HelpPressed && e->FnPressed);
  EXPECT_FALSE(e->CloseBox);
  // The mouse fields of a key event stay at zero.
  EXPECT_EQ(e->WindowX, 0);
  EXPECT_EQ(e->ClickY, 0);
  EXPECT_GT(e->Time, 0);

  // A press without modifiers straight after the full set shows that nothing is carried over from
  // one event to the next.
  const auto plain = press(0, "a");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->Mods, 0);
  EXPECT_FALSE(plain->ShiftPressed || plain->FnPressed || plain->NumericPadPressed);
}

TEST(KeyTable, KeyStateFollowsEveryKeyAndModifierChange) {
  t_KeyInput in;
  in.ModifierFlags = (1ull << 16) | kShift | (1ull << 20) | (1ull << 23);
  // This handler only writes the key-state flags: a bit that is set raises its flag, a missing one
  // lowers it.
  t_ModifierEventHandler(in);
  EXPECT_TRUE(t_CapsLockPressed);
  EXPECT_TRUE(t_ShiftPressed);
  EXPECT_FALSE(t_ControlPressed);
  EXPECT_FALSE(t_OptionPressed);
  EXPECT_TRUE(t_CommandPressed);
  EXPECT_TRUE(t_FnPressed);
  EXPECT_FALSE(t_EventAvailable);  // a modifier change is no event

  // A key that queues nothing still rewrites the flags.
  EXPECT_FALSE(press(39, utf8(U'\u0100'), kControl | kOption).has_value());
  // Caps Lock, Shift, Command and Fn go down without a modifier change of their own, because each
  // key's record replaces the whole state and does not add to it.
  EXPECT_FALSE(t_CapsLockPressed);
  EXPECT_FALSE(t_ShiftPressed);
  EXPECT_TRUE(t_ControlPressed);
  EXPECT_TRUE(t_OptionPressed);
  EXPECT_FALSE(t_CommandPressed);
  EXPECT_FALSE(t_FnPressed);
}
