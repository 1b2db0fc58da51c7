// Key and mouse records as the runtime's handlers read them (translated by the Qt layer).
#pragma once
#include <cstdint>
#include <string>

struct t_KeyInput {
  int64_t KeyCode = 0;         // virtual key code of the key's position on a US keyboard
  std::string Characters;      // UTF-8 text of the key, private-use characters for special keys
  uint64_t ModifierFlags = 0;  // bit 16 Caps Lock, 17 Shift, 18 Control, 19 Option, 20 Command, 21 keypad
};

struct t_MouseInput {
  double X = 0, Y = 0;          // locationInWindow: content area below the menu bar, origin bottom-left
  uint64_t ModifierFlags = 0;
  uint64_t PressedButtons = 0;  // bit 0 left, bit 1 right
};
