// Key translation: a Qt key event becomes the runtime's key record (key code of the key's
// position on a US keyboard, characters, modifier bits), driven by tables.
#pragma once
#include <QKeyEvent>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input.h"

namespace platform::qt {
// The key code of a key that has no place on the US keyboard.
constexpr int64_t kUnknownKeyCode = 255;

// The translation tables: pairs of a Qt key or X11 key code and what it gives.
struct KeyPair {
  int from;
  int64_t to;
};
using KeyTable = std::unordered_map<int, int64_t>;
// The lookup table of one array of pairs, built once for that array.
const KeyTable& keyTable(const KeyPair* pairs, std::size_t count);
template <std::size_t N>
const KeyTable& tableOf(const KeyPair (&pairs)[N]) {
  return keyTable(pairs, N);
}

// From the parts of a key event: the X11 key code (0 when there is none), the Qt key, the text
// Qt reports (UTF-8), Qt's modifiers, whether the key is on the keypad and whether Caps Lock is on.
t_KeyInput translateKey(int x11KeyCode, int qtKey, const std::string& text, Qt::KeyboardModifiers modifiers,
                        bool keypad, bool capsLock = false);
// A whole Qt key event (X11 key codes where the platform gives them); keeps Caps Lock's state.
t_KeyInput translateKeyEvent(const QKeyEvent& event);
// The X11 key code of an event, 0 where there is none.
int x11KeyCodeOf(const QKeyEvent& event);
// The modifier bits alone, for mouse events and modifier changes.
uint64_t modifierBits(Qt::KeyboardModifiers modifiers, bool capsLock);
// Shift, Control, Alt, Meta, the lock keys and their kin: their presses are modifier changes.
bool isModifierKey(int qtKey);
// Caps Lock, Num Lock and Scroll Lock: they change only flags.
bool isLockKey(int qtKey);
// A key that stands for no key at all (keypad 5 without Num Lock).
bool givesNoKey(int x11KeyCode, int qtKey, bool keypad);
// Caps Lock's state after this event (a press that switches it off clears it at once); the
// state is kept for the events that follow.
bool capsLockAfter(const QKeyEvent& event);
// Caps Lock as the latest key event left it.
bool capsLockOn();

// The last key pressed, whose code a text committed by an input method carries.
void notePhysicalKey(int x11KeyCode, int qtKey, bool keypad);
// Under X11, notes every key press, also those an input method keeps (once per application).
void watchPhysicalKeys();
// A committed text as key records: one per character, with the last key's code.
std::vector<t_KeyInput> committedKeys(const QString& text, Qt::KeyboardModifiers modifiers);
}  // namespace platform::qt
