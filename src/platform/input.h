// Key and mouse records as the runtime's handlers read them (translated by the driver), and the
// names of their modifier bits.
#pragma once
#include <cstdint>
#include <string>

// Modifier bits of both records.
constexpr uint64_t kCapsLockBit = 1ull << 16;  // the lock's state after the event
constexpr uint64_t kShiftBit = 1ull << 17;
constexpr uint64_t kControlBit = 1ull << 18;
constexpr uint64_t kOptionBit = 1ull << 19;   // Alt
constexpr uint64_t kCommandBit = 1ull << 20;  // Meta / Super
constexpr uint64_t kKeypadBit = 1ull << 21;
constexpr uint64_t kHelpBit = 1ull << 22;  // never set on Linux
constexpr uint64_t kFnBit = 1ull << 23;    // never set on Linux
// An event's Mods field holds the flags from bit 16 up, shifted down.
constexpr int kModsShift = 16;
constexpr uint64_t kModsMask = 0xFFFF;

struct t_KeyInput {
  int64_t KeyCode = 0;         // virtual key code of the key's position on a US keyboard
  std::string Characters;      // UTF-8 text of the key, private-use characters for special keys
  uint64_t ModifierFlags = 0;  // the bits above
};

struct t_MouseInput {
  double X = 0, Y = 0;          // locationInWindow: content area below the menu bar, origin bottom-left
  uint64_t ModifierFlags = 0;   // the bits above, Caps Lock included
  uint64_t PressedButtons = 0;  // bit 0 left, bit 1 right
};
