// The print family: control codes, display modes, escape commands, header and rules, Ctrl-S pause.
// Every character goes through the display mode and t_PrintSymbol; the colour and inverse state
// read before a character are stored back after it, which ends one-character changes.
#include "text/print.h"

#include <string>

#include "events/event.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "text/cursor.h"
#include "text/glyphs.h"
#include "tools/convert.h"
#include "tools/log.h"
#include "tools/sound.h"
#include "video/area.h"
#include "video/lowres.h"
#include "video/memory.h"

namespace {
constexpr int64_t kPauseKey = 19;  // Control-S

// A window that performs control codes; the caller holds the runtime lock.
bool drawsControls(uint8_t window) {
  if (!t_MemoryReady.load() || t_Windows.size() < t_GraphicWindowCount) return false;
  const t_Window& w = t_Windows[window];
  return w.Initialized && w.TextMemoryStart >= 0 && w.TextRedirectOutput == 1;
}

std::string scalarText(int64_t code) {
  std::u32string s(1, char32_t(code));
  return scalarstoutf8(s);
}

// Codes without a case do nothing. Code 12 is code 25 followed by code 11, and code 26 is code 18
// followed by code 29. Codes 19, 20, 27 and 31 just store a display mode, which applies from the
// next character.
void performControl(uint8_t window, t_Window& w, uint8_t code) {
  switch (code) {
    case 7: playsysbeep(); break;
    case 8: t_CursorLeft(window); break;
    case 10: t_CursorDown(window); break;
    case 11: t_ClearEndOfWindow(window); break;
    case 12:
      t_CursorHome(window);
      t_ClearEndOfWindow(window);
      break;
    case 13: t_Cr(window); break;
    case 14: t_Normal(window); break;
    case 15: t_Inverse(window); break;
    case 17: t_Reverse(window); break;
    case 18: t_Htab(window, 1); break;
    case 19: w.TextDisplayMode = 0; break;
    case 20: w.TextDisplayMode = 1; break;
    case 22: t_ScrollDown(window); break;
    case 23: t_ScrollUp(window); break;
    case 25: t_CursorHome(window); break;
    case 26:
      t_Htab(window, 1);
      t_ClearEndOfLine(window);
      break;
    case 27: w.TextDisplayMode = 99; break;
    case 28: t_CursorRight(window); break;
    case 29: t_ClearEndOfLine(window); break;
    case 30: t_CursorUp(window); break;
    case 31: w.TextDisplayMode = 2; break;
    default: break;
  }
}

// Steps 2.2 to 2.5 for one character; the caller has checked the window and holds the lock.
void printMapped(uint8_t window, int64_t n, bool anyCode) {
  t_Window& w = t_Windows[window];
  // r carries the state to leave behind: normally that from before the character, but the new
  // colour after a colour escape. Code -1 draws nothing yet still stores it below; -2 means no
  // usable window, so nothing is touched.
  const t_DisplayResult r = t_ApplyDisplayMode(window, n);
  if (r.Code == -2) return;
  int64_t code = r.Code;
  // t_PrintSymbol takes a byte, so a larger scalar is drawn as 63, a question mark. The colour 1
  // it gets in mode 4 lasts until the stored colour is put back below.
  if (anyCode && code >= 256) {
    if (w.TextDisplayMode == 4) t_Color(window, 1);
    code = 63;
  }
  if (code >= 0 && code <= 255) {
    t_PrintSymbol(window, uint8_t(code), w.TextColor, w.TextHpos, w.TextVpos);
    t_CursorRight(window);
  }
  w.TextInverse = r.Inverse;
  w.TextColor = r.Colour;
}

// Printing writes the memory only through t_PrintSymbol and, when it scrolls, t_MoveCells.
template <class Codes>
void printCodes(uint8_t window, const Codes& codes) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  t_Window* w = t_TextWindow("t_Print", window);
  if (!w) return;
  if (w->Font.Data.empty()) {
    t_WriteLine("t_Print: Window #" + std::to_string(window) + " has no text font.");
    return;
  }
  for (auto c : codes) {
    t_RuntimeYield();
    const int64_t n = int64_t(c);
    if (n < 32 && w->TextDisplayMode < 3) {
      if (n == 13) t_PausePrinting(kPauseKey, true);
      t_PrintControl(window, uint8_t(n));
      continue;
    }
    printMapped(window, n, true);
  }
  t_PausePrinting(kPauseKey, true);
}
}  // namespace

