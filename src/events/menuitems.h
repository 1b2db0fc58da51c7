// Menu bar items by the titles of their menus.
#pragma once
#include <cstdint>
#include <string>

int64_t t_MenuItemIndex(const std::string& menuTitle, const std::string& itemTitle);
void t_MenuItemDelete(const std::string& menuTitle, int64_t position);
std::string t_MenuItemTitle(const std::string& menuTitle, int64_t position);
