// The one menu model shown in every window's menu bar. Main thread only.
#pragma once
#include <cstdint>
#include <string>

struct NativeMenu;

namespace platform {
// The top-level menu with that title (no '&' mnemonics), none when there is none.
NativeMenu* menuWithTitle(const std::string& title);
int64_t menuItemCount(NativeMenu* menu);
// A separator has the empty title.
std::string menuItemTitleAt(NativeMenu* menu, int64_t index);
void menuRemoveItemAt(NativeMenu* menu, int64_t index);
}  // namespace platform
