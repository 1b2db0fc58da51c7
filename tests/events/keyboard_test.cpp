// Real key events sent to the graphic views: what reaches the program as key events.
#include <QTest>
#include <gtest/gtest.h>

#include "events/keyboard.h"
#include "fixture.h"
#include "support.h"

using namespace eventtest;

namespace {
// Sends Qt key events to the widget of window 0 and compares the t_Event records that reach the
// key queue. SetUp initialises the window and empties the queue, and each click drains it again,
// so a result holds only what that key caused. Since a click is a press and a release, a single
// event also shows that the release queues nothing. Besides the queue, the tests follow
// t_KeyPressed and the window's TextRedirectOutput. The test of the state before the memory is
// ready does without this fixture, because SetUp would ready it.
class KeyboardEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    initWindowZero();
    ASSERT_TRUE(t_MemoryReady);
    w = view(0);
    ASSERT_NE(w, nullptr);
    takeKeyEvents();
  }
  // One key-down and key-up; the key events it queued.
  std::vector<t_Event> click(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(w, key, mods);
    return takeKeyEvents();
  }
  // Takes the text separately from the key, for characters the key alone does not determine, such
  // as Key_E with the euro sign.
  std::vector<t_Event> click(Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = {}) {
    QTest::sendKeyEvent(QTest::Click, w, key, text, mods);
    return takeKeyEvents();
  }
  QWidget* w = nullptr;
};

int64_t redirection(uint8_t window) {
  t_RuntimeGuard guard;
  return t_Windows[window].TextRedirectOutput;
}
}  // namespace

TEST_F(KeyboardEvents, LetterQueuesItsCharacter) {
  const auto events = click(Qt::Key_A, QString("a"));
  // Must be an ASSERT: with an empty vector, events[0] below would read out of bounds.
  ASSERT_EQ(events.size(), 1u);
  const t_Event& e = events[0];
  EXPECT_EQ(e.Kind, 1);
  EXPECT_EQ(e.Index, 0);
  EXPECT_EQ(e.Description, "a");
  EXPECT_EQ(e.Value, 97);
  EXPECT_EQ(e.Window, 0);
  EXPECT_FALSE(e.CursorKeyPressed);
  EXPECT_FALSE(e.FunctionKeyPressed);
  EXPECT_GT(e.Time, 0);

  const auto shifted = click(Qt::Key_A, QString("A"), Qt::ShiftModifier);
  ASSERT_EQ(shifted.size(), 1u);
  EXPECT_EQ(shifted[0].Value, 65);
  EXPECT_TRUE(shifted[0].ShiftPressed);
  EXPECT_EQ(shifted[0].Mods, 2);
}

TEST_F(KeyboardEvents, SpecialKeysQueueTheirCodes) {
  // Index tells apart keys that share a Value: Return and keypad Enter both give 13 but have Index
  // 36 and 76, and Escape and Clear both give 27 with 53 and 71. The function keys F1, F2 and F12
  // give 128 plus their number, so F12 is 140.
  struct Case {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    int64_t Index;
    int64_t Value;
    bool Cursor;
    bool Function;
  };
  const Case cases[] = {
      {Qt::Key_Escape, {}, 53, 27, false, false},
      {Qt::Key_Return, {}, 36, 13, false, false},
      {Qt::Key_Enter, Qt::KeypadModifier, 76, 13, false, false},
      {Qt::Key_Clear, Qt::KeypadModifier, 71, 27, false, false},
      {Qt::Key_Left, {}, 123, 8, true, false},
      {Qt::Key_Right, {}, 124, 21, true, false},
      {Qt::Key_Down, {}, 125, 10, true, false},
      {Qt::Key_Up, {}, 126, 11, true, false},
      {Qt::Key_Home, {}, 115, 2, true, false},
      {Qt::Key_End, {}, 119, 5, true, false},
      {Qt::Key_PageUp, {}, 116, 18, true, false},
      {Qt::Key_PageDown, {}, 121, 3, true, false},
      {Qt::Key_Delete, {}, 117, 7, false, false},
      {Qt::Key_Backspace, {}, 51, 127, false, false},
      {Qt::Key_Space, {}, 49, 32, false, false},
      {Qt::Key_F1, {}, 122, 129, false, true},
      {Qt::Key_F2, {}, 120, 130, false, true},
      {Qt::Key_F12, {}, 111, 140, false, true},
      {Qt::Key_Help, {}, 114, 195, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Qt key " + std::to_string(c.Key));
    const auto events = click(c.Key, c.Mods);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Index, c.Index);
    EXPECT_EQ(events[0].Value, c.Value);
    EXPECT_EQ(events[0].CursorKeyPressed, c.Cursor);
    EXPECT_EQ(events[0].FunctionKeyPressed, c.Function);
  }
}