void t_Print(uint8_t window, const std::string& text) { printCodes(window, utf8toscalars(text)); }

void t_Print(uint8_t window, const std::vector<uint8_t>& bytes) { printCodes(window, bytes); }

void t_PrintChar(uint8_t window, uint8_t code) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (!t_TextWindow("t_PrintChar", window)) return;
  printMapped(window, code, false);
}

void t_PrintSpc(uint8_t window, int64_t n) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  if (!t_TextWindow("t_PrintSpc", window)) return;
  for (int64_t i = 0; i < n; ++i) {
    t_RuntimeYield();
    t_PrintChar(window, 32);
  }
}

void t_PrintTab(uint8_t window, int64_t column, uint8_t fill) {
  t_RuntimeGuard guard{t_CellsOnly{}};
  t_Window* w = t_TextWindow("t_PrintTab", window);
  if (!w || column <= w->TextHpos) return;
  const int64_t count = column - w->TextHpos;
  for (int64_t i = 0; i < count; ++i) {
    t_RuntimeYield();
    t_PrintChar(window, fill);
  }
}

void t_PrintControl(uint8_t window, uint8_t code) {
  if (window >= t_GraphicWindowCount) {
    t_WriteLine("t_PrintControl: Window is not a graphic window.");
    return;
  }
  const std::string notInitialized = "t_PrintControl: Window #" + std::to_string(window) + " not initialized.";
  // Before the records exist there is nothing to consult.
  if (!t_MemoryReady.load()) {
    t_WriteLine(notInitialized);
    return;
  }
  t_RuntimeGuard guard;
  if (drawsControls(window)) {
    performControl(window, t_Windows[window], code);
    return;
  }
  const int64_t redirect = t_Windows.size() < t_GraphicWindowCount ? 1 : t_Windows[window].TextRedirectOutput;
  if (redirect == 2)
    t_WriteText(scalarText(code));
  else if (redirect == 1)
    t_WriteLine(notInitialized);
}

t_DisplayResult t_ApplyDisplayMode(uint8_t window, int64_t n) {
  t_RuntimeGuard guard;
  t_Window* w = t_TextWindow("t_ApplyDisplayMode", window);
  if (!w) return {-2, false, 240};
  // Read before t_Inverse or t_Color below changes the window, so that printMapped can put the old
  // state back after one character.
  const bool inverse = w->TextInverse;
  const uint8_t colour = w->TextColor;
  switch (w->TextDisplayMode) {
    case 1:
      if (n >= 32 && n <= 127) return {n + 128, inverse, colour};
      break;
    case 2:
      if (n >= 64 && n <= 95) return {n - 64, inverse, colour};
      if (n >= 96 && n <= 127) return {n + 32, inverse, colour};
      break;
    case 3:
      if (n >= 0 && n <= 31) {
        // Code 13, for example, is shown as 77, the letter M, in inverse; mode 4 does the same
        // with colour 1 instead.
        t_Inverse(window);
        return {n + 64, inverse, colour};
      }
      break;
    case 4:
      if (n >= 0 && n <= 31) {
        t_Color(window, 1);
        return {n + 64, inverse, colour};
      }
      break;
    case 99: {
      if (n >= 64 && n <= 79) {
        w->TextDisplayMode = 0;
        // The upper four bits are replaced and the lower kept: with colour 0x0F, character 70
        // gives 6 << 4 | 0x0F = 0x6F. printMapped stores it as the lasting colour.
        return {-1, inverse, uint8_t(((n - 64) << 4) | (colour & 0x0F))};
      }
      if (n >= 80 && n <= 95) {
        w->TextDisplayMode = 0;
        return {-1, inverse, uint8_t((colour & 0xF0) | (n - 80))};
      }
      // Other characters, such as 32 or 103, are returned unchanged and leave mode 99 on, so the
      // escape waits until a colour or a command arrives.
      const bool command = n == 101 || n == 102 || (n >= 105 && n <= 107) || (n >= 110 && n <= 127);
      if (!command) return {n, inverse, colour};
      // Leave the escape before acting, so that the spaces of a tab print as spaces.
      w->TextDisplayMode = 0;
      if (n == 101) {
        t_CursorEnd(window);
      } else if (n == 102) {
        t_Htab(window, w->TextWidth - w->TextFirstColumn + 1);
      } else if (n >= 105 && n <= 107) {
        const int64_t step = n == 105 ? 10 : n == 106 ? 20 : 40;
        // One past the next multiple of the step: with step 10, TextHpos 12 gives 10 + 10 + 1 =
        // 21. If the target lies beyond the limit, the rest of the line is cleared and a return
        // follows.
        const int64_t target = (w->TextHpos / step) * step + step + 1;
        if (target <= w->TextWidth - w->TextFirstColumn + 1) {
          t_PrintTab(window, target, 32);
        } else {
          t_ClearEndOfLine(window);
          t_Cr(window);
        }
      } else {
        t_ColorBorder(window, n - 110);
      }
      return {-1, inverse, colour};
    }
    default: break;
  }
  return {n, inverse, colour};
}

