// The table below keeps one row a line.
// clang-format off
/// \file
/// Line input and keys. Keys reach the program as events in t_EventQueue (kolvane/events.h);
/// these operations take them from there. Every key event carries a value 0 to 255, the code of
/// the runtime's 8-bit character set (codes 32 to 255 read as Latin-1): t_ReadEvent returns it,
/// t_GetKey returns the character of that code as UTF-8 (F1 as "\u0081"), and t_CurrentEvent
/// keeps the whole record. A key whose character lies outside the set (Ā, Ő, ...) and the lock
/// keys queue no event; so does Control with keypad 7, 8 or 9, which switches the output.
///
/// | value | key |
/// |---|---|
/// | 32 to 126, 160 to 255 | the character typed, as the keyboard layout gives it: a 97, A 65, ä 228, Ä 196, ö 246, ü 252, ß 223, § 167, ° 176, µ 181 |
/// | 1 to 26 | Control with a letter: Ctrl+A 1 to Ctrl+Z 26 |
/// | 13 | Return, and Enter on the keypad |
/// | 27 | Escape, and Clear on the keypad |
/// | 9, 20 | Tab, Shift+Tab |
/// | 127 | Backspace |
/// | 7 | Delete (Entf), the forward delete |
/// | 8, 21, 11, 10 | the arrows left, right, up, down (`CursorKeyPressed`) |
/// | 2, 5, 18, 3 | Home (Pos1), End, Page Up, Page Down (`CursorKeyPressed`) |
/// | 129 to 163 | the function keys F1 to F35: F1 129, F2 130, ..., F12 140 (`FunctionKeyPressed`) |
/// | 164, 195 | Insert (Einfg), Help (`FunctionKeyPressed`) |
/// | 164 | € (AltGr+E on a German layout) |
/// | 94, 180, 96 | a dead key (^, ´, `) followed by Space; followed by a letter, the letter it makes (´ then e: é 233) |
///
/// Keys on the keypad set `NumericPadPressed`; with Num Lock off they give the navigation keys'
/// values. With Alt, the keypad's 0 to 9 give 216, 185, 178, 179, 170, 215, 186, 229, 230 and 188.
// clang-format on
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

/// Waits for the next key (showing the cursor of `window` meanwhile) and returns its character.
std::string t_GetKey(uint8_t window);
/// Waits for a J/N answer: returns 1 for J or Y, 0 for N, `defaultValue` for Return or Space,
/// -1 for Escape, -2 for any other key; with `echo` the answer is printed as "J" or "N".
int64_t t_GetYesNo(uint8_t window, int64_t defaultValue, bool echo);
/// Prints `prompt` and `preset` and lets the user edit the line (at most `maxCharacters`); `mode`
/// 2 takes whole numbers, 3 decimal numbers, 4 digits and one inner "-", others any character.
/// Returns the line after Return, "" after Escape; with `noWait` returns at once after set-up.
std::string t_InputForm(uint8_t window, const std::string& prompt, const std::string& preset, bool noWait, int64_t mode,
                        int64_t maxCharacters);
/// Performs one editing key of the line editor on the input that t_InputForm set up.
void t_InputEdit(uint8_t window, int64_t key);
/// Inserts the character `code` at the edit position when the input mode and the room allow it.
void t_InputInsert(uint8_t window, int64_t code);
/// Queues one key event per character of `text` (UTF-8), as if typed.
void t_PostText(const std::string& text);

/// A key is held down.
extern std::atomic<bool> t_KeyPressed;
/// Caps Lock is on.
extern std::atomic<bool> t_CapsLockPressed;
/// Shift is held.
extern std::atomic<bool> t_ShiftPressed;
/// Control is held.
extern std::atomic<bool> t_ControlPressed;
/// Alt (Option) is held.
extern std::atomic<bool> t_OptionPressed;
/// Meta (Command) is held.
extern std::atomic<bool> t_CommandPressed;
/// Fn is held (never on Linux).
extern std::atomic<bool> t_FnPressed;
