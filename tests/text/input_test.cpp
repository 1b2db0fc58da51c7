// Line input driven by real key events to window 0's view: the delay field, the input modes, word
// moves, deletions, code entry, copy and paste through the real clipboard, the J/N question.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "app/lookups.h"
#include "events/event.h"
#include "platform/pasteboard.h"
#include "platform/threads.h"
#include "support.h"
#include "text/cursor.h"
#include "text/glyphs.h"
#include "text/input.h"
#include "text/print.h"
#include "text_fixture.h"

using namespace texttest;

namespace {
// Tests the line editor in two ways. A Form runs t_InputForm on a program thread while the main
// thread sends keys and pumps. Other tests pass true, so the call returns once the field is set
// up, and then hand key codes to t_InputEdit themselves. Both ways meet in the record of window 0
// and in the global t_EventQueue with its t_EventAvailable flag. Since a Form handles its keys on
// another thread, a test pumps until the editor waits, the form ends or the expected value appears
// before it relies on the record.
QWidget* view0() { return reinterpret_cast<QWidget*>(t_NativeView(0)); }

void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view0(), k, mods); }
// Qt numbers its letter keys in sequence, so 'd' gives Key_A + 3, which is Key_D. The letter must
// be lower case, because the distance is taken from 'a'.
void control(char letter) { key(Qt::Key(Qt::Key_A + (letter - 'a')), Qt::ControlModifier); }
void type(const std::string& ascii) {
  for (char c : ascii) QTest::keyClick(view0(), c);
}
// Goes straight to the queue, past the view, so a test can choose exact values such as 30, -3 or
// 0xD800.
void post(int64_t value) {
  t_Event e;
  e.Kind = 1;
  e.Value = value;
  t_AppendEvent(e);
}

// Copies the values under the queue's lock and consumes nothing. The lock is released on return,
// so a caller may take it afterwards but must not hold it during the call.
std::vector<int64_t> queuedValues() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  std::vector<int64_t> v;
  for (const t_Event& e : t_EventQueue) v.push_back(e.Value);
  return v;
}

std::u32string inputString() { return record(0).InputString; }

// t_InputForm on a program thread; the test's main thread sends keys and serves the main queue.
class Form {
 public:
  // Returns after the form has had its chance to start waiting, so keys sent next find it ready.
  // The thread captures copies of the strings and its own shared pointer, and so does not depend
  // on the Form object staying alive.
  Form(std::string prompt, std::string preset, int64_t mode, int64_t max) : state_(std::make_shared<State>()) {
    auto state = state_;
    platform::startThread(
        [state, prompt, preset, mode, max] {
          // The false makes the call run until the input ends, which is why it needs a thread
          // other than the one that sends the keys.
          state->result = t_InputForm(0, prompt, preset, false, mode, max);
          // Set after the result is stored: whoever sees done as true may read the string without
          // a lock.
          state->done = true;
        },
        0x400000);
    waitUntilWaiting();
  }
  // The form is waiting for a key once the cursor shows and the queue is empty.
  bool waitUntilWaiting() {
    // An empty queue alone is not enough, since the editor may still be working on the key it has
    // just taken. The cursor level shows that it has come back to waiting.
    return test::pumpUntil([] { return record(0).TextCursorLevel == 1 && !t_EventAvailable.load(); });
  }
  // The expectation does not stop the test, so a form that hangs gives "<running>" here. Its
  // result is not read, because the thread could still be writing it.
  std::string finish() {
    EXPECT_TRUE(test::pumpUntil([this] { return state_->done.load(); })) << "the form did not end";
    return state_->done ? state_->result : std::string("<running>");
  }
  bool done() const { return state_->done; }

 private:
  struct State {
    std::atomic<bool> done{false};
    std::string result;
  };
  // Shared with the thread, so a form that outlives a failed test still writes into valid memory.
  std::shared_ptr<State> state_;
};

// UTF-8, with two bytes for the o umlaut, while the cells hold one byte for it. The prompt takes
// 19 cells, so a field behind it starts in column 20.
const std::string kPrompt = "Verz\xC3\xB6gerung in ms: ";
const std::string kPromptShown = "Verz\xF6gerung in ms: ";  // as the cells hold it
}  // namespace

