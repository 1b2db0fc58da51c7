// The video memory and window table after the one-time start, the menu actions and the menu
// clean-up, the palette, block moves and the common checks' lines.
#include <gtest/gtest.h>

#include <QMenu>
#include <pthread.h>

#include <algorithm>

#include "events/event.h"
#include "events/menus.h"
#include "platform/menus.h"
#include "platform/qt/native.h"
#include "platform/threads.h"
#include "video/memory.h"
#include "video_fixture.h"

namespace {
// Gives the item titles of a menu from top to bottom. A missing menu gives an empty list, because
// the loop condition tests the pointer before asking for the count.
std::vector<std::string> menuTitles(const std::string& menu) {
  std::vector<std::string> out;
  NativeMenu* m = platform::menuWithTitle(menu);
  for (int64_t i = 0; m && i < platform::menuItemCount(m); ++i) out.push_back(platform::menuItemTitleAt(m, i));
  return out;
}
}  // namespace

TEST(VideoMemory, InitMemoryGivesFullMemoryAndDefaultRecords) {
  // The state before the start: no window records, the ready flag down and 255 as the program
  // window.
  EXPECT_TRUE(t_Windows.empty());
  EXPECT_FALSE(t_MemoryReady.load());
  EXPECT_EQ(t_ProgramWindow.load(), 255);
  test::OutputCapture out;
  t_InitMemory();
  EXPECT_TRUE(t_MemoryInitStarted.load());
  EXPECT_TRUE(t_MemoryReady.load());
  const auto lines = videotest::lines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "t_InitMemory: Start.");
  EXPECT_EQ(lines.back(), "t_InitMemory: End.");

  // The lock is taken only after the start has returned and is held while the shared memory and
  // records are read.
  t_RuntimeGuard guard;
  EXPECT_EQ(t_HighMemory, 0xFFFFFF);
  // 16777231 is 0xFFFFFF + 16, so the vector reaches 15 bytes past the address in t_HighMemory;
  // those bytes are filled with 255 as well.
  ASSERT_EQ(t_Memory.size(), 16777231u);
  EXPECT_TRUE(std::all_of(t_Memory.begin(), t_Memory.end(), [](uint8_t b) { return b == 255; }));
  ASSERT_EQ(t_Windows.size(), 8u);
  for (const t_Window& w : t_Windows) {
    EXPECT_FALSE(w.Initialized);
    EXPECT_FALSE(w.Visible);
    EXPECT_EQ(w.RefreshRate, 30);
    EXPECT_TRUE(w.VerticalBlank);
    EXPECT_EQ(w.TextRedirectOutput, 1);
    // -1 marks a range that has not been assigned; 0 would be a valid address.
    EXPECT_EQ(w.MemoryStart, -1);
    EXPECT_EQ(w.MemoryEnd, -1);
    EXPECT_EQ(w.TextMemoryStart, -1);
    EXPECT_EQ(w.TextMemoryEnd, -1);
    EXPECT_EQ(w.RGBColor, (t_RGBColor{255, 0, 0, 0}));
    EXPECT_EQ(w.RGBColorBorder, (t_RGBColor{255, 0, 0, 0}));
    EXPECT_EQ(w.Font.HeaderSize, 16);
    EXPECT_EQ(w.Font.Identifier, (Bytes{'z', 'e', 'b', 'f'}));
    EXPECT_TRUE(w.Font.Data.empty());
    EXPECT_EQ(w.Window, nullptr);
    EXPECT_EQ(w.View, nullptr);
  }
}

TEST(VideoMemory, InitMemoryRegistersThirtySevenMenuActionsInOrder) {
  t_InitMemory();
  t_RuntimeGuard guard;
  ASSERT_EQ(t_MenuActions.size(), 37u);
  // The expected order is 200 to 231, which is 32 tags, followed by 110 to 114, which is 5 more,
  // together 37. The lower tags come last, so a sorted list would fail.
  std::vector<int64_t> want;
  for (int64_t t = 200; t <= 231; ++t) want.push_back(t);
  for (int64_t t = 110; t <= 114; ++t) want.push_back(t);
  for (std::size_t i = 0; i < want.size(); ++i) {
    const t_MenuAction& a = t_MenuActions[i];
    EXPECT_EQ(a.Tag, want[i]);
    EXPECT_EQ(a.Action, want[i]);
    EXPECT_TRUE(a.Title.empty() && a.Note.empty() && a.FileName.empty() && a.FileTypes.empty() && a.FilePath.empty());
  }
}

