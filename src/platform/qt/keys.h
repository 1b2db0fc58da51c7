// Key translation: a Qt key event becomes the runtime's key record (key code of the key's
// position on a US keyboard, characters, modifier bits), driven by tables.
#pragma once
#include <QKeyEvent>
#include <string>

#include "platform/input.h"

namespace platform::qt {
// Modifier bits of the key record.
constexpr uint64_t kCapsLockBit = 1ull << 16;
constexpr uint64_t kShiftBit = 1ull << 17;
constexpr uint64_t kControlBit = 1ull << 18;
constexpr uint64_t kAltBit = 1ull << 19;
constexpr uint64_t kMetaBit = 1ull << 20;
constexpr uint64_t kKeypadBit = 1ull << 21;
// The key code of a key that has no place on the US keyboard.
constexpr int64_t kUnknownKeyCode = 255;

// From the parts of a key event: the X11 key code (0 when there is none), the Qt key, the text
// Qt reports (UTF-8), Qt's modifiers, whether the key is on the keypad and whether Caps Lock is on.
t_KeyInput translateKey(int x11KeyCode, int qtKey, const std::string& text, Qt::KeyboardModifiers modifiers,
                        bool keypad, bool capsLock = false);
// A whole Qt key event (the X11 key code is taken only under xcb).
t_KeyInput translateKeyEvent(const QKeyEvent& event);
// The modifier bits alone, for mouse events and modifier changes.
uint64_t modifierBits(Qt::KeyboardModifiers modifiers, bool capsLock);
// Shift, Control, Alt, Meta, Caps Lock and their kin: their presses are modifier changes.
bool isModifierKey(int qtKey);
// Caps Lock as the window system reports it for the current event (xcb only).
bool capsLockOn(const QKeyEvent* event);
}  // namespace platform::qt
