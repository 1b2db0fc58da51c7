/// \file
/// Line input and keys. Keys reach the program as events in t_EventQueue (kolvane/events.h);
/// these operations take them from there. Key values: the character's Unicode scalar, 13 Return,
/// 27 Escape, 127 Backspace, 8 and 21 the left and right arrows, 11 and 10 up and down.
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