TEST(VideoMemory, SecondInitMemoryWritesAndChangesNothing) {
  t_InitMemory();
  {
    // The inner block releases the lock before the memory is started again. The two values differ
    // from the 255 and 0xFFFFFF a start leaves, so a second fill would show.
    t_RuntimeGuard guard;
    t_Memory[100] = 7;
    t_HighMemory = 0x123456;
  }
  test::OutputCapture out;
  t_InitMemory();
  // Both ways in are tried on ready memory; neither may write a line, refill the memory or append
  // the actions again, which would make 74.
  t_EnsureMemory();
  EXPECT_TRUE(videotest::lines(out).empty());
  t_RuntimeGuard guard;
  EXPECT_EQ(t_Memory[100], 7);
  EXPECT_EQ(t_HighMemory, 0x123456);
  EXPECT_EQ(t_MenuActions.size(), 37u);
}

TEST(VideoMemory, EnsureMemoryStartsTheMemoryOnce) {
  test::OutputCapture out;
  t_EnsureMemory();
  EXPECT_TRUE(t_MemoryReady.load());
  // The start line shows that t_EnsureMemory went through t_InitMemory and did not merely find the
  // memory ready.
  EXPECT_TRUE(out.contains("t_InitMemory: Start."));
}

// Our menu bar has "Bearbeiten" and "Fenster" but neither "Edit" nor "Window": every English
// look-up reports its missing menu, and the clean-up items themselves are removed where present.
TEST(VideoMemory, MenuCleanUpLinesOnAGermanMenuBar) {
  ASSERT_NE(platform::menuWithTitle("Bearbeiten"), nullptr);
  ASSERT_EQ(platform::menuWithTitle("Edit"), nullptr);
  // The titles are taken before the start, since the start itself does the clean-up.
  const std::vector<std::string> editBefore = menuTitles("Bearbeiten");
  test::OutputCapture out;
  t_InitMemory();
  // Twelve lines in exact order: the start line, five look-ups, two for the separator, three
  // look-ups and the end line. Changing the order or number of the English look-ups changes this
  // list.
  const std::vector<std::string> want = {"t_InitMemory: Start.",
                                         // Five Edit titles looked for in "Edit".
                                         "t_MenuItemIndex: Menu not found.", "t_MenuItemIndex: Menu not found.",
                                         "t_MenuItemIndex: Menu not found.", "t_MenuItemIndex: Menu not found.",
                                         "t_MenuItemIndex: Menu not found.",
                                         // The trailing separator of "Edit".
                                         "t_MenuItemTitle: Menu not found.", "t_MenuItemDelete: Menu not found.",
                                         // Three Window titles looked for in "Window".
                                         "t_MenuItemIndex: Menu not found.", "t_MenuItemIndex: Menu not found.",
                                         "t_MenuItemIndex: Menu not found.", "t_InitMemory: End."};
  EXPECT_EQ(videotest::lines(out), want);
  // The German Edit menu kept its own items (none of the five titles is ours, its last item is no separator).
  EXPECT_EQ(menuTitles("Bearbeiten"), editBefore);
}

// The items a window system adds on its own, put into our menus as it would, then cleaned up.
TEST(VideoMemory, MenuCleanUpRemovesTheListedItemsAndTheTrailingSeparator) {
  NativeMenu* edit = platform::menuWithTitle("Bearbeiten");
  NativeMenu* window = platform::menuWithTitle("Fenster");
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(window, nullptr);
  // Both lists are taken before anything is added, so they serve as the base for the expected
  // result.
  const std::vector<std::string> editBefore = menuTitles("Bearbeiten");
  const std::vector<std::string> windowBefore = menuTitles("Fenster");
  edit->addSeparator();
  edit->addAction(QString::fromUtf8("Emoji && Symbole"));  // "&&" is a plain "&" in Qt
  edit->addAction(QString::fromUtf8("Diktat starten \u2026"));
  edit->addAction(QString::fromUtf8("Diktat starten\u2026"));  // not one of the titles: stays
  // This separator has to be the last item, since only a trailing one is removed. The separator
  // added first has an item left after it and stays.
  edit->addSeparator();
  window->addAction(QString::fromUtf8("Vollbildmodus"));
  window->addAction(QString::fromUtf8("Tile Window to Left of Screen"));

  test::OutputCapture out;
  t_InitMemory();
  std::vector<std::string> editWant = editBefore;
  // The empty title is the first added separator. After it comes the one added entry that has no
  // space before the ellipsis and so matches no title.
  editWant.push_back("");
  editWant.push_back("Diktat starten\u2026");
  EXPECT_EQ(menuTitles("Bearbeiten"), editWant);
  EXPECT_EQ(menuTitles("Fenster"), windowBefore);
  // In the order of the titles, not of the items.
  const auto lines = videotest::lines(out);
  // Vollbildmodus was added first but is reported second, which shows that the search runs through
  // the list of titles and not through the menu.
  const auto left = std::find(lines.begin(), lines.end(), "*** Found Fenster Menu Item Tile Window to Left of Screen");
  const auto full = std::find(lines.begin(), lines.end(), "*** Found Fenster Menu Item Vollbildmodus");
  ASSERT_NE(left, lines.end());
  ASSERT_NE(full, lines.end());
  EXPECT_LT(left, full);
  // A title that is not in the menu gives no found line.
  EXPECT_FALSE(out.contains("*** Found Fenster Menu Item Tile Window to Right of Screen"));
}

