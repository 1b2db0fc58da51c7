// The menu model: German menus shown in every window's bar, items reporting to the runtime's
// menu handler with their titles, key equivalents and tags.
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

#include "events/event.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/qt/native.h"
#include "platform/windows.h"
#include "support.h"

using platform::qt::g_windows;

namespace {
// Compares each action's own text for exact equality and returns the first match, or null when no
// item has that title. The menu itself must exist, because it is dereferenced at once.
QAction* itemTitled(NativeMenu* menu, const QString& title) {
  for (QAction* a : menu->actions())
    if (a->text() == title) return a;
  return nullptr;
}

// Copies and empties the queue under one hold of its lock, so an event added under the same lock
// lands either in this batch or in the next, never in both. Calling it and dropping the result
// discards events left from earlier steps.
std::vector<t_MenuEvent> takeMenuEvents() {
  std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
  std::vector<t_MenuEvent> out(t_MenuEventQueue.begin(), t_MenuEventQueue.end());
  t_MenuEventQueue.clear();
  return out;
}
}  // namespace

TEST(MenuModel, FindsMenusByTitleAndListsTheirItems) {
  NativeMenu* file = platform::menuWithTitle("Datei");
  NativeMenu* edit = platform::menuWithTitle("Bearbeiten");
  NativeMenu* windows = platform::menuWithTitle("Fenster");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(windows, nullptr);
  // Lookup goes by the exact German title: "datei" differs from an existing menu only in case and
  // still finds nothing.
  EXPECT_EQ(platform::menuWithTitle("Edit"), nullptr);
  EXPECT_EQ(platform::menuWithTitle("datei"), nullptr);

  // The separator counts as an item: three titled entries and one separator make 4, and "Beenden"
  // therefore sits at index 3.
  ASSERT_EQ(platform::menuItemCount(file), 4);
  EXPECT_EQ(platform::menuItemTitleAt(file, 0), "Fenster ausblenden");
  EXPECT_EQ(platform::menuItemTitleAt(file, 1), "Alle Fenster ausblenden");
  EXPECT_EQ(platform::menuItemTitleAt(file, 2), "");  // separator
  EXPECT_EQ(platform::menuItemTitleAt(file, 3), "Beenden");
  // One past the end and -1 both give an empty title, the same answer as for the separator, so an
  // empty title alone does not prove that an item is there.
  EXPECT_EQ(platform::menuItemTitleAt(file, 4), "");
  EXPECT_EQ(platform::menuItemTitleAt(file, -1), "");

  ASSERT_EQ(platform::menuItemCount(edit), 3);
  EXPECT_EQ(platform::menuItemTitleAt(edit, 0), "Bild kopieren");
  EXPECT_EQ(platform::menuItemTitleAt(edit, 1), "Text kopieren");
  EXPECT_EQ(platform::menuItemTitleAt(edit, 2), "Fensteraktion");

  EXPECT_EQ(platform::menuItemTitleAt(windows, 0), "Grafikfenster 0 zeigen");
  // Each graphic window has a show entry followed by a hide entry, so the hide entry of window 7
  // is at 2 * 7 + 1 = 15.
  EXPECT_EQ(platform::menuItemTitleAt(windows, 15), "Grafikfenster 7 ausblenden");
  EXPECT_EQ(platform::menuItemTitleAt(windows, platform::menuItemCount(windows) - 1), "Einstellungen ausblenden");
}

