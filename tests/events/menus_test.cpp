// Menu choices through the real menu items: the queued menu events and every built-in action.
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/placement.h"
#include "app/textwindows.h"
#include "events/menus.h"
#include "fixture.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"
#include "text/glyphs.h"
#include "tools/convert.h"
#include "video/image.h"

using namespace eventtest;
namespace fs = std::filesystem;

namespace {
// The menu handlers add to these counters and the tests compare them with exact values. They are
// atomic because the program's routine runs on worker threads while the main thread reads them. No
// code here sets them back, so a test counts on finding both at zero.
std::atomic<int> g_menuRoutine{0};
std::atomic<int> g_windowAction{0};

// An item the menu bar description does not have, added to the Datei menu.
QAction* addItem(const QString& title, int64_t tag) {
  QAction* action = platform::qt::g_menus.front()->addAction(title);
  // The number stored here comes back as ItemAction in the queued event: 231 in, 231 out.
  action->setData(QVariant::fromValue<qlonglong>(tag));
  return action;
}

// False both for a hidden window and for a number without a native window, so !visible() does not
// tell the two apart.
bool visible(uint8_t window) { return nativeWindow(window) && nativeWindow(window)->isVisible(); }

// Waits until the main window number has followed, since choices such as 110, 111, 113 and 201 act
// on the main window. A failing ASSERT leaves this helper, not the test that called it. The cast
// to int prints the window as a number instead of a character.
void makeMain(uint8_t window) {
  t_WindowFront(window);
  ASSERT_TRUE(test::pumpUntil([&] { return t_MainWindowNumber() == window; })) << int(window);
}

class MenuCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // Both handlers are replaced under their lock, and the inner block releases it before
      // initWindowZero runs.
      std::lock_guard<std::mutex> lock(t_HandlerLock);
      t_MenuHandler = [] { ++g_menuRoutine; };
      t_WindowActionHandler = [] { ++g_windowAction; };
    }
    if (initialise) initWindowZero();
  }
  // Chooses the item with that tag; the menu events it queued.
  std::vector<t_MenuEvent> choose(int64_t tag) {
    QAction* action = itemWithTag(tag);
    // EXPECT instead of ASSERT, because ASSERT needs a function returning void. A missing item is
    // reported with its tag and the result is whatever the queue holds.
    EXPECT_NE(action, nullptr) << tag;
    // trigger() calls the connected slots before it returns, so the event is already queued on the
    // next line. A program routine started by the choice may still be running then, which is why
    // tests wait for g_menuRoutine with pumpUntil.
    if (action) action->trigger();
    return takeMenuEvents();
  }
  bool initialise = true;
};

class MenuCommandsBeforeMemory : public MenuCommands {
 protected:
  // GoogleTest calls SetUp after the constructors, so clearing the flag here is early enough to
  // skip initWindowZero.
  MenuCommandsBeforeMemory() { initialise = false; }
};
}  // namespace

TEST_F(MenuCommands, ItemWithoutActionStartsTheProgramRoutine) {
  QAction* item = addItem("Probe", 0);
  item->trigger();
  const auto events = takeMenuEvents();
  // ASSERT stops the test here when nothing was queued, before events[0] is read.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Kind, 3);
  EXPECT_EQ(events[0].MenuTitle, "Datei");
  EXPECT_EQ(events[0].ItemTitle, "Probe");
  // An item without a shortcut gives an empty key character and key code 0.
  EXPECT_EQ(events[0].ItemKeyChar, "");
  EXPECT_EQ(events[0].ItemKeyAsc, 0);
  EXPECT_EQ(events[0].ItemAction, 0);
  EXPECT_GT(events[0].Time, 0);
  // Taking the events out of the queue leaves this flag set.
  EXPECT_TRUE(t_MenuEventAvailable);
  EXPECT_TRUE(test::pumpUntil([] { return g_menuRoutine == 1; }));
}

TEST_F(MenuCommands, RegisteredTagWithoutEffectAndUnregisteredTag) {
  test::OutputCapture out;
  addItem("Nichts", 231)->trigger();
  auto events = takeMenuEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ItemAction, 231);
  // That something does not happen can only be seen by giving it time: a routine started by
  // mistake would have these 50 ms to count itself.
  test::pump(50);
  EXPECT_EQ(g_menuRoutine, 0);
  EXPECT_TRUE(ownLines(out).empty());

  addItem("Unbekannt", 300)->trigger();
  // Again one event, not two: takeMenuEvents emptied the queue after the first choice.
  events = takeMenuEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ItemAction, 300);
  EXPECT_TRUE(test::pumpUntil([] { return g_menuRoutine == 1; }));
}