t_PauseResult t_PausePrinting(int64_t key, bool wait) {
  if (!t_EventAvailable.load()) return {false, 0};
  std::size_t keys = 0, menus = 0;
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventAvailable.store(!t_EventQueue.empty());
    if (t_EventQueue.empty() || t_EventQueue.back().Value != key) return {false, 0};
    // The pause key and every key typed before it are dropped.
    t_EventQueue.clear();
    t_EventAvailable.store(false);
    if (!wait) return {true, 0};
    keys = t_EventQueue.size();
  }
  {
    std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
    menus = t_MenuEventQueue.size();
  }
  auto unchanged = [&] {
    std::size_t k, m;
    {
      std::lock_guard<std::mutex> lock(t_EventQueueLock);
      k = t_EventQueue.size();
    }
    {
      std::lock_guard<std::mutex> lock(t_MenuEventQueueLock);
      m = t_MenuEventQueue.size();
    }
    return k == keys && m == menus;
  };
  t_WaitForArrival([&] { return !unchanged(); }, -1);
  bool keyArrived;
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    keyArrived = t_EventQueue.size() != keys;
  }
  int64_t value = 0;
  if (keyArrived) value = t_ReadEvent();
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventAvailable.store(!t_EventQueue.empty());
  }
  return {true, value};
}

void t_Header(uint8_t window, const std::string& title, const std::string& copyright) {
  t_RuntimeGuard guard;
  t_Window* w = t_TextWindow("t_Header", window);
  if (!w) return;
  // Taken before the title is printed, since control codes in it may change the colour; the last
  // character is drawn in this one.
  const uint8_t colour = w->TextColor;
  const int64_t width = w->TextLastColumn - w->TextFirstColumn + 1;
  const std::u32string t = utf8toscalars(title), c = utf8toscalars(copyright);
  std::u32string line;
  const int64_t gap = width - int64_t(t.size()) - int64_t(c.size());
  if (gap >= 1) {
    line = t + std::u32string(std::size_t(gap), U' ') + c;
  } else if (width >= 1) {
    line = (t + c).substr(0, std::size_t(width));
  }
  const std::size_t m = line.size();
  t_Print(window, m < 2 ? std::string() : scalarstoutf8(line.substr(0, m - 1)));
  // The last character is drawn in place: a header that fills the line neither wraps nor scrolls.
  const uint8_t last = m == 0 ? 0 : uint8_t(line[m - 1] & 0xFF);
  t_PrintSymbol(window, last, colour, w->TextHpos, w->TextVpos);
  // A window of one line has no line below to go to, so the cursor goes back to column 1 instead.
  if (w->TextLastLine - w->TextFirstLine + 1 < 2)
    t_Htab(window, 1);
  else
    t_Cr(window);
}

void t_TextLine(uint8_t window) {
  t_RuntimeGuard guard;
  t_Window* w = t_TextWindow("t_TextLine", window);
  if (!w) return;
  t_TextHline(window, w->TextHpos, w->TextLastColumn, w->TextVpos, 156);
  t_Cr(window);
}

void t_TextHline(uint8_t window, int64_t from, int64_t to, int64_t line, uint8_t code) {
  t_RuntimeGuard guard;
  t_Window* w = t_TextWindow("t_TextHline", window);
  if (!w || to < from) return;
  const uint8_t colour = w->TextColor;
  // Ends at to without stepping past it: to may be the largest number there is.
  for (int64_t x = from;; ++x) {
    t_RuntimeYield();
    t_PrintSymbol(window, code, colour, x, line);
    if (x == to) break;
  }
}
