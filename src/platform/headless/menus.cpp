// The one menu model as plain titles: the Qt driver's menus and items in the same order, so that
// the runtime's menu lookups and deletions act the same. Nothing sends MenuHandler here.
#include "platform/headless/native.h"
#include "platform/menus.h"

namespace platform::headless {
namespace {
// Never destroyed, as a window system's menus live until the process ends.
std::vector<NativeMenu*>& g_menus = *new std::vector<NativeMenu*>;
}  // namespace

void buildMenus() {
  if (!g_menus.empty()) return;
  g_menus.push_back(new NativeMenu{"Datei", {"Fenster ausblenden", "Alle Fenster ausblenden", "", "Beenden"}});
  g_menus.push_back(new NativeMenu{"Bearbeiten", {"Bild kopieren", "Text kopieren", "Fensteraktion"}});
  auto* windows = new NativeMenu{"Fenster", {}};
  for (int n = 0; n < 8; ++n) {
    windows->items.push_back("Grafikfenster " + std::to_string(n) + " zeigen");
    windows->items.push_back("Grafikfenster " + std::to_string(n) + " ausblenden");
  }
  windows->items.insert(windows->items.end(),
                        {"", "Zwischenablage zeigen", "Zwischenablage ausblenden", "", "Virtueller Drucker zeigen",
                         "Virtueller Drucker ausblenden", "Drucker leeren", "", "Systemkonsole zeigen",
                         "Systemkonsole ausblenden", "Konsole leeren", "", "Hauptfenster zeigen",
                         "Hauptfenster ausblenden", "Einstellungen zeigen", "Einstellungen ausblenden"});
  g_menus.push_back(windows);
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