TEST(VideoMemory, PaletteColours) {
  EXPECT_EQ(t_PaletteColor(12), (t_RGBColor{255, 0, 255, 0}));
  EXPECT_EQ(t_PaletteColor(5), (t_RGBColor{255, 84, 84, 84}));
  EXPECT_EQ(t_PaletteColor(8), (t_RGBColor{255, 128, 64, 0}));
  EXPECT_EQ(t_PaletteColor(15), (t_RGBColor{255, 255, 255, 255}));
  EXPECT_EQ(t_PaletteColor(0), (t_RGBColor{255, 0, 0, 0}));
  // Indexes just outside 0 to 15 give opaque black, the same as colour 0, and do not wrap round:
  // 16 would wrap to 0 as well, but -1 would wrap to 15, which is white.
  EXPECT_EQ(t_PaletteColor(16), (t_RGBColor{255, 0, 0, 0}));
  EXPECT_EQ(t_PaletteColor(-1), (t_RGBColor{255, 0, 0, 0}));
  // The whole table as red, green and blue; the fourth value, opacity, comes first in the record
  // and is 255 throughout.
  const uint8_t want[16][3] = {{0, 0, 0},    {255, 0, 0},   {0, 0, 128},     {255, 0, 255},
                               {0, 128, 0},  {84, 84, 84},  {0, 0, 255},     {0, 128, 255},
                               {128, 64, 0}, {255, 128, 0}, {168, 168, 168}, {255, 128, 128},
                               {0, 255, 0},  {255, 255, 0}, {0, 255, 255},   {255, 255, 255}};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t_PaletteColor(i), (t_RGBColor{255, want[i][0], want[i][1], want[i][2]})) << i;
}

TEST(VideoMemory, MoveMemoryCopiesOverlappingRangesBothWays) {
  t_InitMemory();
  using videotest::memoryRange;
  using videotest::setMemory;
  // Bytes 1, 2, 3, 4 at 10 to 13 move up by one to 11 to 14, and address 10 keeps its 1. Copying
  // upward from the lowest byte would overwrite each source byte before it is read and give 1, 1,
  // 1, 1, 1.
  for (int i = 0; i < 4; ++i) setMemory(10 + i, uint8_t(i + 1));
  t_MoveMemory(10, 11, 4);
  EXPECT_EQ(memoryRange(10, 14), (std::vector<uint8_t>{1, 1, 2, 3, 4}));

  // The opposite direction: 2, 3, 4, 5 at 21 to 24 move down to 20 to 23, and address 24 keeps its
  // 5. Here a copy that began at the highest byte would spread the 5.
  for (int i = 0; i < 5; ++i) setMemory(20 + i, uint8_t(i + 1));
  t_MoveMemory(21, 20, 4);
  EXPECT_EQ(memoryRange(20, 24), (std::vector<uint8_t>{2, 3, 4, 5, 5}));

  // A longer overlap upward: every byte arrives, none is copied twice.
  for (int i = 0; i < 100; ++i) setMemory(1000 + i, uint8_t(i));
  // Source 1000 to 1099 and target 1037 to 1136 share 63 bytes. The distance of 37 is no power of
  // two, so a copy in larger blocks is tested at an uneven overlap.
  t_MoveMemory(1000, 1037, 100);
  const auto moved = memoryRange(1037, 1136);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(moved[std::size_t(i)], uint8_t(i));
}

