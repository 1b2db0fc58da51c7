// The menu event handler with the built-in menu actions.
#pragma once
#include <cstdint>
#include <string>

#include "app/delegate.h"

void t_MenuEventHandler(const t_MenuItemInfo& item);
int64_t t_MenuActionIndex(int64_t tag);
std::string plainscreentext(const std::string& text);
