// Key-down and modifier changes of the graphic views become key events and key state.
//
// The key table turns what a German layout gives with Option and its dead keys into codes of
// the runtime's character set; everything else follows one general rule.
#include "events/keyboard.h"

#include <string>

#include "events/event.h"
#include "events/viewgate.h"
#include "platform/clock.h"
#include "platform/runtime_lock.h"
#include "text/glyphs.h"
#include "tools/convert.h"
#include "tools/log.h"
#include "video/memory.h"

// The modifier flags below are rewritten together on a key-down and on a modifier change. This one
// follows ordinary keys instead: viewKeyDown sets it and viewKeyUp clears it, whichever key was
// released.
std::atomic<bool> t_KeyPressed{false};
std::atomic<bool> t_CapsLockPressed{false};
std::atomic<bool> t_ShiftPressed{false};
std::atomic<bool> t_ControlPressed{false};
std::atomic<bool> t_OptionPressed{false};
std::atomic<bool> t_CommandPressed{false};
std::atomic<bool> t_FnPressed{false};

namespace {
constexpr int64_t kFirstFunctionCharacter = 63236;  // the window system's F1
constexpr int64_t kFunctionKeyOffset = 63107;       // F1 becomes 129

// The tests compare U, the first scalar of the typed characters, which is 0 when the key gave
// none, as a dead key does.
enum class When { Character, NoCharacters, CharacterAndOption, NoCharactersAndOption, Always, Option };
// Printable and Control both just store the row's value. Cursor also marks the event as a cursor
// key, and PrintableOrShifted takes the second value while Shift is down.
enum class Gives { Printable, Control, PrintableOrShifted, Cursor };

struct KeyRow {
  int64_t Key;
  When Condition;
  int64_t Character;  // for the conditions that compare U
  Gives Result;
  int64_t Value;
  int64_t ShiftedValue = 0;
};

// The rows are scanned from top to bottom and the first one whose key and condition both match
// wins, so one key may have several rows: key 35 gives 240 for U+03C0 and 208 for U+220F. A key
// with no matching row goes on to the general rule. In the last three rows the columns mean
// something else: Character is the replacement for U under Option, and Value is the output passed
// to t_RedirectOutput.
constexpr KeyRow kKeyTable[] = {
    {0, When::Character, 0x00E5, Gives::Printable, 176},
    {1, When::Character, 0x201A, Gives::Printable, 168},
    {2, When::Character, 0x2202, Gives::Printable, 173},
    {3, When::Character, 0x0192, Gives::Printable, 130},
    {4, When::Character, 0x00AA, Gives::Printable, 131},
    {7, When::Character, 0x2248, Gives::Printable, 132},
    {9, When::Character, 0x221A, Gives::Printable, 253},
    {10, When::NoCharacters, 0, Gives::Printable, 94},
    {11, When::Character, 0x222B, Gives::Printable, 222},
    {13, When::Character, 0x2211, Gives::Printable, 221},
    {14, When::Character, 0x20AC, Gives::Printable, 164},
    {16, When::Character, 0x03A9, Gives::Printable, 128},
    {17, When::Character, 0x2020, Gives::Printable, 189},
    {19, When::Character, 0x201C, Gives::Printable, 163},
    {24, When::NoCharacters, 0, Gives::PrintableOrShifted, 180, 96},
    {27, When::Character, 0x00BF, Gives::Printable, 166},
    {29, When::Character, 0x2260, Gives::Printable, 172},
    {32, When::NoCharacters, 0, Gives::Printable, 175},
    {33, When::Character, 0x2022, Gives::Printable, 184},
    {34, When::Character, 0x2044, Gives::Printable, 129},
    {35, When::Character, 0x03C0, Gives::Printable, 240},
    {35, When::Character, 0x220F, Gives::Printable, 208},
    {37, When::CharacterAndOption, 12, Gives::Control, 0},
    {38, When::Character, 0x00BA, Gives::Printable, 183},
    {40, When::Character, 0x2206, Gives::Printable, 254},
    {41, When::Character, 0x0153, Gives::Printable, 190},
    {42, When::Character, 0x2018, Gives::Printable, 180},
    {43, When::Character, 0x221E, Gives::Printable, 255},
    {44, When::Character, 0x2013, Gives::Printable, 154},
    {45, When::NoCharactersAndOption, 0, Gives::Printable, 126},
    {47, When::Character, 0x2026, Gives::Printable, 191},
    {48, When::Character, 25, Gives::Control, 20},
    {50, When::Character, 0x2264, Gives::Printable, 197},
    {50, When::Character, 0x2265, Gives::Printable, 198},
    {51, When::Always, 0, Gives::Printable, 127},
    {71, When::Always, 0, Gives::Control, 27},
    {76, When::Always, 0, Gives::Control, 13},
    {82, When::Option, 0, Gives::Printable, 216},
    {83, When::Option, 0, Gives::Printable, 185},
    {84, When::Option, 0, Gives::Printable, 178},
    {85, When::Option, 0, Gives::Printable, 179},
    {86, When::Option, 0, Gives::Printable, 170},
    {87, When::Option, 0, Gives::Printable, 215},
    {88, When::Option, 0, Gives::Printable, 186},
    {115, When::Always, 0, Gives::Cursor, 2},
    {116, When::Always, 0, Gives::Cursor, 18},
    {117, When::Always, 0, Gives::Control, 7},
    {119, When::Always, 0, Gives::Cursor, 5},
    {121, When::Always, 0, Gives::Cursor, 3},
    {123, When::Always, 0, Gives::Cursor, 8},
    {124, When::Always, 0, Gives::Cursor, 21},
    {125, When::Always, 0, Gives::Cursor, 10},
    {126, When::Always, 0, Gives::Cursor, 11},
    // Keypad 7, 8 and 9 are handled apart: Option changes U, Control switches output.
    {89, When::Always, 229, Gives::Printable, 0},
    {91, When::Always, 230, Gives::Printable, 2},
    {92, When::Always, 188, Gives::Printable, 1},
};

bool holds(const KeyRow& row, int64_t u, uint64_t m) {
  switch (row.Condition) {
    case When::Character: return u == row.Character;
    case When::NoCharacters: return u == 0;
    case When::CharacterAndOption: return u == row.Character && (m & kOptionBit);
    case When::NoCharactersAndOption: return u == 0 && (m & kOptionBit);
    case When::Always: return true;
    case When::Option: return (m & kOptionBit) != 0;
  }
  return false;
}

// Every flag is overwritten from the bits, so a modifier that has been released is cleared here
// too and needs no event of its own.
void setModifierFlags(uint64_t m) {
  t_CapsLockPressed = (m & kCapsLockBit) != 0;
  t_ShiftPressed = (m & kShiftBit) != 0;
  t_ControlPressed = (m & kControlBit) != 0;
  t_OptionPressed = (m & kOptionBit) != 0;
  t_CommandPressed = (m & kCommandBit) != 0;
  t_FnPressed = (m & kFnBit) != 0;
}

bool isOutputSwitchKey(int64_t k) { return k == 89 || k == 91 || k == 92; }
}  // namespace

