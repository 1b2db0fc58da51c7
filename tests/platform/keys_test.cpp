// Key translation: the table from Qt's key data to key codes, characters and modifier bits, and
// real key events sent to a graphic view reaching the runtime's key handler.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lookups.h"
#include "events/event.h"
#include "events/keyboard.h"
#include "platform/qt/keys.h"
#include "platform/qt/native.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

using platform::qt::translateKey;

namespace {
// Two layers are checked here: the pure function translateKey, fed row by row from a table, and a
// live graphic view that receives Qt events and fills the runtime's queue. The bit constants name
// the modifier flags which the expected values are built from. The view tests share process-wide
// state, namely the event queues and the pressed-key flags, so they drain the queue before and
// between steps and count exactly what the last step added. Events are delivered synchronously,
// which is why flags and queue can be read straight after each send.
constexpr uint64_t kCaps = 1ull << 16, kShift = 1ull << 17, kControl = 1ull << 18, kAlt = 1ull << 19,
                   kMeta = 1ull << 20, kPad = 1ull << 21;

// Reads exactly one UTF-32 unit, so the character needs no terminator, and gives its UTF-8 bytes.
// The function keys' private-use characters take three bytes each: 0xF700 becomes EF 9C 80.
std::string u8(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// One row of the table: a name for failure messages, then the inputs in the order translateKey
// takes them, then the three expected results. Rows are filled by position, so a field added
// anywhere but at the end shifts the values of every row.
struct Case {
  const char* name;
  // 0 stands for an event without a key code, where the Qt key has to decide. A code the
  // translation doesn't know is treated the same way: the row with 250 and Key_Up still expects
  // 126.
  int x11;
  int key;
  std::string text;
  Qt::KeyboardModifiers mods;
  // Passed apart from mods because the flag counts on its own: the row "keypad flag alone" has no
  // modifiers, yet expects code 87 and kPad.
  bool keypad;
  // 255 is expected where a key has no code of its own, as for Num Lock, F35 and é; its characters
  // may still be filled.
  int64_t code;
  // Not always the text Qt gave: Backspace comes in as \b and is expected as \x7f, keypad Enter
  // comes in as \r and is expected as \x03, and Control A yields \x01 even if Qt's text is empty.
  std::string characters;
  uint64_t flags;
};

const std::vector<Case>& cases() {
  // Built on the first call and kept, so callers can hold the reference for the rest of the run.
  static const std::vector<Case> table = {
      {"a", 0, Qt::Key_A, "a", {}, false, 0, "a", 0},
      {"Shift A", 0, Qt::Key_A, "A", Qt::ShiftModifier, false, 0, "A", kShift},
      {"s", 0, Qt::Key_S, "s", {}, false, 1, "s", 0},
      {"z (US place)", 0, Qt::Key_Z, "z", {}, false, 6, "z", 0},
      {"y", 0, Qt::Key_Y, "y", {}, false, 16, "y", 0},
      {"q", 0, Qt::Key_Q, "q", {}, false, 12, "q", 0},
      {"m", 0, Qt::Key_M, "m", {}, false, 46, "m", 0},
      {"ä", 0, Qt::Key_Adiaeresis, "ä", {}, false, 39, "ä", 0},
      {"1", 0, Qt::Key_1, "1", {}, false, 18, "1", 0},
      {"! on the 1 key", 0, Qt::Key_Exclam, "!", Qt::ShiftModifier, false, 18, "!", kShift},
      {"0", 0, Qt::Key_0, "0", {}, false, 29, "0", 0},
      {"space", 0, Qt::Key_Space, " ", {}, false, 49, " ", 0},
      {"Escape", 0, Qt::Key_Escape, "\x1b", {}, false, 53, "\x1b", 0},
      {"Return", 0, Qt::Key_Return, "\r", {}, false, 36, "\r", 0},
      {"Tab", 0, Qt::Key_Tab, "\t", {}, false, 48, "\t", 0},
      {"Backspace", 0, Qt::Key_Backspace, "\b", {}, false, 51, "\x7f", 0},
      {"keypad Enter", 0, Qt::Key_Enter, "\r", Qt::KeypadModifier, true, 76, "\x03", kPad},
      {"keypad Clear", 0, Qt::Key_Clear, "", Qt::KeypadModifier, true, 71, u8(0xF739), kPad},
      // Num Lock is a lock key, not the keypad's Clear key.
      {"Num Lock", 0, Qt::Key_NumLock, "", Qt::KeypadModifier, true, 255, "", kPad},
      {"Up", 0, Qt::Key_Up, "", {}, false, 126, u8(0xF700), 0},
      {"Down", 0, Qt::Key_Down, "", {}, false, 125, u8(0xF701), 0},
      {"Left", 0, Qt::Key_Left, "", {}, false, 123, u8(0xF702), 0},
      {"Right", 0, Qt::Key_Right, "", {}, false, 124, u8(0xF703), 0},
      {"Home", 0, Qt::Key_Home, "", {}, false, 115, u8(0xF729), 0},
      {"End", 0, Qt::Key_End, "", {}, false, 119, u8(0xF72B), 0},
      {"Page Up", 0, Qt::Key_PageUp, "", {}, false, 116, u8(0xF72C), 0},
      {"Page Down", 0, Qt::Key_PageDown, "", {}, false, 121, u8(0xF72D), 0},
      {"Forward Delete", 0, Qt::Key_Delete, "\x7f", {}, false, 117, u8(0xF728), 0},
      {"Insert", 0, Qt::Key_Insert, "", {}, false, 114, u8(0xF727), 0},
      {"Help", 0, Qt::Key_Help, "", {}, false, 114, u8(0xF746), 0},
      {"F1", 0, Qt::Key_F1, "", {}, false, 122, u8(0xF704), 0},
      {"F2", 0, Qt::Key_F2, "", {}, false, 120, u8(0xF705), 0},
      {"F3", 0, Qt::Key_F3, "", {}, false, 99, u8(0xF706), 0},
      {"F4", 0, Qt::Key_F4, "", {}, false, 118, u8(0xF707), 0},
      {"F5", 0, Qt::Key_F5, "", {}, false, 96, u8(0xF708), 0},
      {"F6", 0, Qt::Key_F6, "", {}, false, 97, u8(0xF709), 0},
      {"F7", 0, Qt::Key_F7, "", {}, false, 98, u8(0xF70A), 0},
      {"F8", 0, Qt::Key_F8, "", {}, false, 100, u8(0xF70B), 0},
      {"F9", 0, Qt::Key_F9, "", {}, false, 101, u8(0xF70C), 0},
      {"F10", 0, Qt::Key_F10, "", {}, false, 109, u8(0xF70D), 0},
      {"F11", 0, Qt::Key_F11, "", {}, false, 103, u8(0xF70E), 0},
      {"F12", 0, Qt::Key_F12, "", {}, false, 111, u8(0xF70F), 0},
      {"F35", 0, Qt::Key_F35, "", {}, false, 255, u8(0xF726), 0},
      {"Control A, Qt gives a", 0, Qt::Key_A, "a", Qt::ControlModifier, false, 0, "\x01", kControl},
      {"Control A, Qt gives none", 0, Qt::Key_A, "", Qt::ControlModifier, false, 0, "\x01", kControl},
      {"Control Z, Qt gives 26", 0, Qt::Key_Z, "\x1a", Qt::ControlModifier, false, 6, "\x1a", kControl},
      {"Control Shift L", 0, Qt::Key_L, "L", Qt::ControlModifier | Qt::ShiftModifier, false, 37, "\x0c",
       kControl | kShift},
      {"Alt and Meta", 0, Qt::Key_B, "b", Qt::AltModifier | Qt::MetaModifier, false, 11, "b", kAlt | kMeta},
      {"keypad 0", 0, Qt::Key_0, "0", Qt::KeypadModifier, true, 82, "0", kPad},
      {"keypad 7", 0, Qt::Key_7, "7", Qt::KeypadModifier, true, 89, "7", kPad},
      {"keypad 8", 0, Qt::Key_8, "8", Qt::KeypadModifier, true, 91, "8", kPad},
      {"keypad 9", 0, Qt::Key_9, "9", Qt::KeypadModifier, true, 92, "9", kPad},
      {"keypad flag alone", 0, Qt::Key_5, "5", {}, true, 87, "5", kPad},
      {"keypad +", 0, Qt::Key_Plus, "+", Qt::KeypadModifier, true, 69, "+", kPad},
      {"keypad .", 0, Qt::Key_Period, ".", Qt::KeypadModifier, true, 65, ".", kPad},
      {"Shift key", 0, Qt::Key_Shift, "", Qt::ShiftModifier, false, 56, "", kShift},
      {"unknown key", 0, Qt::Key_Eacute, "é", {}, false, 255, "é", 0},
      // Under X11 the key code decides, whatever the layout puts on the key.
      {"X11 a", 38, Qt::Key_A, "a", {}, false, 0, "a", 0},
      {"X11 Escape", 9, Qt::Key_Escape, "\x1b", {}, false, 53, "\x1b", 0},
      {"X11 German z on the US y key", 29, Qt::Key_Z, "z", {}, false, 16, "z", 0},
      {"X11 German ä on the ' key", 48, Qt::Key_Adiaeresis, "ä", {}, false, 39, "ä", 0},
      {"X11 TLDE dead key", 49, Qt::Key_Dead_Circumflex, "", {}, false, 10, "", 0},
      {"X11 LSGT <", 94, Qt::Key_Less, "<", {}, false, 50, "<", 0},
      {"X11 German dead acute on =", 21, Qt::Key_Dead_Acute, "", {}, false, 24, "", 0},
      {"X11 keypad Enter", 104, Qt::Key_Enter, "\r", Qt::KeypadModifier, true, 76, "\x03", kPad},
      {"X11 keypad 5 without Num Lock", 84, Qt::Key_Clear, "", Qt::KeypadModifier, true, 87, u8(0xF739), kPad},
      {"X11 Num Lock", 77, Qt::Key_NumLock, "", {}, false, 255, "", 0},
      // Keypad keys without Num Lock are the navigation keys they are labelled with.
      {"X11 keypad 7 as Home", 79, Qt::Key_Home, "", Qt::KeypadModifier, true, 115, u8(0xF729), kPad},
      {"X11 keypad 8 as Up", 80, Qt::Key_Up, "", Qt::KeypadModifier, true, 126, u8(0xF700), kPad},
      {"X11 keypad 9 as Page Up", 81, Qt::Key_PageUp, "", Qt::KeypadModifier, true, 116, u8(0xF72C), kPad},
      {"X11 keypad 4 as Left", 83, Qt::Key_Left, "", Qt::KeypadModifier, true, 123, u8(0xF702), kPad},
      {"X11 keypad 6 as Right", 85, Qt::Key_Right, "", Qt::KeypadModifier, true, 124, u8(0xF703), kPad},
      {"X11 keypad 1 as End", 87, Qt::Key_End, "", Qt::KeypadModifier, true, 119, u8(0xF72B), kPad},
      {"X11 keypad 2 as Down", 88, Qt::Key_Down, "", Qt::KeypadModifier, true, 125, u8(0xF701), kPad},
      {"X11 keypad 3 as Page Down", 89, Qt::Key_PageDown, "", Qt::KeypadModifier, true, 121, u8(0xF72D), kPad},
      {"X11 keypad 0 as Insert", 90, Qt::Key_Insert, "", Qt::KeypadModifier, true, 114, u8(0xF727), kPad},
      {"X11 keypad . as Delete", 91, Qt::Key_Delete, "\x7f", Qt::KeypadModifier, true, 117, u8(0xF728), kPad},
      {"X11 keypad 7 with Num Lock", 79, Qt::Key_7, "7", Qt::KeypadModifier, true, 89, "7", kPad},
      {"keypad Home without a key code", 0, Qt::Key_Home, "", Qt::KeypadModifier, true, 115, u8(0xF729), kPad},
      {"X11 Left", 113, Qt::Key_Left, "", {}, false, 123, u8(0xF702), 0},
      {"X11 F1", 67, Qt::Key_F1, "", {}, false, 122, u8(0xF704), 0},
      {"X11 F12", 96, Qt::Key_F12, "", {}, false, 111, u8(0xF70F), 0},
      {"X11 Delete", 119, Qt::Key_Delete, "\x7f", {}, false, 117, u8(0xF728), 0},
      {"X11 Control A gives 1", 38, Qt::Key_A, "\x01", Qt::ControlModifier, false, 0, "\x01", kControl},
      {"X11 unknown code falls back", 250, Qt::Key_Up, "", {}, false, 126, u8(0xF700), 0},
  };
  return table;
}
}  // namespace

TEST(KeyTranslation, TableOfKeys) {
  // EXPECT rather than ASSERT in this loop lets all rows be checked even after one has failed; the
  // name in the message tells which row it was.
  for (const Case& c : cases()) {
    t_KeyInput key = translateKey(c.x11, c.key, c.text, c.mods, c.keypad);
    EXPECT_EQ(key.KeyCode, c.code) << c.name;
    EXPECT_EQ(key.Characters, c.characters) << c.name;
    EXPECT_EQ(key.ModifierFlags, c.flags) << c.name;
  }
}

// The last argument is the lock's state, which the Qt modifiers don't contain. A capital A with no
// Shift must therefore give kCaps alone, and Shift with Control and the lock gives 65536 + 131072
// + 262144 = 458752.
TEST(KeyTranslation, CapsLockBit) {
  t_KeyInput key = translateKey(38, Qt::Key_A, "A", {}, false, true);
  EXPECT_EQ(key.ModifierFlags, kCaps);
  EXPECT_EQ(platform::qt::modifierBits(Qt::ShiftModifier | Qt::ControlModifier, true), kCaps | kShift | kControl);
}

// Both arrays have the same type, KeyPair[2]. A cache told apart only by type or length would
// return the first table for the second array, and b.at(1) would be 10 instead of 11.
TEST(KeyTranslation, TablesOfTheSameLengthStayApart) {
  static const platform::qt::KeyPair first[] = {{1, 10}, {2, 20}};
  static const platform::qt::KeyPair second[] = {{1, 11}, {3, 33}};
  const platform::qt::KeyTable& a = platform::qt::tableOf(first);
  const platform::qt::KeyTable& b = platform::qt::tableOf(second);
  EXPECT_EQ(a.at(1), 10);
  EXPECT_EQ(b.at(1), 11);
  EXPECT_EQ(b.count(2), 0u);
  EXPECT_EQ(b.at(3), 33);
  // Comparing addresses, not contents, shows that a second call returns the same table object.
  EXPECT_EQ(&platform::qt::tableOf(first), &a);  // built once
}

// The three lock keys count as modifiers too, while keypad Enter, though it sits beside Num Lock,
// does not.
TEST(KeyTranslation, ModifierKeys) {
  for (int k : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_CapsLock, Qt::Key_NumLock,
                Qt::Key_ScrollLock})
    EXPECT_TRUE(platform::qt::isModifierKey(k)) << k;
  for (int k : {Qt::Key_A, Qt::Key_Escape, Qt::Key_F1, Qt::Key_Enter})
    EXPECT_FALSE(platform::qt::isModifierKey(k)) << k;
}

