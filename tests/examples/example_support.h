// What the example tests share: the real launch with an example's routine, keys and clicks sent
// to window 0's view, and the screen read back through the runtime.
#pragma once
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "kolvane/kolvane.h"
#include "platform/application.h"
#include "platform/runtime_lock.h"
#include "support.h"
#include "video/memory.h"

namespace example {
inline const char* const kQuitLine = "t_QuitProgram: Quitting current thread with message in window #0.";

inline QWidget* view0() { return reinterpret_cast<QWidget*>(t_AppDelegate().t_View00); }

inline void launch(void (*routine)()) {
  t_ProgramMainRoutine = routine;
  platform::finishLaunching();
}

// Line n (from 1) of window 0's grid without its trailing blanks; "" when there is none.
inline std::string line(int n) {
  std::istringstream screen(t_GetScreen(0, "\n"));
  std::string text;
  for (int i = 0; i < n; ++i)
    if (!std::getline(screen, text)) return {};
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline bool waitForLine(int n, const std::string& text, int timeoutMs = 10000) {
  return test::pumpUntil([&] { return line(n) == text; }, timeoutMs);
}

// The colour byte (ink x 16 + paper) of cell (column, line) of window 0.
inline uint8_t cellColour(int64_t column, int64_t lineNumber) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(0);
  return t_Memory.at(t_ColorPlaneStart(w) + (lineNumber - 1) * w.TextWidth + (column - 1));
}

inline bool waitingForKey() {
  t_RuntimeGuard guard;
  return !t_Windows.empty() && t_Windows[0].TextCursorLevel >= 1;
}

// The pixel (x, y) of window 0's picture, 0 when there is none.
inline uint32_t pixel(int64_t x, int64_t y) {
  t_ImageRef image = t_WindowImage(0);
  if (!image || x < 0 || y < 0 || x >= image->Width || y >= image->Height) return 0;
  return image->Pixels[y * image->Width + x];
}

// A left click on picture pixel (x, y), whatever scale the window is shown at.
inline void clickAt(int x, int y) {
  QWidget* view = view0();
  const double fx = double(view->width()) / double(t_WindowPos(0, 8));
  const double fy = double(view->height()) / double(t_WindowPos(0, 9));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(int(x * fx), int(y * fy)));
}

inline bool keysTaken() {
  return test::pumpUntil([] { return !t_EventAvailable.load(); });
}
}  // namespace example