// The preset's two characters put the cursor in column 20 + 2 = 22. Of "1234-" the field takes
// 123, which makes five characters, and drops the 4 and the minus.
TEST(Input, DelayFieldAcceptsFiveDigits) {
  initScreen();
  Form form(kPrompt, "50", 2, 5);
  const t_Window w = record(0);
  EXPECT_EQ(w.InputHpos, 20);
  EXPECT_EQ(w.InputVpos, 1);
  EXPECT_EQ(w.InputCursorPos, 2);
  EXPECT_EQ(w.TextHpos, 22);
  EXPECT_EQ(lineText(0, 1), kPromptShown + "50");
  type("1234-");
  form.waitUntilWaiting();
  EXPECT_EQ(inputString(), U"50123");
  EXPECT_EQ(lineText(0, 1), kPromptShown + "50123");
  key(Qt::Key_Return);
  EXPECT_EQ(form.finish(), "50123");
  EXPECT_EQ(record(0).TextHpos, 1);
  EXPECT_EQ(record(0).TextVpos, 2);
  EXPECT_EQ(record(0).TextCursorLevel, 0);
  EXPECT_TRUE(record(0).InputFinished);
}

// One form each: its preset, mode and limit, the keys typed, the answer and what line 1 shows.
TEST(Input, ModesLimitsAndMovesGiveTheirAnswers) {
  // In the table below {"-"} sets just the text, while home and end leave it empty and set the
  // key.
  struct Step {
    std::string text;  // typed; empty for a key
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods = {};
  };
  const Step home{"", Qt::Key_Home}, end{"", Qt::Key_End};
  // Hides the function of the same name: it builds a step for the table instead of pressing the
  // key at once.
  auto control = [](char letter) { return Step{"", Qt::Key(Qt::Key_A + (letter - 'a')), Qt::ControlModifier}; };
  // In mode 3 the point becomes a comma and E becomes e; a second point and a second e are
  // refused. For Ctrl-A and Ctrl-D the edit position goes 7, 0, 4, so X lands before "def". Ctrl-S
  // twice goes 7, 4, 0.
  const struct Case {
    const char* what;
    std::string prompt, preset;
    int64_t mode, max;
    std::vector<Step> steps;
    std::string answer, shown;  // shown: line 1 afterwards, when it matters
  } cases[] = {
      // mode 2: a minus only at the start
      {"mode 2", kPrompt, "50", 2, 5, {{"-"}, home, {"-"}, end, {"-"}}, "-50", kPromptShown + "-50"},
      {"mode 3", "", "", 3, 20, {{"1.5E-3.e"}, home, {"-"}}, "-1,5e-3", "-1,5e-3"},
      {"mode 4", "", "", 4, 20, {{"-12-34-"}}, "12-34", ""},  // a minus only inside
      {"Ctrl-A, Ctrl-D", "", "abc def", 0, 20, {control('a'), control('d'), {"X"}}, "abc Xdef", ""},
      {"Ctrl-S twice", "", "abc def", 0, 20, {control('s'), control('s'), {"Y"}}, "Yabc def", ""},
      {"preset over the limit", "", "123456789", 0, 5, {{"6"}}, "12345", "12345"},
      {"limit 0", "", "123", 0, 0, {{"456"}}, "", ""},
  };
  initScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t_Print(0, std::string(1, char(12)));
    Form form(c.prompt, c.preset, c.mode, c.max);
    for (const Step& step : c.steps) {
      // No wait is needed between steps, because the queue keeps the keys in order and finish
      // waits for the end.
      if (step.text.empty())
        key(step.key, step.mods);
      else
        type(step.text);
    }
    key(Qt::Key_Return);
    EXPECT_EQ(form.finish(), c.answer);
    if (!c.shown.empty()) {
      EXPECT_EQ(lineText(0, 1), c.shown);
    }
  }
}

TEST(Input, EscapeBlanksTheFieldAndAnswersEmpty) {
  initScreen();
  Form form(kPrompt, "50", 2, 5);
  type("77");
  key(Qt::Key_Escape);
  EXPECT_EQ(form.finish(), "");
  // The prompt stays and the field is blanked. The prompt's last blank is missing here because
  // lineText leaves off trailing blanks.
  EXPECT_EQ(lineText(0, 1), "Verz\xF6gerung in ms:");
  // This flag tells Escape from Return on an empty field, as both answer with an empty string.
  EXPECT_FALSE(record(0).InputFinished);
  EXPECT_EQ(record(0).TextVpos, 2);
}