TEST_F(MenuCommands, ItemOutsideAnyMenuQueuesAnEmptyEvent) {
  t_MenuItemInfo item;
  item.HasMenu = false;
  // Title and tag are filled in on purpose. Without a menu they must not reach the event, and tag
  // 205, which otherwise shows window 12, must not act but start the program routine.
  item.MenuTitle = "Datei";
  item.Tag = 205;
  t_MenuEventHandler(item);
  const auto events = takeMenuEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Kind, 0);
  EXPECT_EQ(events[0].MenuTitle, "");
  EXPECT_EQ(events[0].ItemAction, 0);
  EXPECT_EQ(events[0].Time, 0);
  EXPECT_TRUE(test::pumpUntil([] { return g_menuRoutine == 1; }));
}

TEST_F(MenuCommands, ShowAndHideTheSpecialWindows) {
  struct Case {
    int64_t Show, Hide;
    uint8_t Window;
  };
  for (const Case c :
       {Case{205, 206, 12}, Case{207, 208, 11}, Case{209, 210, 9}, Case{211, 212, 8}, Case{229, 230, 10}}) {
    SCOPED_TRACE(c.Show);
    t_WindowFront(0);  // keeps one window shown, so hiding the others is not undone
    auto events = choose(c.Show);
    // A built-in action queues its event as well; what it does not do is start the program
    // routine, as the check after the loop shows.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ItemAction, c.Show);
    EXPECT_TRUE(test::pumpUntil([&] { return visible(c.Window); }));
    events = choose(c.Hide);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(test::pumpUntil([&] { return !visible(c.Window); }));
  }
  test::pump(20);
  EXPECT_EQ(g_menuRoutine, 0);
}

TEST_F(MenuCommands, GraphicWindowItemsOnInitialisedAndUninitialisedWindows) {
  auto events = choose(213);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ItemKeyChar, "0");
  EXPECT_EQ(events[0].ItemKeyAsc, '0');
  EXPECT_EQ(events[0].ItemKeyMods, (1ull << 17) | (1ull << 18));
  EXPECT_TRUE(test::pumpUntil([] { return visible(0); }));
  // With window 12 in front, another window stays shown when 214 hides window 0.
  t_WindowFront(12);
  choose(214);
  EXPECT_TRUE(test::pumpUntil([] { return !visible(0); }));

  for (int64_t tag = 215; tag <= 228; ++tag) {
    SCOPED_TRACE(tag);
    // A fresh capture for each tag, so the comparison below sees one message and not those of
    // earlier rounds.
    test::OutputCapture out;
    events = choose(tag);
    EXPECT_EQ(events.size(), 1u);  // queued all the same
    // Tags come in pairs, show then hide, and integer division gives both the same window: 215 and
    // 216 give 1, 227 and 228 give 7.
    const int n = static_cast<int>((tag - 213) / 2);
    EXPECT_EQ(ownLines(out),
              std::vector<std::string>{"t_MenuEventHandler: Window #" + std::to_string(n) + " not initialized."});
    EXPECT_FALSE(visible(static_cast<uint8_t>(n)));
  }
  test::pump(20);
  EXPECT_EQ(g_menuRoutine, 0);
}

TEST_F(MenuCommandsBeforeMemory, GraphicWindowItemBeforeTheRuntimeStarts) {
  // Nothing is registered yet: the choice goes to the program.
  test::OutputCapture out;
  const auto events = choose(213);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(test::pumpUntil([] { return g_menuRoutine == 1; }));
  EXPECT_FALSE(visible(0));
  EXPECT_TRUE(ownLines(out).empty());
  // The same tag that shows window 0 after initialisation has no entry yet, and -1 is the answer
  // for an unknown tag.
  EXPECT_EQ(t_MenuActionIndex(213), -1);
}