TEST(VideoMemory, MoveMemoryOfNothingOrOutsideTheMemoryTouchesNothing) {
  t_InitMemory();
  using videotest::memoryAt;
  using videotest::setMemory;
  setMemory(10, 1);
  setMemory(11, 2);
  // A count of zero or below copies nothing; address 11 would otherwise take the 1 from address
  // 10.
  t_MoveMemory(10, 11, 0);
  t_MoveMemory(10, 11, -5);
  EXPECT_EQ(memoryAt(11), 2);
  // Ranges reaching past either end of the memory are refused whole.
  t_MoveMemory(10, t_MemorySize - 2, 4);
  // The source would begin two bytes before the memory. Nothing is cut to fit: the two bytes that
  // do exist are not copied either, so address 11 keeps its 2.
  t_MoveMemory(-2, 11, 4);
  EXPECT_EQ(memoryAt(11), 2);
  // The move towards the end had room for two of its four bytes, and the second would have put a 2
  // here. The 255 from the start shows that none was written.
  EXPECT_EQ(memoryAt(t_MemorySize - 1), 255);
}

TEST(VideoMemory, AddMenuActionAppendsARecordWithEmptyStrings) {
  // No start is needed for this: the record is appended although this test never calls
  // t_InitMemory. The tag also serves as the action number.
  t_AddMenuAction(999);
  t_RuntimeGuard guard;
  ASSERT_FALSE(t_MenuActions.empty());
  EXPECT_EQ(t_MenuActions.back().Tag, 999);
  EXPECT_EQ(t_MenuActions.back().Action, 999);
  EXPECT_TRUE(t_MenuActions.back().Title.empty());
}

TEST(VideoMemory, CommonChecksWriteTheirLines) {
  test::OutputCapture out;
  // Number 8 is one past the last of the eight windows; only the refusal is checked here, as the
  // output is cleared below.
  EXPECT_FALSE(t_CheckGraphicWindow("t_Plot", 8));
  EXPECT_FALSE(t_CheckGraphicWindow("t_Plot", 0));  // memory not ready
  t_InitMemory();
  // Drops the lines of the start and of the two checks before it, so that the comparison sees just
  // the next two calls.
  out.clear();
  EXPECT_FALSE(t_CheckGraphicWindow("t_Plot", 3));
  // 255 is the value t_ProgramWindow has before a window is chosen, and it gets a line of its own,
  // without a window number.
  EXPECT_FALSE(t_CheckTextWindow("t_Scrn", 255));
  EXPECT_EQ(videotest::lines(out), (std::vector<std::string>{"t_Plot: Window #3 not initialized.",
                                                             "t_Scrn: Window is not a graphic window."}));
  videotest::initWindow(1, 8, 64, 64, false);
  out.clear();
  EXPECT_TRUE(t_CheckGraphicWindow("t_Color", 1));
  // The same window passes the graphic check and fails the text check, because it was set up
  // without text. The line is the one for a window that was never set up.
  EXPECT_FALSE(t_CheckTextWindow("t_Plot", 1));  // no text plane
  EXPECT_EQ(videotest::lines(out), (std::vector<std::string>{"t_Plot: Window #1 not initialized."}));
}

// With no window records at all, both checks must refuse by number without reading a record, and
// they report the window as not initialized.
TEST(VideoMemory, CommonChecksBeforeTheMemoryExists) {
  test::OutputCapture out;
  EXPECT_FALSE(t_CheckGraphicWindow("t_Plot", 0));
  EXPECT_FALSE(t_CheckTextWindow("t_Plot", 7));
  EXPECT_EQ(videotest::lines(out),
            (std::vector<std::string>{"t_Plot: Window #0 not initialized.", "t_Plot: Window #7 not initialized."}));
}

TEST(VideoMemory, InitMemoryOnTheProgramThreadNamesIt) {
  std::string name;
  int64_t number = 0;
  // The lambda writes to locals by reference, so they may be read only once the program thread has
  // finished it.
  ASSERT_TRUE(test::runOnProgramThread([&] {
    number = platform::currentThreadNumber();
    t_InitMemory();
    char buffer[32] = {};
    // The name is read on the program thread itself, since pthread_self names the calling thread.
    // Linux thread names take at most 16 bytes with the closing zero, so the buffer is large
    // enough.
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
  }));
  // The test's own thread is number 1, so the first one started after it is number 2, the number
  // tested below.
  EXPECT_EQ(platform::currentThreadNumber(), 1);
  // Only the program thread, the runtime's first thread, gets the name.
  if (number == 2)
    EXPECT_EQ(name, "Main Program");
  else
    EXPECT_NE(name, "Main Program");
  EXPECT_TRUE(t_MemoryReady.load());
}