TEST(Input, CursorKeysAndDeletions) {
  initScreen();
  Form form("> ", "hello world", 0, 30);
  // The edit position goes from 11 to 9, between r and l. Backspace then takes the r before it and
  // Delete the l after it.
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Backspace);  // hello wold
  key(Qt::Key_Delete);     // hello wod
  key(Qt::Key_Home);
  key(Qt::Key_Backspace);  // nothing at the start
  key(Qt::Key_Right);
  key(Qt::Key_Delete);  // hllo wod
  key(Qt::Key_End);
  key(Qt::Key_Delete);  // nothing at the end
  // Up goes to the start of the text and Down to its end, which the two brackets make visible.
  key(Qt::Key_Up);
  type("<");
  key(Qt::Key_Down);
  type(">");
  form.waitUntilWaiting();
  EXPECT_EQ(lineText(0, 1), "> <hllo wod>");
  control('x');  // everything before the edit position goes
  form.waitUntilWaiting();
  EXPECT_EQ(inputString(), U"");
  EXPECT_EQ(lineText(0, 1), ">");
  type("abc");
  control('z');
  form.waitUntilWaiting();
  EXPECT_EQ(lineText(0, 1), ">");
  type("ok");
  key(Qt::Key_Return);
  EXPECT_EQ(form.finish(), "ok");
}

// The window is 80 columns wide and the field starts in column 70, so it takes 80 - 70 = 10
// characters, a to j in columns 70 to 79, although the limit is 50.
TEST(Input, FieldNearTheRightEdge) {
  initScreen();
  setCursor(0, 70, 3);
  Form form("", "", 0, 50);
  type("abcdefghijklmno");
  key(Qt::Key_Return);
  EXPECT_EQ(form.finish(), "abcdefghij");
  EXPECT_EQ(lineText(0, 3), std::string(69, ' ') + "abcdefghij");
}

// Value 30 opens the entry of a character by its decimal code: 65 gives A and 200 gives U+00C8,
// two bytes in UTF-8. The key that ends a short code is swallowed, so the first Return leaves the
// form running. Mode 1 accepts the code 7 that mode 0 drops.
TEST(Input, CodeEntry) {
  initScreen();
  {
    Form form("", "", 0, 10);
    post(30);
    type("65");
    key(Qt::Key_Return);  // ends the code and is consumed
    form.waitUntilWaiting();
    EXPECT_FALSE(form.done());
    EXPECT_EQ(inputString(), U"A");
    post(30);
    type("7x");  // 7 is below 32 in mode 0; x is consumed
    post(30);
    type("q");  // no digit: nothing
    post(30);
    type("200");  // three digits end the entry by themselves
    type("z");
    key(Qt::Key_Return);
    EXPECT_EQ(form.finish(), "A\xC3\x88z");
  }
  {
    t_Print(0, std::string(1, char(12)));
    Form form("", "", 1, 10);
    post(30);
    type("7x");
    key(Qt::Key_Return);
    EXPECT_EQ(form.finish(), "\x07");
  }
}

TEST(Input, CopyPutsTheTextOnTheClipboard) {
  initScreen();
  Form form("", "", 0, 30);
  type("ab c");
  control('l');
  form.waitUntilWaiting();
  // The copy reaches the clipboard through the main thread; under load it may land a little
  // after the editor waits again.
  EXPECT_TRUE(test::pumpUntil([] { return platform::pasteboardString().value_or("<none>") == "ab c"; }))
      << platform::pasteboardString().value_or("<none>");
  key(Qt::Key_Return);
  EXPECT_EQ(form.finish(), "ab c");
}