namespace {
// Gives each test the view of window 0 and an empty event queue. A failed ASSERT in SetUp makes
// the test framework skip the test body, so the bodies can use view without checking it.
class ViewKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but the tools are process-wide, so they are initialised only if
    // no earlier test has done it.
    if (!toolsready) initzebtools();
    t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
    ASSERT_TRUE(t_MemoryReady);
    view = t_NativeView(0);
    ASSERT_NE(view, nullptr);
    // Drops whatever opening the window or an earlier test left behind; otherwise the exact counts
    // below would be off.
    take();
  }
  // Copies and clears the queue under its lock, so no event can slip in between the two and be
  // lost. The result is a copy of its own and can be read without the lock.
  std::vector<t_Event> take() {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    std::vector<t_Event> out(t_EventQueue.begin(), t_EventQueue.end());
    t_EventQueue.clear();
    // Reset together with the queue, so that the flag doesn't announce events that are gone.
    t_EventAvailable = false;
    return out;
  }
  // Borrowed from the runtime; the fixture doesn't delete it.
  NativeView* view = nullptr;
};
}  // namespace

// Each click is a press and a release, and seven clicks must give seven events, so releases add
// none.
TEST_F(ViewKeys, RealKeyEventsReachTheKeyHandlerTranslated) {
  QTest::keyClick(view, Qt::Key_Escape);
  QTest::keyClick(view, Qt::Key_Left);
  QTest::keyClick(view, Qt::Key_F1);
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  // ä is not an ASCII character, so the text is handed over explicitly instead of being derived
  // from the key.
  QTest::sendKeyEvent(QTest::Click, view, Qt::Key_Adiaeresis, QString("ä"), {});
  QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(view, Qt::Key_Tab);  // not swallowed by focus handling
  std::vector<t_Event> events = take();
  // ASSERT, because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].Index, 53);
  EXPECT_EQ(events[0].Value, 27);
  EXPECT_EQ(events[1].Index, 123);
  // The translated character for Left is 0xF702, but the event carries 8. Value is thus the result
  // of a further mapping after translateKey, as it is for F1 (129) and for keypad Enter, whose
  // \x03 arrives as 13.
  EXPECT_EQ(events[1].Value, 8);
  EXPECT_TRUE(events[1].CursorKeyPressed);
  EXPECT_EQ(events[2].Index, 122);
  EXPECT_EQ(events[2].Value, 129);
  EXPECT_TRUE(events[2].FunctionKeyPressed);
  EXPECT_EQ(events[3].Value, 1);
  EXPECT_TRUE(events[3].ControlPressed);
  EXPECT_EQ(events[4].Index, 39);
  // Value holds the code point, U+00E4 = 228, while Description holds the same character as UTF-8
  // text.
  EXPECT_EQ(events[4].Value, 228);
  EXPECT_EQ(events[4].Description, "ä");
  EXPECT_EQ(events[5].Index, 76);
  EXPECT_EQ(events[5].Value, 13);
  EXPECT_EQ(events[6].Index, 48);
  EXPECT_EQ(events[6].Value, 9);
  for (const t_Event& e : events) EXPECT_EQ(e.Window, 0);
}

