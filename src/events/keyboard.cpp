// Key-down and modifier changes of the graphic views become key events and key state.
#include "events/keyboard.h"

#include "app/delegate.h"
#include "events/event.h"

std::atomic<bool> t_KeyPressed{false};
std::atomic<bool> t_CapsLockPressed{false};
std::atomic<bool> t_ShiftPressed{false};
std::atomic<bool> t_ControlPressed{false};
std::atomic<bool> t_OptionPressed{false};
std::atomic<bool> t_CommandPressed{false};
std::atomic<bool> t_FnPressed{false};

void t_KeyEventHandler(uint8_t, const t_KeyInput&) {}
void t_ModifierEventHandler(const t_KeyInput&) {}
void viewKeyDown(uint8_t, const t_KeyInput&) { t_KeyPressed = true; }