// The rows of the key table in kolvane/input.h that the special keys above leave out.
TEST_F(KeyboardEvents, TheReferencesKeyValues) {
  // Value alone is not unique here either: Insert and AltGr+E both give 164, and only
  // FunctionKeyPressed separates them. F13 and F35 carry on the count from 128, as 141 and 163.
  // Keypad Home keeps the 2 of the ordinary Home key but sets NumericPadPressed.
  struct Case {
    const char* what;
    Qt::Key Key;
    const char* text;  // nullptr: what QTest gives
    Qt::KeyboardModifiers Mods;
    int64_t Value;
    bool Function;
    bool Keypad;
  };
  const Qt::KeyboardModifiers altPad = Qt::AltModifier | Qt::KeypadModifier;
  const Case cases[] = {
      {"Tab", Qt::Key_Tab, nullptr, {}, 9, false, false},
      {"Shift+Tab", Qt::Key_Backtab, nullptr, Qt::ShiftModifier, 20, false, false},
      {"Ctrl+Z", Qt::Key_Z, nullptr, Qt::ControlModifier, 26, false, false},
      {"Insert", Qt::Key_Insert, nullptr, {}, 164, true, false},
      {"F13", Qt::Key_F13, nullptr, {}, 141, true, false},
      {"F35", Qt::Key_F35, nullptr, {}, 163, true, false},
      {"AltGr+E", Qt::Key_E, "\u20AC", {}, 164, false, false},
      {"Alt+keypad 0", Qt::Key_0, nullptr, altPad, 216, false, true},
      {"Alt+keypad 6", Qt::Key_6, nullptr, altPad, 186, false, true},
      {"Alt+keypad 8", Qt::Key_8, nullptr, altPad, 230, false, true},
      {"keypad Home without Num Lock", Qt::Key_Home, nullptr, Qt::KeypadModifier, 2, false, true},
      {"keypad 8 with Num Lock", Qt::Key_8, "8", Qt::KeypadModifier, '8', false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null text must take the overload without text, so that QTest supplies its own.
    const auto events = c.text ? click(c.Key, QString::fromUtf8(c.text), c.Mods) : click(c.Key, c.Mods);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Value, c.Value);
    EXPECT_EQ(events[0].FunctionKeyPressed, c.Function);
    EXPECT_EQ(events[0].NumericPadPressed, c.Keypad);
  }
}

TEST_F(KeyboardEvents, UmlautQueuesItsLatinOneCode) {
  const auto events = click(Qt::Key_Adiaeresis, QString::fromUtf8("ä"));
  ASSERT_EQ(events.size(), 1u);
  // 228 is 0xE4, the Latin-1 code of ä, while Description keeps the character as UTF-8 text.
  // U+0100 below is 256, the first code that no longer fits in 8 bits.
  EXPECT_EQ(events[0].Value, 228);
  EXPECT_EQ(events[0].Description, "ä");
  // A character outside the 8-bit set queues nothing.
  EXPECT_TRUE(click(Qt::Key_A, QString::fromUtf8("\u0100")).empty());
}

TEST_F(KeyboardEvents, ControlLetterQueuesTheControlCode) {
  // The text is already the control character here, as a platform may deliver it; the second click
  // brings the plain letter. Both must give 1, the letter's place in the alphabet, just as Ctrl+Z
  // gives 26.
  const auto events = click(Qt::Key_A, QString("\x01"), Qt::ControlModifier);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Value, 1);
  EXPECT_TRUE(events[0].ControlPressed);
  EXPECT_EQ(events[0].Mods, 4);
  // QTest reports the plain letter with Control; it is the same key.
  const auto again = click(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Value, 1);
}

TEST_F(KeyboardEvents, ControlWithKeypadDigitsSwitchesOutputAndQueuesNothing) {
  const Qt::KeyboardModifiers control = Qt::ControlModifier | Qt::KeypadModifier;
  EXPECT_TRUE(click(Qt::Key_8, control).empty());
  // Each digit overwrites the setting: 8 stores 2, 9 stores 1 and 7 stores 0. Ending with 7 leaves
  // 0, which the plain 8 further down must not change.
  EXPECT_EQ(redirection(0), 2);
  EXPECT_TRUE(click(Qt::Key_9, control).empty());
  EXPECT_EQ(redirection(0), 1);
  EXPECT_TRUE(click(Qt::Key_7, control).empty());
  EXPECT_EQ(redirection(0), 0);
  EXPECT_FALSE(t_EventAvailable);

  // Without Control the keypad digit is a digit.
  const auto plain = click(Qt::Key_8, Qt::KeypadModifier);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].Index, 91);
  EXPECT_EQ(plain[0].Value, 56);
  EXPECT_TRUE(plain[0].NumericPadPressed);
  EXPECT_EQ(redirection(0), 0);
}