// As X11 reports them: a modifier key's event carries the state before it; Qt gives the state after.
TEST_F(ViewKeys, ModifierKeysAreModifierChangesNotKeys) {
  // The event takes the state before the key, and Qt's modifiers() toggles the key's own bit. A
  // Shift press sent with no modifiers therefore reads as Shift down, and a release sent with
  // Shift reads as Shift up.
  auto send = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers before) {
    QKeyEvent event(type, key, before);
    QApplication::sendEvent(view, &event);
  };
  send(QEvent::KeyPress, Qt::Key_Shift, {});
  EXPECT_TRUE(t_ShiftPressed);
  send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_FALSE(t_ShiftPressed);
  send(QEvent::KeyPress, Qt::Key_Control, {});
  EXPECT_TRUE(t_ControlPressed);
  send(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
  EXPECT_TRUE(t_OptionPressed);
  EXPECT_TRUE(t_ControlPressed);
  // With both keys down, releasing Control must clear only its own flag and leave Alt's, which the
  // runtime keeps as t_OptionPressed.
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(t_ControlPressed);
  EXPECT_TRUE(t_OptionPressed);
  send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_FALSE(t_OptionPressed);
  // Six modifier events were sent and none may have entered the queue.
  EXPECT_TRUE(take().empty());
}

