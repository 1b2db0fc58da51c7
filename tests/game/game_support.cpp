/*
 * Drives the game as a user would and reads the outcome back from the runtime. Keys go to window
 * 0's view, while text, colours, blocks and the picture come from the runtime's own state. The
 * waiting functions look at one trimmed text line again and again through test::pumpUntil, which
 * lets the main thread work between looks. launch comes first, since the other helpers need the
 * running program and its window.
 */
#include "game_support.h"

#include <QTest>
#include <algorithm>
#include <vector>

#include "app/delegate.h"
#include "game/demo.h"
#include "platform/application.h"
#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "tools/convert.h"
#include "video/area.h"
#include "video/image.h"
#include "video/lowres.h"
#include "video/memory.h"

namespace game {
const char* const kQuestion = "Wollen Sie noch einmal zuschauen (J/N) ?";
const char* const kRunning = "Drücken Sie [Esc] um die Vorführung zu beenden.";
const char* const kQuitLine = "t_QuitProgram: Quitting current thread with message in window #0.";

namespace {
QWidget* view0() { return static_cast<QWidget*>(t_AppDelegate().t_View00); }
}  // namespace

void launch() {
  // Set before finishLaunching, because the launch starts the program thread with this routine.
  t_ProgramMainRoutine = DemoMain;
  platform::finishLaunching();
}

void pressReturn() { QTest::keyClick(view0(), Qt::Key_Return); }
void pressEscape() { QTest::keyClick(view0(), Qt::Key_Escape); }
void pressBackspace() { QTest::keyClick(view0(), Qt::Key_Backspace); }
void type(const std::string& ascii) {
  for (char c : ascii) QTest::keyClick(view0(), c);
}

std::u32string u32(const std::string& utf8) { return utf8toscalars(utf8); }

std::u32string line(int64_t n) {
  // Decoded to scalars first, so that an umlaut counts as one column and not as two bytes.
  std::u32string all = utf8toscalars(t_GetScreen(0, ""));
  if (all.size() < static_cast<size_t>(n * 80)) return {};
  return all.substr((n - 1) * 80, 80);
}

std::u32string trimmedLine(int64_t n) {
  std::u32string s = line(n);
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

uint8_t cellColour(int64_t column, int64_t lineNumber) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(0);
  return t_Memory.at(t_ColorPlaneStart(w) + (lineNumber - 1) * w.TextWidth + (column - 1));
}

int64_t cursorLevel() {
  t_RuntimeGuard guard;
  return t_Windows.empty() ? 0 : t_Windows[0].TextCursorLevel;
}

int64_t block(int64_t x, int64_t y) { return t_Scrn(0, x, y); }

QImage picture() {
  t_ImageRef image = t_WindowImage(0);
  if (!image || image->Width <= 0) return {};
  QImage out(static_cast<int>(image->Width), static_cast<int>(image->Height), QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, image->Pixels[y * image->Width + x]);
  return out;
}

namespace {
::testing::AssertionResult waitForAnyLine(int64_t n, const std::vector<std::string>& texts, int timeoutMs) {
  std::vector<std::u32string> wanted;
  for (const std::string& text : texts) {
    // Trimmed like the line it is compared with. Otherwise prompt(""), which ends in a blank,
    // could not match.
    wanted.push_back(u32(text));
    while (!wanted.back().empty() && wanted.back().back() == U' ') wanted.back().pop_back();
  }
  const bool seen = test::pumpUntil(
      [&] { return std::find(wanted.begin(), wanted.end(), trimmedLine(n)) != wanted.end(); }, timeoutMs);
  if (seen) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "line " << n << " shows \"" << scalarstoutf8(trimmedLine(n))
                                       << "\", cursor level " << cursorLevel();
}
}  // namespace

::testing::AssertionResult waitForLine(int64_t n, const std::string& text, int timeoutMs) {
  return waitForAnyLine(n, {text}, timeoutMs);
}

// A run at delay 0 can be over within a few hundred milliseconds, quicker than a loaded machine
// looks twice: the question then shows that it ran.
::testing::AssertionResult waitForRunStart(int timeoutMs) {
  return waitForAnyLine(3, {kRunning, kQuestion}, timeoutMs);
}

std::string prompt(const std::string& input) { return "Verzögerung in ms: " + input; }

bool endProgram(test::OutputCapture& out, int timeoutMs) {
  return test::pumpUntil(
      [&] {
        std::string text = out.text();
        size_t at = text.find("t_QuitProgram: Quitting current thread");
        // The message counts once its line break has arrived too, so the caller finds the line
        // complete.
        if (at != std::string::npos) return text.find('\n', at) != std::string::npos;
        // One Escape may end just the current stage, such as the delay input, so it is sent again
        // on each look until the message appears.
        pressEscape();
        test::pump(50);
        return false;
      },
      timeoutMs);
}
}  // namespace game