TEST_F(MenuCommands, ActionIndexFindsTheFirstEntryOfATag) {
  EXPECT_EQ(t_MenuActionIndex(0), -1);
  EXPECT_EQ(t_MenuActionIndex(300), -1);
  // The table starts with tags 200 to 231 at index 0 to 31, so 231 is found at 31; tags 110 to 114
  // follow at 32 to 36.
  EXPECT_EQ(t_MenuActionIndex(200), 0);
  EXPECT_EQ(t_MenuActionIndex(231), 31);
  EXPECT_EQ(t_MenuActionIndex(110), 32);
  EXPECT_EQ(t_MenuActionIndex(114), 36);
  {
    // Holds the runtime lock while the table grows, as push_back may move its entries. The block
    // ends before the next lookup.
    t_RuntimeGuard guard;
    t_MenuAction extra;
    extra.Tag = 110;
    // The second entry for 110 carries another action and lies behind the first, so a search that
    // took the last match would not return 32.
    extra.Action = 113;
    t_MenuActions.push_back(extra);
  }
  EXPECT_EQ(t_MenuActionIndex(110), 32);
}

TEST_F(MenuCommands, HideAllAndHideTheMainWindow) {
  for (uint8_t w : {uint8_t(0), uint8_t(8), uint8_t(9), uint8_t(10)}) t_WindowFront(w);
  // Window 10 must be the main one before 201, which hides the main window and leaves window 0
  // shown; 200 then hides the rest.
  makeMain(10);
  choose(201);
  EXPECT_TRUE(test::pumpUntil([] { return !visible(10); }));
  EXPECT_TRUE(visible(0));
  choose(200);
  EXPECT_TRUE(test::pumpUntil([] { return !visible(0) && !visible(8) && !visible(9) && !visible(11); }));
}

TEST_F(MenuCommands, CopyThePictureOfTheMainWindow) {
  t_PrintSymbol(0, 'A', 0xF0, 1, 1);  // something other than paper in the corner
  makeMain(0);
  const t_ImageRef picture = t_WindowImage(0);
  ASSERT_TRUE(picture);
  // Old text on the clipboard makes the last check meaningful: it must be gone once the picture is
  // there.
  QGuiApplication::clipboard()->setText("vorher");
  const auto events = choose(110);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].ItemKeyChar, "p");
  const QImage image = QGuiApplication::clipboard()->image();
  ASSERT_EQ(image.width(), picture->Width);
  ASSERT_EQ(image.height(), picture->Height);
  int differing = 0;
  // Compares the 16 x 32 pixels of the first cell, where the A stands. Pixels lie row by row, so
  // with a width of 640 the pixel (3, 2) is at 2 * 640 + 3 = 1283. Alpha is set on both sides so
  // that colour alone decides.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x)
      if ((image.pixel(x, y) | 0xFF000000u) != (picture->Pixels[y * picture->Width + x] | 0xFF000000u)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());  // the picture is the only object
}

TEST_F(MenuCommands, CopyPictureOfAWindowWithoutOneLeavesThePasteboard) {
  makeMain(12);
  // Window 12 has no picture, so this text must survive the choice, though the event is still
  // queued.
  QGuiApplication::clipboard()->setText("vorher");
  EXPECT_EQ(choose(110).size(), 1u);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "vorher");
  EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(MenuCommands, CopyTheScreenTextWithLineDrawingCodes) {
  const std::pair<int, uint8_t> cells[] = {{1, 'H'}, {2, 138}, {3, 140}, {4, 156}, {5, 128}, {6, 133}, {7, 'i'}};
  for (const auto& [x, code] : cells) t_PrintSymbol(0, code, 0xF0, x, 1);
  t_PrintSymbol(0, 157, 0xF0, 1, 3);
  t_PrintSymbol(0, 228, 0xF0, 2, 3);  // ä stays
  makeMain(0);
  choose(111);
  // Linux line ends, so that the lines paste as lines in editors and terminals.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "H|--*Oi\n\n|ä");
}

TEST_F(MenuCommands, CopyTheTextOfThePrinterAndTheConsole) {
  auto& app = t_AppDelegate();
  platform::setTextViewString(app.VirtualPrinterTextView, "Drucker\nZeile 2");
  platform::setTextViewString(app.SystemConsoleTextView, "Konsole");
  // The main window decides which text is copied: 9 stands for the printer view, 10 for the
  // console view.
  makeMain(9);
  choose(111);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Drucker\nZeile 2");
  makeMain(10);
  choose(111);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Konsole");
  // Any other window: only the warning sound.
  makeMain(8);
  choose(111);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Konsole");
}

