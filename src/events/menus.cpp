// Menu choices: the menu event, the built-in actions, and the program's menu routine.
#include "events/menus.h"

#include "events/event.h"

void t_MenuEventHandler(const t_MenuItemInfo&) {}
int64_t t_MenuActionIndex(int64_t) { return -1; }
std::string plainscreentext(const std::string& text) { return text; }