// A modifier pressed alone changes the state flags but puts no event in the queue.
void t_ModifierEventHandler(const t_KeyInput& event) { setModifierFlags(event.ModifierFlags); }

// Refreshes the modifier flags, fills an event, then looks for its value first in the key table
// and then by the general rule. The flags are updated even when the key ends up producing no
// event.
void t_KeyEventHandler(uint8_t window, const t_KeyInput& event) {
  const int64_t k = event.KeyCode;
  const uint64_t m = event.ModifierFlags;
  // Without characters U is 0, which the NoCharacters rows look for. If no row takes the key, 0
  // passes the general rule as well and an event with value 0 is queued.
  int64_t u = event.Characters.empty() ? 0 : firstscalar(event.Characters);
  const int64_t time = platform::absoluteMilliseconds();
  setModifierFlags(m);

  t_Event e;
  e.Kind = 1;
  e.Index = k;
  e.Description = event.Characters;
  e.Window = window;
  e.Time = time;
  t_SetModifierFields(e, m);
  e.FnPressed = (m & kFnBit) != 0;

  bool decided = false;
  // The highest key in the table is 126, so other key codes skip the scan.
  if (k >= 0 && k <= 126) {
    for (const KeyRow& row : kKeyTable) {
      if (row.Key != k) continue;
      // These keys leave the loop with nothing decided, so the general rule sets the value. Option
      // is tested before Control: with Option, key 89 becomes 229; with Control alone, output is
      // redirected and no event is queued; with neither, U stays the typed character.
      if (isOutputSwitchKey(k)) {
        if (m & kOptionBit) {
          u = row.Character;
        } else if (m & kControlBit) {
          t_RedirectOutput(window, row.Value);
          return;
        }
        break;
      }
      // A failed condition moves on to the next row, since a later one may hold the same key with
      // another character.
      if (!holds(row, u, m)) continue;
      switch (row.Result) {
        case Gives::Printable:
        case Gives::Control: e.Value = row.Value; break;
        case Gives::PrintableOrShifted: e.Value = (m & kShiftBit) ? row.ShiftedValue : row.Value; break;
        case Gives::Cursor:
          e.Value = row.Value;
          e.CursorKeyPressed = true;
          break;
      }
      decided = true;
      break;
    }
  }
  // Characters up to 255 keep their own number as the value. Function characters are shifted down
  // to follow on from F1 at 129, so 63237 becomes 130.
  if (!decided) {
    if (u >= 0 && u <= 255) {
      e.Value = u;  // printable from 32, control below
    } else if (u >= kFirstFunctionCharacter) {
      e.Value = u - kFunctionKeyOffset;
      e.FunctionKeyPressed = true;
    } else {
      // Scalars from 256 to 63235 that no row has translated, such as U+0142, are dropped without
      // an event.
      return;  // outside the 8-bit set
    }
  }
  t_AppendEvent(e);
}

void viewKeyDown(uint8_t window, const t_KeyInput& event) {
  // The gate decides just about the event. The pressed state below is set even for a window that
  // ignores events, and after the event has been queued.
  if (t_ViewDeliversEvent("viewKeyDown", window)) t_KeyEventHandler(window, event);
  t_KeyPressed = true;
}
