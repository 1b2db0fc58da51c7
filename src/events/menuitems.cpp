// Reading and changing the menu bar's items by the titles of their menus.
#include "events/menuitems.h"

int64_t t_MenuItemIndex(const std::string&, const std::string&) { return -2; }
void t_MenuItemDelete(const std::string&, int64_t) {}
std::string t_MenuItemTitle(const std::string&, int64_t) { return {}; }