TEST_F(MenuCommands, EmptyThePrinterAndTheConsole) {
  auto& app = t_AppDelegate();
  platform::setTextViewString(app.VirtualPrinterTextView, "Drucker");
  platform::setTextViewString(app.SystemConsoleTextView, "Konsole");
  // 112 empties the printer and leaves the console alone; 114 then empties the console.
  choose(112);
  EXPECT_EQ(platform::textViewString(app.VirtualPrinterTextView), "");
  EXPECT_EQ(platform::textViewString(app.SystemConsoleTextView), "Konsole");
  choose(114);
  EXPECT_EQ(platform::textViewString(app.SystemConsoleTextView), "");
}

TEST_F(MenuCommands, MissingTextViewsAreReported) {
  auto& app = t_AppDelegate();
  // The pointers are kept so that the lambda can put them back after each choice; makeMain and
  // later code then find the views connected again.
  NativeTextView* const printer = app.VirtualPrinterTextView;
  NativeTextView* const console = app.SystemConsoleTextView;
  std::vector<std::string> lines;
  // Chooses tag while neither text view is connected; collects what the choice wrote.
  auto chooseUnconnected = [&](int64_t tag) {
    app.VirtualPrinterTextView = nullptr;
    app.SystemConsoleTextView = nullptr;
    {
      test::OutputCapture out;
      EXPECT_EQ(choose(tag).size(), 1u);
      for (const auto& l : ownLines(out)) lines.push_back(l);
    }
    app.VirtualPrinterTextView = printer;
    app.SystemConsoleTextView = console;
  };
  // The order of these four choices is the order of the expected lines: 112 and 114 name their own
  // view, 111 names the view of the main window, first 9, then 10.
  chooseUnconnected(112);
  chooseUnconnected(114);
  makeMain(9);
  chooseUnconnected(111);
  makeMain(10);
  chooseUnconnected(111);
  const std::vector<std::string> expected{
      "t_MenuEventHandler: Virtual printer window is nil, resource undefined.",
      "t_MenuEventHandler: System console window is nil, resource undefined.",
      "t_MenuEventHandler: Virtual printer window is nil, resource undefined.",
      "t_MenuEventHandler: System console window is nil, resource undefined.",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(MenuCommands, WindowActionOnlyForGraphicWindows) {
  makeMain(0);
  choose(113);
  // Checked without pumping, so the window action must have run by the time the choice returns.
  // With window 12 in front the count stays at 1.
  EXPECT_EQ(g_windowAction, 1);
  makeMain(12);
  choose(113);
  EXPECT_EQ(g_windowAction, 1);
  test::pump(20);
  EXPECT_EQ(g_menuRoutine, 0);
}

TEST(PlainScreenText, LineDrawingCodesBecomePlainCharacters) {
  // Codes next to the line drawing range, 126 and 161, pass unchanged, as do carriage return and
  // characters far above it.
  const std::pair<int, std::u32string> cases[] = {
      {127, U"#"}, {128, U"*"},      {129, U"#"}, {130, U"<"},      {131, U"="},      {132, U">"}, {133, U"O"},
      {134, U"+"}, {137, U"+"},      {138, U"|"}, {139, U"|"},      {140, U"-"},      {141, U"-"}, {142, U"+"},
      {150, U"+"}, {153, U"+"},      {154, U"-"}, {155, U"-"},      {156, U"-"},      {157, U"|"}, {158, U"+"},
      {159, U"="}, {160, U"\u02FD"}, {126, U"~"}, {161, U"\u00A1"}, {228, U"\u00E4"}, {13, U"\r"}, {0x20AC, U"\u20AC"},
  };
  for (const auto& [code, plain] : cases) {
    EXPECT_EQ(plainscreentext(scalarstoutf8(std::u32string(1, char32_t(code)))), scalarstoutf8(plain)) << code;
  }
  EXPECT_EQ(plainscreentext(""), "");
  // 0x8A is 138 and 0x8C is 140, so they turn into | and - in the middle of ordinary text.
  EXPECT_EQ(plainscreentext(scalarstoutf8(U"a\u008A\u008Cb\rc")), "a|-b\rc");
}

namespace {
// Drives the next file dialog on the main thread: chooses path, or cancels for an empty one.
void driveDialog(QObject* owner, const std::string& path) {
  // The dialog blocks inside trigger() with its own event loop, so the timer has to be started
  // before the choice and fires in that loop. As a child of owner it goes away with it.
  auto* timer = new QTimer(owner);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Not open yet: the timer tries again 5 ms later.
    if (!dialog) return;
    // Stopped before acting, so that one call drives one dialog.
    timer->stop();
    if (path.empty()) {
      static_cast<QDialog&>(*dialog).reject();
      return;
    }
    // The folder is set first because the name field below receives the bare file name.
    dialog->setDirectory(QString::fromStdString(fs::path(path).parent_path().string()));
    // Looks up the fields of Qt's own dialog by their object names; a native system dialog would
    // not offer them.
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
      edit->setText(QString::fromStdString(fs::path(path).filename().string()));
    if (auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox"))
      for (auto* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->click();
  });
  timer->start();
}

// Returns a copy, which stays usable after the lock is released. The tag must be registered, since
// -1 would become a huge index.
t_MenuAction entryOf(int64_t tag) {
  t_RuntimeGuard guard;
  return t_MenuActions[static_cast<std::size_t>(t_MenuActionIndex(tag))];
}
}  // namespace

TEST_F(MenuCommands, OpenAndSaveEntriesOfAProgram) {
  // The process number keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("kolvane-menus-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string existing = (dir / "alte daten.txt").string();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // dialog looks for it.
  std::ofstream(existing) << "x";
  {
    // Adding and filling happen under one lock, so no thread that takes it meets a half-filled
    // entry.
    t_RuntimeGuard guard;
    t_AddMenuAction(500);
    t_AddMenuAction(501);
    // The Action field, not the tag, selects the behaviour: 500 opens a file through 100, and 501
    // saves through 101.
    t_MenuActions[t_MenuActionIndex(500)].Action = 100;
    t_MenuActions[t_MenuActionIndex(500)].Title = "Laden";
    t_MenuActions[t_MenuActionIndex(500)].FileTypes = "txt";
    t_MenuActions[t_MenuActionIndex(501)].Action = 101;
    t_MenuActions[t_MenuActionIndex(501)].FileName = "neu.txt";
  }
  QAction* open = addItem("Laden …", 500);
  QAction* save = addItem("Sichern …", 501);
  {
    QObject owner;
    driveDialog(&owner, existing);
    // trigger() returns after the dialog has closed, so path and name can be checked at once.
    open->trigger();
    EXPECT_EQ(entryOf(500).FilePath, existing);
    EXPECT_EQ(entryOf(500).FileName, "alte daten.txt");
    driveDialog(&owner, (dir / "neu.txt").string());
    save->trigger();
    EXPECT_EQ(entryOf(501).FilePath, (dir / "neu.txt").string());
    EXPECT_EQ(entryOf(501).FileName, "neu.txt");
    // An empty path cancels the dialog, and that must clear the path and name left by the first
    // choice.
    driveDialog(&owner, "");
    open->trigger();
    EXPECT_EQ(entryOf(500).FilePath, "");
    EXPECT_EQ(entryOf(500).FileName, "");
  }
  // Three choices, three events: the cancelled one counts too.
  EXPECT_EQ(takeMenuEvents().size(), 3u);
  test::pump(20);
  EXPECT_EQ(g_menuRoutine, 0);
  fs::remove_all(dir);
}

// The program's menu routine empties the queue on its worker threads while choices keep coming.
class MenuCommandsConcurrency : public MenuCommands {};

TEST_F(MenuCommandsConcurrency, ProgramRoutineDrainsTheQueueWhileChoicesArrive) {
  constexpr int kChoices = 300;
  // Static, so that the lambda below can use the counters without capturing them. They are set to
  // zero again because statics outlive a single run of the test.
  static std::atomic<int> drained{0};
  static std::atomic<int> finished{0};
  drained = 0;
  finished = 0;
  {
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    t_MenuHandler = [] {
      {
        // Counting and clearing share one lock. An event arriving between the two steps would
        // otherwise be thrown away uncounted.
        std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
        drained += static_cast<int>(t_MenuEventQueue.size());
        t_MenuEventQueue.clear();
      }
      ++finished;
    };
  }
  QAction* item = addItem("Programm", 0);
  for (int i = 0; i < kChoices; ++i) {
    item->trigger();
    // Pumps on every sixteenth choice, 19 times in all, so choices arrive both in bursts and
    // between handled events.
    if (i % 16 == 0) test::pump(1);
  }
  // Every choice started one routine; all of them have run before the test ends.
  EXPECT_TRUE(test::pumpUntil([] { return finished == kChoices; }, 20000)) << finished;
  // One routine may take several events and another none, so the number of routines proves nothing
  // about the events. The sum must still be 300: none lost, none counted twice.
  EXPECT_EQ(drained, kChoices);
  EXPECT_TRUE(t_MenuEventAvailable);
}
