// The interface description both drivers build at launch: the thirteen windows with their titles
// and places, and the menus with their items in order. The runtime's menu commands act on the
// window numbers and tags given here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Windows 0 to 7 are the graphic windows, each with a view of its own.
constexpr uint8_t t_GraphicWindowCount = 8;

namespace platform {
// The special windows after the graphic ones.
constexpr uint8_t kPasteboardWindow = 8;
constexpr uint8_t kPrinterWindow = 9;
constexpr uint8_t kConsoleWindow = 10;
constexpr uint8_t kPreferencesWindow = 11;
constexpr uint8_t kMainWindow = 12;
constexpr int kWindowCount = 13;

// A window at launch: x and top from the screen's top-left, the size without the menu bar.
struct WindowDescription {
  std::string Title;
  int X = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};
// Window n, 0 to 12; an empty record for any other number.
WindowDescription describedWindow(int n);

// An item of a menu; an empty title is a separator. Key is the shortcut's key with Control ('0'
// to '9', 'A' to 'Z'; 0 for none), Shift held as well where Shift is set. Quits: the item that
// ends the application, which the driver runs itself instead of reporting it.
struct MenuItemDescription {
  std::string Title;
  int64_t Tag = 0;
  char Key = 0;
  bool Shift = false;
  bool Quits = false;
};
struct MenuDescription {
  std::string Title;
  std::vector<MenuItemDescription> Items;
};
// The menus in order, each with its items in order.
const std::vector<MenuDescription>& describedMenus();
}  // namespace platform
