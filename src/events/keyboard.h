// Key events: the key handler with its table, the modifier flags, the key state.
#pragma once
#include "kolvane/input.h"
#include <atomic>
#include <cstdint>

#include "platform/input.h"

void t_KeyEventHandler(uint8_t window, const t_KeyInput& event);
void t_ModifierEventHandler(const t_KeyInput& event);