TEST(Input, CopyTurnsTheEscapeFormBack) {
  initScreen();
  t_InputForm(0, "", "", true, 0, 30);
  // The escape form is 0x1B, hexadecimal digits, 0x1D.
  struct Case {
    std::u32string text;
    std::string clipboard;
  };
  // Without the closing 0x1D the text is copied as it stands. No digits, a surrogate such as D800
  // or a number too large give the character 0, while 1F600x is read up to the x. The literals are
  // split because a hex escape would otherwise swallow the digits after it.
  const Case cases[] = {
      {U"x\x1b"
       U"20AC\x1d",
       "x\xE2\x82\xAC"},
      {U"x\x1b", "x\x1b"},
      {U"\x1b"
       U"41\x1d\x1b"
       U"42",
       std::string("A\x1b") + "42"},
      {U"\x1bzz\x1d!", std::string(1, '\0') + "!"},
      {U"\x1b"
       U"d800\x1d",
       std::string(1, '\0')},
      {U"\x1b"
       U"1F600x\x1d",
       "\xF0\x9F\x98\x80"},
      {U"\x1b"
       U"FFFFFFFFFFFF\x1d",
       std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    // Writes the text straight into the record. With the edit position at 0, the check also shows
    // that copying takes the whole text and not just the part before the cursor.
    edit(0, [&](t_Window& w) {
      w.InputString = c.text;
      w.InputCursorPos = 0;
    });
    // 12 is Ctrl-L, the twelfth letter. The call runs on the main thread, so the clipboard can be
    // read right after it.
    t_InputEdit(0, 12);
    EXPECT_EQ(platform::pasteboardString().value_or("<none>"), c.clipboard);
    EXPECT_EQ(inputString(), c.text);
  }
}

TEST(Input, PasteTakesTheFirstLineThroughTheRealClipboard) {
  initScreen();
  platform::pasteboardSetString("12\nab");
  Form form("", "", 0, 30);
  control('v');
  // Pasting posts the characters as further keys, so the test waits for the text itself and not
  // just for an editor that is idle again.
  ASSERT_TRUE(test::pumpUntil([] { return inputString() == U"12"; }));
  form.waitUntilWaiting();
  key(Qt::Key_Return);
  EXPECT_EQ(form.finish(), "12");
}

TEST(Input, PastedCharactersAboveLatinOneTakeTheEscapeForm) {
  initScreen();
  t_InputForm(0, "", "", true, 0, 30);
  platform::pasteboardSetString(
      "\xE2\x82\xAC\xC3\xA4"
      "b\r\nnext");
  t_InputEdit(0, 22);
  // The euro sign lies above 255 and becomes 27, its four hex digits and 29. The a umlaut fits in
  // one value, 0xE4. Reading stops at the carriage return.
  EXPECT_EQ(queuedValues(), (std::vector<int64_t>{27, '2', '0', 'A', 'C', 29, 0xE4, 'b'}));
  {
    // Queue and flag are reset together under the lock, so the flag keeps telling the truth and
    // the next check sees no old values.
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventQueue.clear();
    t_EventAvailable = false;
  }
  platform::pasteboardClear();
  t_InputEdit(0, 22);
  EXPECT_TRUE(queuedValues().empty());
}

TEST(Input, EditorStepsOneByOne) {
  initScreen();
  t_InputForm(0, "", "abc def", true, 0, 30);
  struct Step {
    int64_t key;
    int64_t pos;
  };
  // The text is 7 long with words at 0 and 4. Codes 4 and 19 move by words, 8 and 21 by one
  // character, and moves beyond either end stay there. Codes 9 and -4 change nothing.
  const Step steps[] = {{1, 0},  {4, 4}, {4, 7}, {4, 7},  {19, 4}, {19, 0}, {19, 0}, {5, 7}, {8, 6}, {21, 7},
                        {21, 7}, {2, 0}, {8, 0}, {10, 7}, {11, 0}, {3, 7},  {18, 0}, {6, 7}, {9, 7}, {-4, 7}};
  for (const Step& s : steps) {
    t_InputEdit(0, s.key);
    EXPECT_EQ(record(0).InputCursorPos, s.pos) << s.key;
  }
  EXPECT_EQ(inputString(), U"abc def");
  t_InputEdit(0, 13);
  EXPECT_TRUE(record(0).InputFinished);
  // Code 27 empties the text and takes back the finished mark that 13 has just set.
  t_InputEdit(0, 27);
  EXPECT_FALSE(record(0).InputFinished);
  EXPECT_EQ(inputString(), U"");
}

TEST(Input, ChecksOfTheEditor) {
  initScreen();
  test::OutputCapture out;
  EXPECT_EQ(t_InputForm(8, "a", "b", true, 0, 5), "");
  // The window check comes before any waiting, so even with false this returns at once on the
  // test's own thread.
  EXPECT_EQ(t_InputForm(4, "a", "b", false, 0, 5), "");
  t_InputEdit(9, 0);
  t_InputEdit(4, 0);
  t_InputInsert(12, 'a');
  t_InputInsert(4, 'a');
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{
                "t_InputForm: Window is not a graphic window.", "t_InputForm: Window #4 not initialized.",
                "t_InputEdit: Window is not a graphic window.", "t_InputEdit: Window #4 not initialized.",
                "t_InputInsert: Window is not a graphic window.", "t_InputInsert: Window #4 not initialized."}));
}

