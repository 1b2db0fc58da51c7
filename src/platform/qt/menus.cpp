// The one menu model: German menus whose QMenu objects sit in every window's menu bar, so a
// change to a menu shows in every bar. Every item but Beenden, Bild sichern, Vollbild and the recording
// reports to MenuHandler; Bild sichern, Vollbild, Aufnahme starten and their separators belong to the layer alone,
// unseen by the runtime's positions and counts.
#include <QAction>
#include <QKeySequence>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/entry_points.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/qt/keys.h"
#include "platform/qt/native.h"
#include "tools/log.h"

namespace platform::qt {
std::vector<NativeMenu*> g_menus;

namespace {
int g_menuBarHeight = 0;
QAction* g_quitAction = nullptr;
QAction* g_fullScreenAction = nullptr;
QAction* g_recordingAction = nullptr;
QAction* g_savePictureAction = nullptr;
std::vector<QAction*> g_layerItems;

// The items of a menu as the runtime sees them.
QList<QAction*> modelItems(const NativeMenu* menu) {
  QList<QAction*> items = menu->actions();
  items.removeIf(
      [](QAction* a) { return std::find(g_layerItems.begin(), g_layerItems.end(), a) != g_layerItems.end(); });
  return items;
}

QAction* addItem(NativeMenu* menu, const MenuItemDescription& item) {
  if (item.Title.empty()) return menu->addSeparator();
  QAction* action = menu->addAction(QString::fromStdString(item.Title));
  action->setData(static_cast<qlonglong>(item.Tag));
  if (item.Key) {
    const Qt::KeyboardModifiers modifiers =
        item.Shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::KeyboardModifiers(Qt::ControlModifier);
    action->setShortcut(QKeySequence(modifiers | Qt::Key(item.Key)));
  }
  return action;
}

// An item of the layer alone after a separator of its own, with Control+Shift and key.
QAction* addLayerItem(NativeMenu* menu, const char* title, Qt::Key key) {
  g_layerItems.push_back(menu->addSeparator());
  QAction* action = menu->addAction(QString::fromUtf8(title));
  action->setData(0);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key));
  g_layerItems.push_back(action);
  return action;
}

// The same, placed before the item before.
QAction* insertLayerItem(NativeMenu* menu, QAction* before, const char* title, Qt::Key key) {
  QAction* action = addLayerItem(menu, title, key);
  QAction* separator = g_layerItems[g_layerItems.size() - 2];
  menu->removeAction(separator);
  menu->removeAction(action);
  menu->insertAction(before, separator);
  menu->insertAction(before, action);
  return action;
}

// The key's character in lower case and its modifiers in the runtime's bits.
void keyEquivalent(const QAction* action, std::string& key, uint64_t& mask) {
  key.clear();
  mask = 0;
  QKeySequence sequence = action->shortcut();
  if (sequence.isEmpty()) return;
  QKeyCombination combination = sequence[0];
  Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  int code = combination.key();
  if (code >= 0x20 && code < 0x110000) {
    char32_t c = static_cast<char32_t>(code);
    key = QString::fromUcs4(&c, 1).toLower().toStdString();
  }
  if (modifiers & Qt::ShiftModifier) mask |= kShiftBit;
  if (modifiers & Qt::ControlModifier) mask |= kControlBit;
  if (modifiers & Qt::AltModifier) mask |= kOptionBit;
  if (modifiers & Qt::MetaModifier) mask |= kCommandBit;
}

void itemChosen(NativeMenu* menu, QAction* action) {
  if (action == g_quitAction) {
    quitApplication();
  }
  if (action == g_fullScreenAction) {
    toggleFullScreen();
    return;
  }
  if (action == g_recordingAction) {
    toggleRecording();
    return;
  }
  if (action == g_savePictureAction) {
    saveActivePicture();
    return;
  }
  t_MenuItemInfo info;
  info.HasMenu = true;
  info.MenuTitle = plainTitle(menu->title());
  info.ItemTitle = plainTitle(action->text());
  keyEquivalent(action, info.KeyEquivalent, info.KeyEquivalentModifierMask);
  info.Tag = action->data().toLongLong();
  MenuHandler(info);
}
}  // namespace