TEST_F(ViewKeys, KeyDownSetsAndKeyUpClearsTheKeyState) {
  QTest::keyPress(view, Qt::Key_B);
  EXPECT_TRUE(t_KeyPressed);
  QTest::keyRelease(view, Qt::Key_B);
  EXPECT_FALSE(t_KeyPressed);
  // Press and release together leave one event; the release only clears the flag.
  ASSERT_EQ(take().size(), 1u);
}

namespace {
// A key event as X11 delivers it: its key code and the modifier state before it.
void sendNative(QWidget* view, QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 x11,
                const QString& text = {}, quint32 nativeMods = 0) {
  // The X11 key code travels as the native scan code; the native virtual key stays 0.
  QKeyEvent event(type, key, mods, x11, 0, nativeMods, text);
  QApplication::sendEvent(view, &event);
}
}  // namespace

TEST_F(ViewKeys, LockKeysChangeOnlyFlags) {
  struct Lock {
    Qt::Key key;
    quint32 x11;
  };
  for (const Lock& lock : {Lock{Qt::Key_NumLock, 77}, Lock{Qt::Key_ScrollLock, 78}, Lock{Qt::Key_CapsLock, 66}}) {
    // Adds the X11 code to any failure message, since the loop runs the same checks for three
    // keys.
    SCOPED_TRACE(lock.x11);
    sendNative(view, QEvent::KeyPress, lock.key, {}, lock.x11);
    sendNative(view, QEvent::KeyRelease, lock.key, {}, lock.x11);
    // QTest's events carry no X11 code, so here the lock key has to be recognised by its Qt key,
    // once with and once without the keypad modifier.
    QTest::keyClick(view, lock.key);
    QTest::keyClick(view, lock.key, Qt::KeypadModifier);
    EXPECT_TRUE(take().empty());
  }
}

