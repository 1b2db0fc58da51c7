// The one menu model as plain titles: the interface description's menus and items, as the Qt
// driver shows them, so that the runtime's menu lookups and deletions act the same. Nothing sends MenuHandler here.
#include "platform/headless/native.h"
#include "platform/interface.h"
#include "platform/menus.h"

namespace platform::headless {
namespace {
// Never destroyed, as a window system's menus live until the process ends.
std::vector<NativeMenu*>& g_menus = *new std::vector<NativeMenu*>;
}  // namespace

void buildMenus() {
  if (!g_menus.empty()) return;
  for (const MenuDescription& description : describedMenus()) {
    auto* menu = new NativeMenu{description.Title, {}};
    for (const MenuItemDescription& item : description.Items) menu->items.push_back(item.Title);
    g_menus.push_back(menu);
  }
}
}  // namespace platform::headless

namespace platform {
NativeMenu* menuWithTitle(const std::string& title) {
  for (NativeMenu* menu : headless::g_menus)
    if (menu->title == title) return menu;
  return nullptr;
}

int64_t menuItemCount(NativeMenu* menu) { return menu ? static_cast<int64_t>(menu->items.size()) : 0; }

std::string menuItemTitleAt(NativeMenu* menu, int64_t index) {
  if (!menu || index < 0 || index >= menuItemCount(menu)) return {};
  return menu->items[static_cast<std::size_t>(index)];
}

void menuRemoveItemAt(NativeMenu* menu, int64_t index) {
  if (!menu || index < 0 || index >= menuItemCount(menu)) return;
  menu->items.erase(menu->items.begin() + index);
}
}  // namespace platform
