// The interface description both drivers build at launch.
#include "platform/interface.h"

namespace platform {
// Fixed tables answer by window number and by menu order, with no state except the menu list,
// which is built once. The menus take the graphic windows' titles from here, so a new title
// reaches both places. A number below 0 or above 12 falls through to the empty record; graphic
// window 7 lands at 250, 250.
WindowDescription describedWindow(int n) {
  // The graphic windows stand in a cascade from the top-left.
  if (n >= 0 && n < t_GraphicWindowCount)
    return {"Grafikfenster " + std::to_string(n), 40 + 30 * n, 40 + 30 * n, 640, 400};
  switch (n) {
    case kPasteboardWindow: return {"Zwischenablage", 120, 120, 520, 320};
    case kPrinterWindow: return {"Virtueller Drucker", 160, 100, 640, 420};
    case kConsoleWindow: return {"Systemkonsole", 200, 140, 640, 420};
    case kPreferencesWindow: return {"Einstellungen", 260, 180, 420, 240};
    case kMainWindow: return {"Kolvane – Übersicht", 220, 160, 560, 330};
    default: return {};
  }
}

namespace {
std::vector<MenuDescription> buildMenus() {
  // Fields left out at the end of an item keep their defaults, so {} is a separator. The quitting
  // item shares tag 0 with the separators; its last field sets it apart.
  MenuDescription file{
      "Datei",
      {{"Fenster ausblenden", 201, 'W', true}, {"Alle Fenster ausblenden", 200}, {}, {"Beenden", 0, 'Q', false, true}}};
  MenuDescription edit{
      "Bearbeiten",
      {{"Bild kopieren", 110, 'P', true}, {"Text kopieren", 111, 'C', true}, {"Fensteraktion", 113, 'A', true}}};
  MenuDescription windows{"Fenster", {}};
  // Each graphic window n: shown by tag 213 + 2n (Control+Shift+n), hidden by the tag after.
  for (int n = 0; n < t_GraphicWindowCount; ++n) {
    const std::string title = describedWindow(n).Title;
    // Window 7 takes tags 227 and 228, directly below the console's 229. A ninth graphic window
    // would collide with the console's tags, and the digit key holds only for n up to 9.
    windows.Items.push_back({title + " zeigen", 213 + 2 * n, char('0' + n), true});
    windows.Items.push_back({title + " ausblenden", 214 + 2 * n});
  }
  // These titles are written out, so renaming a special window in describedWindow leaves its items
  // unchanged.
  windows.Items.insert(windows.Items.end(), {{},
                                             {"Zwischenablage zeigen", 211},
                                             {"Zwischenablage ausblenden", 212},
                                             {},
                                             {"Virtueller Drucker zeigen", 209},
                                             {"Virtueller Drucker ausblenden", 210},
                                             {"Drucker leeren", 112},
                                             {},
                                             {"Systemkonsole zeigen", 229},
                                             {"Systemkonsole ausblenden", 230},
                                             {"Konsole leeren", 114},
                                             {},
                                             {"Hauptfenster zeigen", 205},
                                             {"Hauptfenster ausblenden", 206},
                                             {"Einstellungen zeigen", 207},
                                             {"Einstellungen ausblenden", 208}});
  return {file, edit, windows};
}
}  // namespace

const std::vector<MenuDescription>& describedMenus() {
  // Built on the first call, even with several threads calling; later calls return the same list.
  static const std::vector<MenuDescription> menus = buildMenus();
  return menus;
}
}  // namespace platform
