// Reading and changing the menu bar's items by the titles of their menus, on the main thread.
#include "events/menuitems.h"

#include "platform/dispatch.h"
#include "platform/menus.h"
#include "tools/log.h"

namespace {
// As a position this stands for the last item. In an empty menu it fails the range test like any
// other position.
constexpr int64_t kLastItem = 65535;
}  // namespace

// Gives -2 if the menu is missing, -1 if the menu has no such item, otherwise the zero-based index
// of the first item with that title. The block writes to a local by reference, so t_OnMainThread
// must finish it before returning.
int64_t t_MenuItemIndex(const std::string& menuTitle, const std::string& itemTitle) {
  int64_t result = -2;
  t_OnMainThread([&] {
    NativeMenu* menu = platform::menuWithTitle(menuTitle);
    if (!menu) {
      t_WriteLine("t_MenuItemIndex: Menu not found.");
      return;
    }
    result = -1;
    const int64_t count = platform::menuItemCount(menu);
    for (int64_t i = 0; i < count; ++i) {
      if (platform::menuItemTitleAt(menu, i) == itemTitle) {
        result = i;
        return;
      }
    }
  });
  return result;
}

void t_MenuItemDelete(const std::string& menuTitle, int64_t position) {
  t_OnMainThread([&] {
    NativeMenu* menu = platform::menuWithTitle(menuTitle);
    if (!menu) {
      t_WriteLine("t_MenuItemDelete: Menu not found.");
      return;
    }
    // The count is read in the same main-thread block that removes the item, so the position is
    // checked against the menu it is applied to.
    const int64_t count = platform::menuItemCount(menu);
    if (position == kLastItem && count > 0) {
      platform::menuRemoveItemAt(menu, count - 1);
    } else if (position < 0 || position >= count) {
      t_WriteLine("t_MenuItemDelete: Item position out of range");
    } else {
      platform::menuRemoveItemAt(menu, position);
    }
  });
}

// Returns an empty string when the menu is missing or the position is out of range; the log line
// tells that apart from an item with an empty title.
std::string t_MenuItemTitle(const std::string& menuTitle, int64_t position) {
  std::string result;
  t_OnMainThread([&] {
    NativeMenu* menu = platform::menuWithTitle(menuTitle);
    if (!menu) {
      t_WriteLine("t_MenuItemTitle: Menu not found.");
      return;
    }
    const int64_t count = platform::menuItemCount(menu);
    if (position == kLastItem && count > 0) {
      result = platform::menuItemTitleAt(menu, count - 1);
    } else if (position < 0 || position >= count) {
      t_WriteLine("t_MenuItemTitle: Item position out of range");
    } else {
      result = platform::menuItemTitleAt(menu, position);
    }
  });
  return result;
}
