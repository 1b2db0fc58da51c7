// Line input: keys, the J/N question, the line editor with copy and paste.
// The editor keeps its state in the window record, so a program may also feed it keys itself.
#include "text/input.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "events/event.h"
#include "platform/clock.h"
#include "platform/dispatch.h"
#include "platform/pasteboard.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "text/cursor.h"
#include "text/print.h"
#include "tools/convert.h"
#include "video/memory.h"

namespace {
constexpr std::size_t kPostTextLimit = 32767;  // characters posted by one t_PostText

bool isDigit(int64_t c) { return c >= '0' && c <= '9'; }

int hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  return -1;
}

// Shows text over the field, in mode 4 so that control characters are drawn, not performed.
void redraw(uint8_t window, t_Window& w, const std::u32string& text) {
  w.TextHpos = w.InputHpos;
  w.TextDisplayMode = 4;
  t_Print(window, scalarstoutf8(text));
  w.TextDisplayMode = 0;
}

// The escape form ESC hex-digits GS turned back into the characters it stands for.
std::u32string fromEscapeForm(const std::u32string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == 27) {
      const std::size_t close = s.find(char32_t(29), i + 1);
      if (close != std::u32string::npos) {
        int64_t value = 0;
        bool digits = false, valid = true;
        for (std::size_t k = i + 1; k < close; ++k) {
          const int d = hexDigit(s[k]);
          if (d < 0) break;
          digits = true;
          value = value * 16 + d;
          if (value > 0x10FFFF) {
            valid = false;
            value = 0x110000;  // keeps the number bounded while the digits run on
          }
        }
        out.push_back(digits && valid && isvalidscalar(value) ? char32_t(value) : char32_t(0));
        i = close + 1;
        continue;
      }
    }
    out.push_back(s[i]);
    ++i;
  }
  return out;
}

// Pasted text: characters above 255 in the escape form, line feeds as 13, the first line only.
std::u32string toEscapeForm(const std::u32string& s) {
  static const char hex[] = "0123456789ABCDEF";
  std::u32string out;
  for (char32_t c : s) {
    if (c > 255) {
      out.push_back(27);
      const unsigned v = unsigned(c) & 0xFFFF;
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(char32_t(hex[(v >> shift) & 15]));
      out.push_back(29);
    } else {
      out.push_back(c == 10 ? char32_t(13) : c);
    }
  }
  std::size_t end = out.find(char32_t(13));
  if (end == std::u32string::npos) end = out.find(char32_t(10));
  return end == std::u32string::npos ? out : out.substr(0, end);
}

void copyToPasteboard(const std::u32string& text) {
  const std::string utf8 = scalarstoutf8(fromEscapeForm(text));
  t_OnMainThread(
      [utf8] {
        platform::pasteboardClear();
        platform::pasteboardSetString(utf8);
      },
      true);
}

// How many more characters the field takes: up to its maximum and short of the last column.
int64_t roomOf(const t_Window& w) {
  int64_t columns = 0;
  if (__builtin_sub_overflow(w.TextLastColumn, w.InputHpos, &columns)) columns = w.InputHpos < 0 ? INT64_MAX : 0;
  const int64_t room = std::min(w.InputMaxCharacters, columns) - int64_t(w.InputString.size());
  return room > 0 ? room : 0;
}

// Posts no more keys than the field has room for: a huge clipboard line costs nothing.
void pasteFromPasteboard(int64_t room) {
  std::string text;
  t_OnMainThread([&text] { text = platform::pasteboardString().value_or(std::string()); }, true);
  std::u32string line = utf8toscalars(text);
  // Every character gives at least one key: what lies beyond the room is never converted.
  if (int64_t(line.size()) > room) line.resize(std::size_t(room));
  std::u32string keys = toEscapeForm(line);
  if (int64_t(keys.size()) > room) keys.resize(std::size_t(room));
  t_PostText(scalarstoutf8(keys));
}

