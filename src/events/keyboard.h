// Key events: the key handler with its table, the modifier flags, the key state.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/input.h"

extern std::atomic<bool> t_KeyPressed;
extern std::atomic<bool> t_CapsLockPressed;
extern std::atomic<bool> t_ShiftPressed;
extern std::atomic<bool> t_ControlPressed;
extern std::atomic<bool> t_OptionPressed;
extern std::atomic<bool> t_CommandPressed;
extern std::atomic<bool> t_FnPressed;

void t_KeyEventHandler(uint8_t window, const t_KeyInput& event);
void t_ModifierEventHandler(const t_KeyInput& event);