// The starting state is unknown, so each press is compared with the state before it. Four rounds
// are an even number of changes: from off the flag goes on, off, on, off and so ends as it
// started, which the last line checks.
TEST_F(ViewKeys, CapsLockFlagFollowsEachPress) {
  const bool start = platform::qt::capsLockOn();  // as earlier tests left it
  bool on = start;
  for (int round = 0; round < 4; ++round) {
    QTest::keyPress(view, Qt::Key_CapsLock);
    EXPECT_NE(t_CapsLockPressed.load(), on) << "press " << round;  // at once, not at the next key
    on = t_CapsLockPressed;
    QTest::keyRelease(view, Qt::Key_CapsLock);
    EXPECT_EQ(t_CapsLockPressed.load(), on) << "release " << round;
    // A key and a click carry the lock's state.
    QTest::keyClick(view, Qt::Key_A);
    // Mouse events land in a queue of their own, so that one is emptied below under its own lock
    // and joined to the key events.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    std::vector<t_Event> events = take();
    {
      std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
      events.insert(events.end(), t_MouseEventQueue.begin(), t_MouseEventQueue.end());
      t_MouseEventQueue.clear();
    }
    // One event for the key and one for the click. The Caps Lock press and release were sent after
    // the previous drain as well, so this also shows that they queue nothing.
    ASSERT_EQ(events.size(), 2u);
    // Bit 0 of Mods carries the lock's state.
    for (const t_Event& e : events) EXPECT_EQ((e.Mods & 1) != 0, on) << "round " << round << " kind " << e.Kind;
  }
  EXPECT_EQ(t_CapsLockPressed.load(), start);
}

