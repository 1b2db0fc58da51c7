// The menu event handler with the built-in menu actions.
#pragma once
#include <cstdint>
#include <string>

#include "platform/entry_points.h"

void t_MenuEventHandler(const t_MenuItemInfo& item);
int64_t t_MenuActionIndex(int64_t tag);
// A menu action whose action is its tag.
void t_AddMenuAction(int64_t tag);
// The runtime's start: the built-in menu actions, and the window system's own items taken out.
void t_SetUpMenuActions();
std::string plainscreentext(const std::string& text);