// Code entry: up to three digits by key; the first other key ends it and is consumed.
void enterCode(uint8_t window) {
  const int64_t first = firstscalar(t_GetKey(window));
  if (!isDigit(first)) return;
  int64_t value = first - '0';
  for (int i = 1; i < 3; ++i) {
    const int64_t next = firstscalar(t_GetKey(window));
    if (!isDigit(next)) break;
    value = value * 10 + (next - '0');
  }
  int64_t mode;
  {
    t_RuntimeGuard guard;
    if (!t_TextWindow("t_InputEdit", window)) return;
    mode = t_Windows[window].InputMode;
  }
  const int64_t lowest = mode == 1 ? 1 : 32;
  if (value >= lowest && value <= 255) t_InputInsert(window, value);
}

// Whether the input mode takes the character c at the edit position; c may be changed (mode 3).
bool modeAccepts(const t_Window& w, int64_t& c) {
  const std::u32string& s = w.InputString;
  const std::size_t pos = std::size_t(w.InputCursorPos);
  switch (w.InputMode) {
    case 2: return isDigit(c) || (c == '-' && pos == 0);
    case 3:
      c = lowerscalar(c);
      if (isDigit(c)) return true;
      if (c == ',' || c == '.') {
        c = ',';
        return s.find(U',') == std::u32string::npos;
      }
      if (c == 'e') return s.find(U'e') == std::u32string::npos;
      if (c == '-') return pos == 0 || s[pos - 1] == U'e';
      return false;
    case 4:
      if (isDigit(c)) return true;
      return c == '-' && pos != 0 && s.find(U'-') == std::u32string::npos;
    default: return c != 0;
  }
}
}  // namespace

std::string t_GetKey(uint8_t window) {
  for (;;) {
    if (!t_EventAvailable.load()) {
      t_CursorOn(window);
      t_WaitForArrival([] { return t_EventAvailable.load(); }, -1);
      t_CursorOff(window);
    }
    const int64_t value = t_ReadEvent();
    if (value < 0) continue;
    return scalarstoutf8(std::u32string(1, isvalidscalar(value) ? char32_t(value) : char32_t(0)));
  }
}

int64_t t_GetYesNo(uint8_t window, int64_t defaultValue, bool echo) {
  if (echo) t_Print(window, std::string(" \x08"));
  int64_t code = firstscalar(t_GetKey(window));
  if (code >= 'a' && code <= 'z') code -= 32;
  int64_t result;
  switch (code) {
    case 13:
    case 32: result = defaultValue; break;
    case 27: result = -1; break;
    case 'J':
    case 'Y': result = 1; break;
    case 'N': result = 0; break;
    default: result = -2; break;
  }
  if (echo) t_Print(window, std::string(result == 1 ? "J" : "N"));
  return result;
}

std::string t_InputForm(uint8_t window, const std::string& prompt, const std::string& preset, bool noWait, int64_t mode,
                        int64_t maxCharacters) {
  {
    t_RuntimeGuard guard;
    t_Window* w = t_TextWindow("t_InputForm", window);
    if (!w) return {};
    w->TextDisplayMode = 4;
    t_Print(window, prompt);
    w->TextDisplayMode = 0;
    w->InputHpos = w->TextHpos;
    w->InputVpos = w->TextVpos;
    w->InputMode = mode;
    w->InputMaxCharacters = maxCharacters;
    std::u32string text = utf8toscalars(preset);
    if (maxCharacters < 1)
      text.clear();
    else if (int64_t(text.size()) > maxCharacters)
      text.resize(std::size_t(maxCharacters));
    w->InputString = text;
    w->InputFinished = false;
    w->InputCursorPos = int64_t(text.size());
    t_Print(window, scalarstoutf8(text));
    if (noWait) return scalarstoutf8(w->InputString);
  }
  int64_t code;
  do {
    t_InputEdit(window, 31);
    code = firstscalar(t_GetKey(window));
    t_InputEdit(window, code);
  } while (code != 13 && code != 27);
  t_RuntimeGuard guard;
  t_Cr(window);
  if (!t_MemoryReady.load() || t_Windows.size() < t_GraphicWindowCount) return {};
  return scalarstoutf8(t_Windows[window].InputString);
}