// The table translates this key to code 87 with character 0xF739, so it is the view that drops it.
// The same X11 code 84 with the text "5" must still come through, which means the key code alone
// can't be the criterion.
TEST_F(ViewKeys, KeypadFiveWithoutNumLockGivesNothing) {
  sendNative(view, QEvent::KeyPress, Qt::Key_Clear, Qt::KeypadModifier, 84);
  sendNative(view, QEvent::KeyRelease, Qt::Key_Clear, Qt::KeypadModifier, 84);
  EXPECT_TRUE(take().empty());
  sendNative(view, QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 84, "5");
  std::vector<t_Event> events = take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Index, 87);
  EXPECT_EQ(events[0].Value, '5');
}

TEST_F(ViewKeys, CommittedTextIsOneKeyPerCharacterWithTheLastKeysCode) {
  EXPECT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled));
  // Composed text is offered only to widgets that accept input methods, hence the checks of both
  // the attribute and the query. The cast calls the method through QWidget, where it is public.
  EXPECT_TRUE(static_cast<QWidget*>(view)->inputMethodQuery(Qt::ImEnabled).toBool());
  // The key that finished the sequence: e, X11 key code 26.
  sendNative(view, QEvent::KeyPress, Qt::Key_E, {}, 26, "e");
  // Drops the event of the e key itself; only its key code should live on in the view.
  take();
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("é"));
  QApplication::sendEvent(view, &composed);
  std::vector<t_Event> events = take();
  ASSERT_EQ(events.size(), 1u);
  // The commit has no key code, so it borrows that of the last key pressed: X11 code 26, the e
  // key, gives 14. Value is the code point U+00E9 = 233.
  EXPECT_EQ(events[0].Index, 14);
  EXPECT_EQ(events[0].Value, 233);
  EXPECT_EQ(events[0].Description, "é");

  // A dead key followed by a space commits the accent; two characters give two events.
  sendNative(view, QEvent::KeyPress, Qt::Key_Space, {}, 65, " ");
  take();
  QInputMethodEvent accent;
  // Two characters but three bytes in UTF-8, so the text must be split by character. Both events
  // carry 49, the code of the space pressed before.
  accent.setCommitString(QString::fromUtf8("^ü"));
  QApplication::sendEvent(view, &accent);
  events = take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Index, 49);
  EXPECT_EQ(events[0].Value, '^');
  EXPECT_EQ(events[1].Index, 49);
  EXPECT_EQ(events[1].Value, 252);

  // What is still being composed gives nothing.
  QInputMethodEvent preedit(QString::fromUtf8("´"), {});
  // The accent is only preedit text here and the commit string is empty, so no key may result.
  QApplication::sendEvent(view, &preedit);
  EXPECT_TRUE(take().empty());
}