TEST_F(KeyboardEvents, OptionWithKeypadDigitsQueuesSymbols) {
  const auto eight = click(Qt::Key_8, Qt::AltModifier | Qt::KeypadModifier);
  ASSERT_EQ(eight.size(), 1u);
  EXPECT_EQ(eight[0].Value, 230);
  EXPECT_TRUE(eight[0].OptionPressed);
  // Option wins over Control and leaves the output alone.
  const int64_t before = redirection(0);
  const auto seven = click(Qt::Key_7, Qt::AltModifier | Qt::ControlModifier | Qt::KeypadModifier);
  ASSERT_EQ(seven.size(), 1u);
  EXPECT_EQ(seven[0].Value, 229);
  EXPECT_EQ(redirection(0), before);
}

TEST_F(KeyboardEvents, IgnoredWindowQueuesNothingButKeyStateFollows) {
  setIgnoreEvents(0, true);
  // Press and release are sent apart because a full click would already have cleared t_KeyPressed
  // before it could be checked.
  QTest::keyPress(w, Qt::Key_A);
  EXPECT_TRUE(t_KeyPressed);
  EXPECT_TRUE(takeKeyEvents().empty());
  QTest::keyRelease(w, Qt::Key_A);
  EXPECT_FALSE(t_KeyPressed);
  setIgnoreEvents(0, false);
  // Shows that the flag alone held the events back: once it is cleared, the same key queues one
  // again.
  EXPECT_EQ(click(Qt::Key_A, QString("a")).size(), 1u);
}

TEST_F(KeyboardEvents, UninitialisedWindowReportsAndQueuesNothing) {
  // SetUp initialises window 0 only, so window 1 has a real view but no initialised graphic window
  // behind it.
  QWidget* other = view(1);
  ASSERT_NE(other, nullptr);
  test::OutputCapture out;
  QTest::keyPress(other, Qt::Key_A);
  EXPECT_TRUE(out.contains("viewKeyDown: Graphic window (1) not initialized."));
  EXPECT_TRUE(t_KeyPressed);
  EXPECT_TRUE(takeKeyEvents().empty());
  // The release clears t_KeyPressed, which the press set although nothing was queued.
  QTest::keyRelease(other, Qt::Key_A);
}

TEST(KeyboardBeforeMemory, KeyOnlySetsKeyPressed) {
  // Holds only while no earlier test in the same process has run the fixture's SetUp.
  ASSERT_FALSE(t_MemoryReady);
  QWidget* w = view(0);
  ASSERT_NE(w, nullptr);
  test::OutputCapture out;
  QTest::keyPress(w, Qt::Key_A);
  EXPECT_TRUE(t_KeyPressed);
  EXPECT_FALSE(t_EventAvailable);
  EXPECT_TRUE(t_EventQueue.empty());
  // Lines of the refresh process are filtered out, since they may appear at any moment and say
  // nothing about the key.
  EXPECT_TRUE(ownLines(out).empty());
  QTest::keyRelease(w, Qt::Key_A);
  EXPECT_FALSE(t_KeyPressed);
}

TEST_F(KeyboardEvents, ReadEventTakesTheKeysInOrder) {
  QTest::sendKeyEvent(QTest::Click, w, Qt::Key_H, QString("h"), {});
  QTest::sendKeyEvent(QTest::Click, w, Qt::Key_I, QString("i"), {});
  QTest::keyClick(w, Qt::Key_Escape);
  // Nothing is drained between the clicks, so three events wait in the queue and must come out
  // oldest first.
  EXPECT_EQ(t_ReadEvent(), 'h');
  EXPECT_EQ(t_ReadEvent(), 'i');
  EXPECT_EQ(t_ReadEvent(), 27);
  // Reading returns only the value; the full record of the event last read stays in
  // t_CurrentEvent, here Escape with Index 53.
  EXPECT_EQ(t_CurrentEvent.Index, 53);
  // With the queue empty, the call returns -1 instead of waiting for a key.
  EXPECT_EQ(t_ReadEvent(), -1);
}