TEST(Input, GetKeyWithAKeyWaitingDrawsNoCursor) {
  initScreen();
  // Puts a visible character where the cursor would be drawn, so that drawing it would change the
  // saved bytes.
  t_PrintSymbol(0, 'k', 0xC0, 1, 1);
  const std::vector<uint8_t> before = graphicBlock(0);
  type("Q");
  EXPECT_EQ(t_GetKey(0), "Q");
  EXPECT_EQ(graphicBlock(0), before);
  EXPECT_EQ(record(0).TextCursorLevel, 0);
  // Negative values are dropped; an invalid scalar gives the character 0.
  post(-3);
  post(0xD800);
  // The length is given because a plain "\0" literal would make an empty string.
  EXPECT_EQ(t_GetKey(0), std::string(1, '\0'));
}

TEST(Input, GetKeyShowsTheCursorWhileItWaits) {
  initScreen();
  t_PrintSymbol(0, 'k', 0xC0, 1, 1);
  auto result = std::make_shared<std::string>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  platform::startThread(
      [result, done] {
        *result = t_GetKey(0);
        *done = true;
      },
      0x100000);
  ASSERT_TRUE(test::pumpUntil([] { return record(0).TextCursorLevel == 1; }));
  // The cursor shows as ink and paper exchanged: 0xC0 becomes 0x0C, and goes back once the key has
  // come.
  EXPECT_EQ(colourAt(0, 1, 1), 0x0C);
  QTest::sendKeyEvent(QTest::Click, view0(), Qt::Key_Adiaeresis, QString::fromUtf8("\xC3\xA4"), {});
  ASSERT_TRUE(test::pumpUntil([&] { return done->load(); }));
  EXPECT_EQ(*result, "\xC3\xA4");
  EXPECT_EQ(colourAt(0, 1, 1), 0xC0);
  EXPECT_EQ(record(0).TextCursorLevel, 0);
}

TEST(Input, YesNoQuestion) {
  initScreen();
  struct Case {
    std::function<void()> press;
    int64_t defaultValue, result;
    char echo;
  };
  // Return and the space bar take the default. Another key gives -2 and Escape -1, and both echo N
  // even when the default is 1.
  const Case cases[] = {
      {[] { key(Qt::Key_Return); }, 1, 1, 'J'},
      {[] { type(" "); }, 0, 0, 'N'},
      {[] { type("n"); }, 1, 0, 'N'},
      {[] { type("q"); }, 1, -2, 'N'},
      {[] { key(Qt::Key_Escape); }, 1, -1, 'N'},
      {[] { type("j"); }, 0, 1, 'J'},
      {[] { type("Y"); }, 0, 1, 'J'},
  };
  int64_t line = 1;
  for (const Case& c : cases) {
    setCursor(0, 10, line);
    // The key is queued before the question is asked, so t_GetYesNo finds it waiting.
    c.press();
    int64_t answer = 99;
    const int64_t defaultValue = c.defaultValue;
    ASSERT_TRUE(test::runOnProgramThread([&] { answer = t_GetYesNo(0, defaultValue, true); }));
    EXPECT_EQ(answer, c.result);
    EXPECT_EQ(lineText(0, line), std::string(9, ' ') + c.echo) << line;
    EXPECT_EQ(record(0).TextHpos, 11);
    ++line;
  }
  type("n");
  int64_t quiet = 99;
  ASSERT_TRUE(test::runOnProgramThread([&] { quiet = t_GetYesNo(0, 1, false); }));
  EXPECT_EQ(quiet, 0);
}