void t_InputEdit(uint8_t window, int64_t key) {
  t_RuntimeGuard guard;
  t_Window* w = t_TextWindow("t_InputEdit", window);
  if (!w) return;
  std::u32string& s = w->InputString;
  const int64_t length = int64_t(s.size());
  if (w->InputCursorPos < 0) w->InputCursorPos = 0;
  if (w->InputCursorPos > length) w->InputCursorPos = length;
  int64_t& pos = w->InputCursorPos;
  w->TextVpos = w->InputVpos;
  w->TextHpos = w->InputHpos + pos;
  switch (key) {
    case 0:
      redraw(window, *w, s);
      w->TextHpos = w->InputHpos + pos;
      break;
    case 1:
    case 2:
    case 11:
    case 18: pos = 0; break;
    case 3:
    case 5:
    case 6:
    case 10: pos = length; break;
    case 4:
      if (pos < length) {
        ++pos;
        while (pos < length && s[std::size_t(pos - 1)] != U' ') ++pos;
      }
      break;
    case 7:
      if (pos < length) s.erase(std::size_t(pos), 1);
      redraw(window, *w, s + U" ");
      break;
    case 8: --pos; break;
    case 12: {
      const std::u32string text = s;
      copyToPasteboard(text);
      break;
    }
    case 13: w->InputFinished = true; break;
    case 19:
      if (pos >= 1) {
        --pos;
        while (pos > 0 && s[std::size_t(pos - 1)] != U' ') --pos;
      }
      break;
    case 21: ++pos; break;
    case 22: pasteFromPasteboard(roomOf(*w)); break;
    case 24: {
      s.erase(0, std::size_t(pos));
      pos = 0;
      std::u32string shown = s;
      shown.resize(std::size_t(length), U' ');
      redraw(window, *w, shown);
      break;
    }
    case 26:
      s.clear();
      pos = 0;
      w->TextHpos = w->InputHpos;
      t_PrintSpc(window, length);
      break;
    case 27:
      s.clear();
      w->InputFinished = false;
      w->TextHpos = w->InputHpos;
      t_Print(window, std::vector<uint8_t>(std::size_t(length), 32));
      break;
    case 30: enterCode(window); break;
    case 31: w->TextHpos = w->InputHpos + pos; break;
    case 127:
      if (pos > 0) s.erase(std::size_t(pos - 1), 1);
      --pos;
      redraw(window, *w, s + U" ");
      break;
    default:
      if ((key >= 32 && key <= 126) || key >= 128) t_InputInsert(window, key);
      break;
  }
  // Waiting for keys and the main thread let the record be re-read; clamp what it holds now.
  t_Window& now = t_Windows[window];
  const int64_t size = int64_t(now.InputString.size());
  if (now.InputCursorPos < 0) now.InputCursorPos = 0;
  if (now.InputCursorPos > size) now.InputCursorPos = size;
  // An edit without an input form has its field at row 0, column 0: the cursor stays in the grid.
  now.TextHpos = std::clamp<int64_t>(now.TextHpos, 1, std::max<int64_t>(now.TextWidth, 1));
  now.TextVpos = std::clamp<int64_t>(now.TextVpos, 1, std::max<int64_t>(now.TextHeight, 1));
}

void t_InputInsert(uint8_t window, int64_t code) {
  t_RuntimeGuard guard;
  t_Window* w = t_TextWindow("t_InputInsert", window);
  if (!w) return;
  std::u32string& s = w->InputString;
  const int64_t length = int64_t(s.size());
  if (w->InputHpos + length >= w->TextLastColumn || length >= w->InputMaxCharacters) return;
  if (w->InputCursorPos < 0) w->InputCursorPos = 0;
  if (w->InputCursorPos > length) w->InputCursorPos = length;
  int64_t c = code;
  if (!modeAccepts(*w, c)) return;
  s.insert(std::size_t(w->InputCursorPos), 1, isvalidscalar(c) ? char32_t(c) : char32_t(0));
  w->InputCursorPos += 1;
  redraw(window, *w, s);
}

void t_PostText(const std::string& text) {
  std::u32string characters = utf8toscalars(text);
  // Far more than any line a program takes, few enough that the queue stays small.
  if (characters.size() > kPostTextLimit) characters.resize(kPostTextLimit);
  for (char32_t c : characters) {
    t_Event event;
    event.Kind = 1;
    event.Index = 0;
    event.Description = scalarstoutf8(std::u32string(1, c));
    event.Value = int64_t(c);
    event.Window = 1;
    event.Time = platform::absoluteMilliseconds();
    t_AppendEvent(event);
  }
}