// Quitting ends the process at once: a program thread that waits cannot hold up the exit. Only
// the clipboard's hand-over to the clipboard manager comes first, for one second at most.
[[noreturn]] void quitApplication() {
  endAllRecordings();  // their files complete before anything else ends
  applicationWillTerminate();
  try {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::_Exit(0);
    }).detach();
  } catch (...) {
    std::_Exit(0);  // without the bound, no hand-over
  }
  // The last lines, as far as a reader takes them within the same bound.
  t_FlushOutput(500);
  handOverClipboard();
  std::_Exit(0);
}

std::string plainTitle(const QString& title) {
  QString plain;
  for (qsizetype i = 0; i < title.size(); ++i) {
    if (title[i] == QLatin1Char('&')) {
      if (i + 1 < title.size() && title[i + 1] == QLatin1Char('&')) plain += QLatin1Char('&'), ++i;
      continue;
    }
    plain += title[i];
  }
  return plain.toStdString();
}

void buildMenus() {
  if (!g_menus.empty()) return;
  for (const MenuDescription& description : describedMenus()) {
    auto* menu = new NativeMenu(QString::fromStdString(description.Title));
    for (const MenuItemDescription& item : description.Items) {
      QAction* action = addItem(menu, item);
      if (item.Quits) g_quitAction = action;
    }
    g_menus.push_back(menu);
  }
  // Bild sichern, the recording and Vollbild belong to the layer alone: the first before Beenden's
  // separator, the others at the ends of the edit and window menus.
  NativeMenu* file = g_menus[0];
  const QList<QAction*> fileItems = file->actions();
  const qsizetype quit = fileItems.indexOf(g_quitAction);
  g_savePictureAction = insertLayerItem(file, fileItems[quit > 0 ? quit - 1 : 0], "Bild sichern \u2026", Qt::Key_S);
  NativeMenu* edit = g_menus[1];
  g_recordingAction = addLayerItem(edit, "Aufnahme starten", Qt::Key_R);
  addRecordingItem(edit, g_recordingAction);
  g_fullScreenAction = addLayerItem(g_menus.back(), "Vollbild", Qt::Key_F);
  for (NativeMenu* menu : g_menus)
    QObject::connect(menu, &QMenu::triggered, menu, [menu](QAction* action) { itemChosen(menu, action); });
}

QMenuBar* makeMenuBar(QWidget* window) {
  auto* bar = new QMenuBar(window);
  bar->setNativeMenuBar(false);
  for (NativeMenu* menu : g_menus) {
    bar->addMenu(menu);
    // The window itself carries the items too, so their shortcuts work while its bar is hidden.
    window->addActions(menu->actions());
  }
  if (g_menuBarHeight == 0) g_menuBarHeight = bar->sizeHint().height();
  return bar;
}

int menuBarHeight() { return g_menuBarHeight; }
}  // namespace platform::qt

using namespace platform::qt;

namespace platform {
NativeMenu* menuWithTitle(const std::string& title) {
  for (NativeMenu* menu : g_menus)
    if (plainTitle(menu->title()) == title) return menu;
  return nullptr;
}

int64_t menuItemCount(NativeMenu* menu) { return menu ? modelItems(menu).size() : 0; }

std::string menuItemTitleAt(NativeMenu* menu, int64_t index) {
  if (!menu) return {};
  const QList<QAction*> items = modelItems(menu);
  if (index < 0 || index >= items.size()) return {};
  QAction* action = items[index];
  return action->isSeparator() ? std::string() : plainTitle(action->text());
}

void menuRemoveItemAt(NativeMenu* menu, int64_t index) {
  if (!menu) return;
  const QList<QAction*> items = modelItems(menu);
  if (index < 0 || index >= items.size()) return;
  QAction* action = items[index];
  menu->removeAction(action);
  if (action == g_quitAction) g_quitAction = nullptr;
  delete action;
}
}  // namespace platform