TEST(Input, PostTextAppendsKeyEvents) {
  t_PostText("a\xC3\xA4\xE2\x82\xAC");
  std::vector<t_Event> events;
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    events.assign(t_EventQueue.begin(), t_EventQueue.end());
  }
  // Stops the test on a wrong count, since the loop below indexes three events.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(t_EventAvailable.load());
  const int64_t values[] = {'a', 0xE4, 0x20AC};
  const char* descriptions[] = {"a", "\xC3\xA4", "\xE2\x82\xAC"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].Kind, 1);
    EXPECT_EQ(events[i].Index, 0);
    EXPECT_EQ(events[i].Value, values[i]);
    EXPECT_EQ(events[i].Description, descriptions[i]);
    EXPECT_EQ(events[i].Window, 1);
    EXPECT_EQ(events[i].Mods, 0);
    EXPECT_GT(events[i].Time, 0);
  }
}

namespace {
// A keypad key without Num Lock as X11 delivers it: the navigation key, keypad flag, the key code
// of its keypad position.
void padKey(Qt::Key k, quint32 x11) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, k, Qt::KeypadModifier, x11, 0, 0);
    QApplication::sendEvent(view0(), &event);
  }
}
}  // namespace

// The edit position goes from 11 to 9, where Delete takes the l. After "<" is typed at the start,
// one step right passes the h, and Delete takes the e.
TEST(Input, KeypadWithoutNumLockMovesAndDeletes) {
  initScreen();
  Form form("> ", "hello world", 0, 30);
  padKey(Qt::Key_Left, 83);  // keypad 4
  padKey(Qt::Key_Left, 83);
  padKey(Qt::Key_Delete, 91);  // keypad .: hello word
  padKey(Qt::Key_Home, 79);    // keypad 7
  type("<");
  padKey(Qt::Key_Right, 85);   // keypad 6
  padKey(Qt::Key_Delete, 91);  // <hllo word
  padKey(Qt::Key_End, 87);     // keypad 1
  type(">");
  padKey(Qt::Key_Clear, 84);  // keypad 5: nothing
  form.waitUntilWaiting();
  EXPECT_EQ(lineText(0, 1), "> <hllo word>");
  key(Qt::Key_Return);
  EXPECT_EQ(form.finish(), "<hllo word>");
}

// A huge clipboard line pasted into a short field posts only the keys the field has room for.
TEST(Input, PastingAHugeLinePostsNoMoreKeysThanTheFieldTakes) {
  initScreen();
  struct Case {
    std::string preset;
    int64_t max;
    int64_t column;  // where the field starts
    std::size_t keys;
  };
  // Five characters at most with two preset: three; a field in column 70 of 80 takes 10 in all.
  const Case cases[] = {{"50", 5, 1, 3}, {"", 5, 1, 5}, {"12345", 5, 1, 0}, {"", 30, 70, 10}, {"1234", 30, 70, 6}};
  // The 8 on the second line would show up in the check for sevens if pasting went past the line
  // end.
  platform::pasteboardSetString(std::string(5000000, '7') + "\n8");
  for (const Case& c : cases) {
    t_Htab(0, c.column);
    t_InputForm(0, "", c.preset, true, 2, c.max);
    t_InputEdit(0, 22);
    const std::vector<int64_t> values = queuedValues();
    EXPECT_EQ(values.size(), c.keys) << c.preset << " " << c.max << " " << c.column;
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int64_t v) { return v == '7'; }));
    // Taken after queuedValues has returned, because that function locks the same mutex, which is
    // not recursive.
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventQueue.clear();
    t_EventAvailable = false;
  }
  platform::pasteboardClear();
}

// Other callers of t_PostText are bounded too: at most 32,767 keys from one call.
TEST(Input, PostTextPostsAtMost32767Keys) {
  t_PostText(std::string(100000, 'a'));
  EXPECT_EQ(queuedValues().size(), 32767u);
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  t_EventQueue.clear();
  t_EventAvailable = false;
}