TEST(MenuModel, TagsAndShortcuts) {
  // An empty shortcut in a case is an expectation too: the item must then have no key equivalent
  // at all.
  struct Case {
    const char* menu;
    const char* item;
    int tag;
    QKeySequence shortcut;
  };
  // The graphic windows' tags go up in pairs, show at 213 + 2n and hide at 214 + 2n, so window 7
  // has 227 and 228. Only the first and the last of these windows are sampled here.
  const Case cases[] = {
      {"Datei", "Fenster ausblenden", 201, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
      {"Datei", "Alle Fenster ausblenden", 200, {}},
      {"Datei", "Beenden", 0, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"Bearbeiten", "Bild kopieren", 110, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
      {"Bearbeiten", "Text kopieren", 111, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {"Bearbeiten", "Fensteraktion", 113, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
      {"Fenster", "Grafikfenster 0 zeigen", 213, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0)},
      {"Fenster", "Grafikfenster 0 ausblenden", 214, {}},
      {"Fenster", "Grafikfenster 7 zeigen", 227, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_7)},
      {"Fenster", "Grafikfenster 7 ausblenden", 228, {}},
      {"Fenster", "Zwischenablage zeigen", 211, {}},
      {"Fenster", "Zwischenablage ausblenden", 212, {}},
      {"Fenster", "Virtueller Drucker zeigen", 209, {}},
      {"Fenster", "Virtueller Drucker ausblenden", 210, {}},
      {"Fenster", "Drucker leeren", 112, {}},
      {"Fenster", "Systemkonsole zeigen", 229, {}},
      {"Fenster", "Systemkonsole ausblenden", 230, {}},
      {"Fenster", "Konsole leeren", 114, {}},
      {"Fenster", "Hauptfenster zeigen", 205, {}},
      {"Fenster", "Hauptfenster ausblenden", 206, {}},
      {"Fenster", "Einstellungen zeigen", 207, {}},
      {"Fenster", "Einstellungen ausblenden", 208, {}},
  };
  for (const Case& c : cases) {
    QAction* a = itemTitled(platform::menuWithTitle(c.menu), QString::fromUtf8(c.item));
    ASSERT_NE(a, nullptr) << c.item;
    EXPECT_EQ(a->data().toInt(), c.tag) << c.item;
    EXPECT_EQ(a->shortcut(), c.shortcut) << c.item;
  }
}

TEST(MenuModel, EveryWindowShowsTheSameMenus) {
  for (NativeWindow* w : g_windows) {
    QList<QAction*> bar = w->menuBar->actions();
    // Checked with ASSERT because the loop below indexes the bar by the number of menus.
    ASSERT_EQ(bar.size(), qsizetype(platform::qt::g_menus.size()));
    // Compares pointers, not titles: the bars share the very same menu objects, which is why a
    // change to one menu needs no copying from window to window.
    for (std::size_t i = 0; i < platform::qt::g_menus.size(); ++i) EXPECT_EQ(bar[i]->menu(), platform::qt::g_menus[i]);
  }
}

// Works on the shared menu and puts nothing back, so Bearbeiten is empty at the end. A test that
// needs its items has to start with freshly built menus.
TEST(MenuModel, RemovingAnItemShowsInEveryBar) {
  NativeMenu* edit = platform::menuWithTitle("Bearbeiten");
  ASSERT_EQ(platform::menuItemCount(edit), 3);
  platform::menuRemoveItemAt(edit, 1);
  EXPECT_EQ(platform::menuItemCount(edit), 2);
  EXPECT_EQ(platform::menuItemTitleAt(edit, 1), "Fensteraktion");
  for (NativeWindow* w : g_windows) {
    // Index 1 relies on Bearbeiten being the second menu in the bar.
    QMenu* shown = w->menuBar->actions()[1]->menu();
    // The two items left, then the layer's separator and recording item.
    ASSERT_EQ(shown->actions().size(), 4);
    // The shown menu has 4 actions while menuItemCount gives 2: the model's count leaves out the
    // two that the layer appends. After the removal the order is Bild kopieren, Fensteraktion,
    // separator, Aufnahme starten.
    EXPECT_EQ(shown->actions()[1]->text(), "Fensteraktion");
    EXPECT_EQ(shown->actions()[3]->text(), "Aufnahme starten");
  }
  platform::menuRemoveItemAt(edit, 5);  // out of range: nothing
  platform::menuRemoveItemAt(edit, -1);
  EXPECT_EQ(platform::menuItemCount(edit), 2);
  // Index 0 twice, because the item left over moves down to 0 after the first removal.
  platform::menuRemoveItemAt(edit, 0);
  platform::menuRemoveItemAt(edit, 0);
  EXPECT_EQ(platform::menuItemCount(edit), 0);
  EXPECT_EQ(platform::menuItemTitleAt(edit, 0), "");
}

TEST(MenuModel, TriggeredItemsReachTheMenuHandlerWithTheirData) {
  // Drops whatever is already queued, so that the count of 2 below stands for the two triggers
  // alone.
  takeMenuEvents();
  QAction* copy = itemTitled(platform::menuWithTitle("Bearbeiten"), "Fensteraktion");
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  QAction* show = itemTitled(platform::menuWithTitle("Fenster"), "Zwischenablage ausblenden");
  show->trigger();
  // Taken without running the event loop in between: the events must already be queued when
  // trigger() returns, and in the order of the triggers.
  std::vector<t_MenuEvent> events = takeMenuEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Kind, 3);
  EXPECT_EQ(events[0].MenuTitle, "Bearbeiten");
  EXPECT_EQ(events[0].ItemTitle, "Fensteraktion");
  // The key character is lower case although the shortcut holds Shift; the modifiers are reported
  // apart from it.
  EXPECT_EQ(events[0].ItemKeyChar, "a");
  // Both bits are set for a shortcut with Control and Shift: 0x20000 | 0x40000 = 0x60000. An item
  // without a shortcut reports 0 and an empty key character, as the second event shows.
  EXPECT_EQ(events[0].ItemKeyMods, (1ull << 17) | (1ull << 18));
  // The action number is the tag stored as the item's data, the same 113 that the tag table
  // expects.
  EXPECT_EQ(events[0].ItemAction, 113);
  EXPECT_EQ(events[1].MenuTitle, "Fenster");
  EXPECT_EQ(events[1].ItemTitle, "Zwischenablage ausblenden");
  EXPECT_EQ(events[1].ItemKeyChar, "");
  EXPECT_EQ(events[1].ItemKeyMods, 0u);
  EXPECT_EQ(events[1].ItemAction, 212);
}

// A key equivalent typed into a window chooses its item, also in a window without a menu bar.
TEST(MenuModel, ShortcutsInAWindowChooseTheirItems) {
  // The keys are sent with Control and Shift in both cases, so an item added here needs a shortcut
  // with exactly these two modifiers.
  const struct {
    int window;
    bool menuBar;
    Qt::Key key;
    int64_t action;
    std::string keyChar, menuTitle;
  } cases[] = {
      {12, true, Qt::Key_W, 201, "w", "Datei"},
      {11, false, Qt::Key_P, 110, "p", "Bearbeiten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    takeMenuEvents();
    NativeWindow* w = g_windows[c.window];
    // A style mask of 0 takes the menu bar away. The visibility check below makes sure of that
    // before the key is sent, otherwise the second case would prove no more than the first.
    if (!c.menuBar) platform::setWindowStyleMask(w, 0);
    platform::makeKeyAndOrderFront(w);
    // Shortcuts go to the active window, so the key must wait until the window system has
    // activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->menuBar->isVisible(), c.menuBar);
    QTest::keyClick(w, c.key, Qt::ControlModifier | Qt::ShiftModifier);
    std::vector<t_MenuEvent> events = takeMenuEvents();
    // Exactly one event: the menus are shared by all the windows, and one key press must not
    // report its item more than once.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ItemAction, c.action);
    EXPECT_EQ(events[0].ItemKeyChar, c.keyChar);
    EXPECT_EQ(events[0].MenuTitle, c.menuTitle);
  }
}

TEST(MenuModel, TitlesWithoutMnemonics) {
  // A single ampersand marks the mnemonic and is dropped; a doubled one stands for a real
  // ampersand and becomes one.
  EXPECT_EQ(platform::qt::plainTitle("&Datei"), "Datei");
  EXPECT_EQ(platform::qt::plainTitle("Drucken && Senden"), "Drucken & Senden");
  EXPECT_EQ(platform::qt::plainTitle("Fenster"), "Fenster");
}

TEST(MenuModel, QuitRunsTheTerminationCallbackAndEndsTheProcess) {
  QAction* quit = itemTitled(platform::menuWithTitle("Datei"), "Beenden");
  ASSERT_NE(quit, nullptr);
  // The block runs in a child process, so quitting does not end the test run. Should trigger()
  // return, the child leaves with 3 instead of 0 and the test fails.
  EXPECT_EXIT(
      {
        quit->trigger();
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

// The menus are built from the interface description: every item in its place with its tag and
// its shortcut, and nothing of the runtime's model besides.
TEST(MenuModel, BuiltFromTheInterfaceDescription) {
  const std::vector<platform::MenuDescription>& menus = platform::describedMenus();
  ASSERT_EQ(menus.size(), 3u);
  for (const platform::MenuDescription& described : menus) {
    NativeMenu* menu = platform::menuWithTitle(described.Title);
    ASSERT_NE(menu, nullptr) << described.Title;
    // The equal count shows that the model has no extra items; the loop then compares place by
    // place.
    ASSERT_EQ(platform::menuItemCount(menu), static_cast<int64_t>(described.Items.size())) << described.Title;
    for (std::size_t i = 0; i < described.Items.size(); ++i) {
      const platform::MenuItemDescription& item = described.Items[i];
      EXPECT_EQ(platform::menuItemTitleAt(menu, static_cast<int64_t>(i)), item.Title) << described.Title << " " << i;
      // An entry without a title is a separator. Its empty title has just been compared, and it
      // has no tag or shortcut to check.
      if (item.Title.empty()) continue;
      // Found by title and not by index, so titles must be unique within a menu: for a duplicate
      // the first item would be checked twice.
      QAction* action = itemTitled(menu, QString::fromStdString(item.Title));
      ASSERT_NE(action, nullptr) << item.Title;
      EXPECT_EQ(action->data().toLongLong(), item.Tag) << item.Title;
      // No key means no shortcut. Otherwise Control is always part of it and Shift only on
      // request, so Q without Shift gives Control+Q. The explicit KeyboardModifiers gives both
      // branches of the inner choice the same type.
      const QKeySequence wanted = !item.Key ? QKeySequence()
                                            : QKeySequence((item.Shift ? Qt::ControlModifier | Qt::ShiftModifier
                                                                       : Qt::KeyboardModifiers(Qt::ControlModifier)) |
                                                           Qt::Key(item.Key));
      EXPECT_EQ(action->shortcut(), wanted) << item.Title;
    }
  }
  // One show and one hide item per graphic window, shown with Control+Shift and its digit.
  NativeMenu* windows = platform::menuWithTitle("Fenster");
  for (int n = 0; n < t_GraphicWindowCount; ++n) {
    QAction* show = itemTitled(windows, QString("Grafikfenster %1 zeigen").arg(n));
    ASSERT_NE(show, nullptr) << n;
    // The digit keys follow one another in Qt's numbering, so Key_0 + 7 is Key_7. This holds for
    // window numbers up to 9.
    EXPECT_EQ(show->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_0 + n)));
  }
}
