// Reading and changing menu bar items by menu title, from the main thread and a program thread.
#include <gtest/gtest.h>

#include "events/menuitems.h"
#include "support.h"

namespace {
// Positions answer until the first one that is out of range.
int64_t itemCount(const std::string& menu) {
  // Probes position after position, with a fresh capture for each, and stops at the first one that
  // writes a line. The returned title can't mark the end, because a separator also answers with an
  // empty string. An unknown menu counts as 0, since its first probe already writes "Menu not
  // found."
  for (int64_t i = 0;; ++i) {
    test::OutputCapture out;
    t_MenuItemTitle(menu, i);
    if (!out.lines().empty()) return i;
  }
}
}  // namespace

TEST(MenuItems, IndexOfItemsAndMenus) {
  test::OutputCapture out;
  EXPECT_EQ(t_MenuItemIndex("Datei", "Fenster ausblenden"), 0);
  EXPECT_EQ(t_MenuItemIndex("Datei", "Alle Fenster ausblenden"), 1);
  EXPECT_EQ(t_MenuItemIndex("Bearbeiten", "Bild kopieren"), 0);
  // A missing item gives -1 and stays silent, while a missing menu gives -2 and writes a line. The
  // capture is therefore checked as empty before the unknown menu is tried.
  EXPECT_EQ(t_MenuItemIndex("Datei", "Gibt es nicht"), -1);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(t_MenuItemIndex("Ablage", "Fenster ausblenden"), -2);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_MenuItemIndex: Menu not found."});
}

TEST(MenuItems, TitlesByPositionAndTheLastItem) {
  test::OutputCapture out;
  EXPECT_EQ(t_MenuItemTitle("Datei", 0), "Fenster ausblenden");
  // 65535 selects the last item whatever the length of the menu, and writes no message. An
  // ordinary position past the end, such as 1000, does.
  const std::string last = t_MenuItemTitle("Datei", 65535);
  EXPECT_EQ(last, "Beenden");
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(t_MenuItemTitle("Datei", -1), "");
  EXPECT_EQ(t_MenuItemTitle("Datei", 1000), "");
  EXPECT_EQ(t_MenuItemTitle("Ablage", 0), "");
  const std::vector<std::string> expected{"t_MenuItemTitle: Item position out of range",
                                          "t_MenuItemTitle: Item position out of range",
                                          "t_MenuItemTitle: Menu not found."};
  EXPECT_EQ(out.lines(), expected);
}

TEST(MenuItems, SeparatorHasTheEmptyTitle) {
  // Walk the Fenster menu: it groups its items with separators.
  int separators = 0;
  const int64_t count = itemCount("Fenster");
  for (int64_t i = 0; i < count; ++i)
    if (t_MenuItemTitle("Fenster", i).empty()) ++separators;
  EXPECT_GT(separators, 0);
}

TEST(MenuItems, DeleteByPositionAndTheLastOne) {
  const int64_t count = itemCount("Datei");
  // Two items go below, the first and the last. With three or more, the item at count - 2 survives
  // both deletions and can be looked up afterwards.
  ASSERT_GE(count, 3);
  const std::string second = t_MenuItemTitle("Datei", 1);
  const std::string beforeLast = t_MenuItemTitle("Datei", count - 2);
  t_MenuItemDelete("Datei", 0);
  // Items behind a deleted one move up, so the old position 1 now answers at 0.
  EXPECT_EQ(t_MenuItemTitle("Datei", 0), second);
  EXPECT_EQ(t_MenuItemIndex("Datei", "Fenster ausblenden"), -1);
  t_MenuItemDelete("Datei", 65535);
  // The last-item value is resolved anew on each call, so after the deletion it reaches the former
  // last but one.
  EXPECT_EQ(t_MenuItemTitle("Datei", 65535), beforeLast);
  EXPECT_EQ(itemCount("Datei"), count - 2);

  // Emptied from the end, the menu has no last item to remove.
  for (int64_t i = 0; i < count - 2; ++i) t_MenuItemDelete("Datei", 65535);
  EXPECT_EQ(itemCount("Datei"), 0);
  test::OutputCapture out;
  t_MenuItemDelete("Datei", 65535);
  t_MenuItemDelete("Datei", 0);
  t_MenuItemDelete("Ablage", 0);
  // In an emptied menu even 65535 counts as out of range.
  EXPECT_EQ(t_MenuItemTitle("Datei", 65535), "");
  const std::vector<std::string> expected{
      "t_MenuItemDelete: Item position out of range", "t_MenuItemDelete: Item position out of range",
      "t_MenuItemDelete: Menu not found.", "t_MenuItemTitle: Item position out of range"};
  EXPECT_EQ(out.lines(), expected);
}

TEST(MenuItems, DeleteOutOfRangeChangesNothing) {
  const std::string last = t_MenuItemTitle("Bearbeiten", 65535);
  test::OutputCapture out;
  t_MenuItemDelete("Bearbeiten", -1);
  // 65534 has no special meaning, unlike 65535, so it is refused as a plain position beyond the
  // end.
  t_MenuItemDelete("Bearbeiten", 65534);
  EXPECT_EQ(out.lines().size(), 2u);
  EXPECT_EQ(t_MenuItemTitle("Bearbeiten", 65535), last);
  EXPECT_EQ(t_MenuItemIndex("Bearbeiten", "Bild kopieren"), 0);
}

// From a program thread the work is done on the main thread and finished when the call returns.
TEST(MenuItemsConcurrency, CallsFromAProgramThread) {
  // The lambda writes these by reference on the other thread. They are read only after
  // runOnProgramThread has returned true.
  int64_t before = 0, after = 0;
  std::string first;
  ASSERT_TRUE(test::runOnProgramThread([&] {
    before = t_MenuItemIndex("Datei", "Alle Fenster ausblenden");
    t_MenuItemDelete("Datei", 0);
    after = t_MenuItemIndex("Datei", "Alle Fenster ausblenden");
    first = t_MenuItemTitle("Datei", 0);
  }));
  EXPECT_EQ(before, 1);
  // Deleting position 0 in between moves the item from 1 to 0.
  EXPECT_EQ(after, 0);
  EXPECT_EQ(first, "Alle Fenster ausblenden");
}
