// Key translation tables: X11 key codes (evdev + 8) and Qt keys to the key codes of a US
// keyboard's positions, special keys to their private-use characters, Qt modifiers to bits.
#include "platform/qt/keys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <map>
#include <mutex>

#include <xcb/xcb.h>

namespace platform::qt {
namespace {
using Pair = KeyPair;

// X11 key codes of a PC keyboard (the same positions whatever the layout).
constexpr Pair kX11Codes[] = {
    {9, 53},    {10, 18},   {11, 19},   {12, 20},   {13, 21},   {14, 23},   {15, 22},   {16, 26},   {17, 28},
    {18, 25},   {19, 29},   {20, 27},   {21, 24},   {22, 51},   {23, 48},   {24, 12},   {25, 13},   {26, 14},
    {27, 15},   {28, 17},   {29, 16},   {30, 32},   {31, 34},   {32, 31},   {33, 35},   {34, 33},   {35, 30},
    {36, 36},   {37, 59},   {38, 0},    {39, 1},    {40, 2},    {41, 3},    {42, 5},    {43, 4},    {44, 38},
    {45, 40},   {46, 37},   {47, 41},   {48, 39},   {49, 10},   {50, 56},   {51, 42},   {52, 6},    {53, 7},
    {54, 8},    {55, 9},    {56, 11},   {57, 45},   {58, 46},   {59, 43},   {60, 47},   {61, 44},   {62, 60},
    {63, 67},   {64, 58},   {65, 49},   {66, 57},   {67, 122},  {68, 120},  {69, 99},   {70, 118},  {71, 96},
    {72, 97},   {73, 98},   {74, 100},  {75, 101},  {76, 109},  {79, 89},   {80, 91},   {81, 92},   {82, 78},
    {83, 86},   {84, 87},   {85, 88},   {86, 69},   {87, 83},   {88, 84},   {89, 85},   {90, 82},   {91, 65},
    {94, 50},   {95, 103},  {96, 111},  {104, 76},  {105, 62},  {106, 75},  {107, 105}, {108, 61},  {110, 115},
    {111, 126}, {112, 116}, {113, 123}, {114, 124}, {115, 119}, {116, 125}, {117, 121}, {118, 114}, {119, 117},
    {125, 81},  {129, 65},  {133, 55},  {134, 54},  {146, 114}, {191, 105}, {192, 107}, {193, 113}, {194, 106},
    {195, 64},  {196, 79},  {197, 80},  {198, 90},
};

// Qt keys off the keypad, by their place on a US layout (shifted symbols on their own key).
constexpr Pair kQtKeys[] = {
    {Qt::Key_A, 0},
    {Qt::Key_S, 1},
    {Qt::Key_D, 2},
    {Qt::Key_F, 3},
    {Qt::Key_H, 4},
    {Qt::Key_G, 5},
    {Qt::Key_Z, 6},
    {Qt::Key_X, 7},
    {Qt::Key_C, 8},
    {Qt::Key_V, 9},
    {Qt::Key_QuoteLeft, 10},
    {Qt::Key_AsciiTilde, 10},
    {Qt::Key_B, 11},
    {Qt::Key_Q, 12},
    {Qt::Key_W, 13},
    {Qt::Key_E, 14},
    {Qt::Key_R, 15},
    {Qt::Key_Y, 16},
    {Qt::Key_T, 17},
    {Qt::Key_1, 18},
    {Qt::Key_Exclam, 18},
    {Qt::Key_2, 19},
    {Qt::Key_At, 19},
    {Qt::Key_3, 20},
    {Qt::Key_NumberSign, 20},
    {Qt::Key_4, 21},
    {Qt::Key_Dollar, 21},
    {Qt::Key_6, 22},
    {Qt::Key_AsciiCircum, 22},
    {Qt::Key_5, 23},
    {Qt::Key_Percent, 23},
    {Qt::Key_Equal, 24},
    {Qt::Key_Plus, 24},
    {Qt::Key_9, 25},
    {Qt::Key_ParenLeft, 25},
    {Qt::Key_7, 26},
    {Qt::Key_Ampersand, 26},
    {Qt::Key_Minus, 27},
    {Qt::Key_Underscore, 27},
    {Qt::Key_8, 28},
    {Qt::Key_Asterisk, 28},
    {Qt::Key_0, 29},
    {Qt::Key_ParenRight, 29},
    {Qt::Key_BracketRight, 30},
    {Qt::Key_BraceRight, 30},
    {Qt::Key_O, 31},
    {Qt::Key_U, 32},
    {Qt::Key_BracketLeft, 33},
    {Qt::Key_BraceLeft, 33},
    {Qt::Key_I, 34},
    {Qt::Key_P, 35},
    {Qt::Key_Return, 36},
    {Qt::Key_L, 37},
    {Qt::Key_J, 38},
    {Qt::Key_Apostrophe, 39},
    {Qt::Key_QuoteDbl, 39},
    {Qt::Key_K, 40},
    {Qt::Key_Semicolon, 41},
    {Qt::Key_Colon, 41},
    {Qt::Key_Backslash, 42},
    {Qt::Key_Bar, 42},
    {Qt::Key_Comma, 43},
    {Qt::Key_Less, 43},
    {Qt::Key_Slash, 44},
    {Qt::Key_Question, 44},
    {Qt::Key_N, 45},
    {Qt::Key_M, 46},
    {Qt::Key_Period, 47},
    {Qt::Key_Greater, 47},
    {Qt::Key_Tab, 48},
    {Qt::Key_Backtab, 48},
    {Qt::Key_Space, 49},
    {Qt::Key_Backspace, 51},
    {Qt::Key_Escape, 53},
    {Qt::Key_Meta, 55},
    {Qt::Key_Super_L, 55},
    {Qt::Key_Super_R, 54},
    {Qt::Key_Shift, 56},
    {Qt::Key_CapsLock, 57},
    {Qt::Key_Alt, 58},
    {Qt::Key_Control, 59},
    {Qt::Key_AltGr, 61},
    {Qt::Key_Clear, 71},
    {Qt::Key_Enter, 76},
    {Qt::Key_F5, 96},
    {Qt::Key_F6, 97},
    {Qt::Key_F7, 98},
    {Qt::Key_F3, 99},
    {Qt::Key_F8, 100},
    {Qt::Key_F9, 101},
    {Qt::Key_F11, 103},
    {Qt::Key_F13, 105},
    {Qt::Key_F16, 106},
    {Qt::Key_F14, 107},
    {Qt::Key_F10, 109},
    {Qt::Key_F12, 111},
    {Qt::Key_F15, 113},
    {Qt::Key_F17, 64},
    {Qt::Key_F18, 79},
    {Qt::Key_F19, 80},
    {Qt::Key_F20, 90},
    {Qt::Key_Help, 114},
    {Qt::Key_Insert, 114},
    {Qt::Key_Home, 115},
    {Qt::Key_PageUp, 116},
    {Qt::Key_Delete, 117},
    {Qt::Key_F4, 118},
    {Qt::Key_End, 119},
    {Qt::Key_F2, 120},
    {Qt::Key_PageDown, 121},
    {Qt::Key_F1, 122},
    {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},
    {Qt::Key_Down, 125},
    {Qt::Key_Up, 126},
    // German letters on the US positions of their keys.
    {Qt::Key_Adiaeresis, 39},
    {Qt::Key_Odiaeresis, 41},
    {Qt::Key_Udiaeresis, 33},
    {Qt::Key_ssharp, 27},
    {Qt::Key_Dead_Circumflex, 10},
    {Qt::Key_Dead_Acute, 24},
    {Qt::Key_Dead_Grave, 24},
};

// Qt keys on the keypad.
constexpr Pair kKeypadKeys[] = {
    {Qt::Key_Period, 65}, {Qt::Key_Comma, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},  {Qt::Key_Clear, 71},
    {Qt::Key_Slash, 75},  {Qt::Key_Enter, 76}, {Qt::Key_Minus, 78},    {Qt::Key_Equal, 81}, {Qt::Key_0, 82},
    {Qt::Key_1, 83},      {Qt::Key_2, 84},     {Qt::Key_3, 85},        {Qt::Key_4, 86},     {Qt::Key_5, 87},
    {Qt::Key_6, 88},      {Qt::Key_7, 89},     {Qt::Key_8, 91},        {Qt::Key_9, 92},
};

// Characters of keys whose text is fixed (control characters, private-use characters).
constexpr Pair kKeyCharacters[] = {
    {Qt::Key_Backspace, 127}, {Qt::Key_Return, 13},    {Qt::Key_Enter, 3},       {Qt::Key_Escape, 27},
    {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 25},   {Qt::Key_Up, 0xF700},     {Qt::Key_Down, 0xF701},
    {Qt::Key_Left, 0xF702},   {Qt::Key_Right, 0xF703}, {Qt::Key_Insert, 0xF727}, {Qt::Key_Delete, 0xF728},
    {Qt::Key_Home, 0xF729},   {Qt::Key_End, 0xF72B},   {Qt::Key_PageUp, 0xF72C}, {Qt::Key_PageDown, 0xF72D},
    {Qt::Key_Help, 0xF746},   {Qt::Key_Clear, 0xF739},
};

using Table = KeyTable;

int64_t lookup(const Table& table, int key, int64_t otherwise) {
  auto it = table.find(key);
  return it == table.end() ? otherwise : it->second;
}

std::string utf8Of(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// The keys that a keypad key without Num Lock stands for.
bool isNavigationKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
}

int64_t keyCodeOf(int x11KeyCode, int qtKey, bool keypad) {
  static const Table& x11 = tableOf(kX11Codes);
  static const Table& qt = tableOf(kQtKeys);
  static const Table& pad = tableOf(kKeypadKeys);
  // Keypad 7 without Num Lock is Home, and so on: the navigation key, not the keypad digit.
  if (keypad && isNavigationKey(qtKey)) return lookup(qt, qtKey, kUnknownKeyCode);
  if (x11KeyCode != 0) {
    int64_t code = lookup(x11, x11KeyCode, -1);
    if (code >= 0) return code;
  }
  if (keypad) {
    int64_t code = lookup(pad, qtKey, -1);
    if (code >= 0) return code;
  }
  return lookup(qt, qtKey, kUnknownKeyCode);
}

std::string charactersOf(int qtKey, const std::string& text, Qt::KeyboardModifiers modifiers) {
  static const Table& fixed = tableOf(kKeyCharacters);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) return utf8Of(0xF704 + (qtKey - Qt::Key_F1));
  int64_t c = lookup(fixed, qtKey, -1);
  if (c >= 0) return utf8Of(static_cast<char32_t>(c));
  // Control with a letter is the control character, also where Qt reports the plain letter.
  if ((modifiers & Qt::ControlModifier) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    bool plain = text.empty() ||
                 (text.size() == 1 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')));
    if (plain) return std::string(1, static_cast<char>((qtKey - Qt::Key_A + 'A') & 31));
  }
  return text;
}

// Caps Lock as it is after the latest key event; mouse events carry it too.
bool g_capsLock = false;
// The key code of the last key pressed, also of one that an input method kept to itself.
int64_t g_lastKeyCode = kUnknownKeyCode;

// Sees X11's key presses before an input method swallows them (a dead key, a composed letter).
struct X11KeyWatch : QAbstractNativeEventFilter {
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
      g_lastKeyCode = keyCodeOf(static_cast<const xcb_key_press_event_t*>(message)->detail, 0, false);
    return false;
  }
};

// Platforms whose key events carry X11's modifier state and key codes; offscreen has none of
// its own, so there only the codes a test gives count.
bool nativeKeyData() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}
}  // namespace

const KeyTable& keyTable(const KeyPair* pairs, std::size_t count) {
  static std::mutex mutex;
  static std::map<const KeyPair*, KeyTable> tables;  // nodes stay put: references live on
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = tables.try_emplace(pairs);
  if (added)
    for (std::size_t i = 0; i < count; ++i) it->second.emplace(pairs[i].from, pairs[i].to);
  return it->second;
}

uint64_t modifierBits(Qt::KeyboardModifiers modifiers, bool capsLock) {
  uint64_t bits = 0;
  if (capsLock) bits |= kCapsLockBit;
  if (modifiers & Qt::ShiftModifier) bits |= kShiftBit;
  if (modifiers & Qt::ControlModifier) bits |= kControlBit;
  if (modifiers & Qt::AltModifier) bits |= kOptionBit;
  if (modifiers & Qt::MetaModifier) bits |= kCommandBit;
  if (modifiers & Qt::KeypadModifier) bits |= kKeypadBit;
  return bits;
}

bool isModifierKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return isLockKey(qtKey);
  }
}

bool isLockKey(int qtKey) {
  return qtKey == Qt::Key_CapsLock || qtKey == Qt::Key_NumLock || qtKey == Qt::Key_ScrollLock;
}

bool givesNoKey(int x11KeyCode, int qtKey, bool keypad) {
  // Keypad 5 without Num Lock: X11 calls it Begin, Qt Clear; it stands for no key.
  return keypad && qtKey == Qt::Key_Clear && x11KeyCode == 84;
}

t_KeyInput translateKey(int x11KeyCode, int qtKey, const std::string& text, Qt::KeyboardModifiers modifiers,
                        bool keypad, bool capsLock) {
  if (keypad) modifiers |= Qt::KeypadModifier;
  t_KeyInput key;
  key.KeyCode = keyCodeOf(x11KeyCode, qtKey, keypad);
  key.Characters = isModifierKey(qtKey) ? std::string() : charactersOf(qtKey, text, modifiers);
  key.ModifierFlags = modifierBits(modifiers, capsLock);
  return key;
}

bool capsLockAfter(const QKeyEvent& event) {
  // X11's Lock mask gives the state before the event; without it, what the last keys left.
  bool before = nativeKeyData() ? (event.nativeModifiers() & 2u) != 0 : g_capsLock;
  if (event.key() != Qt::Key_CapsLock)
    g_capsLock = before;
  else if (event.type() == QEvent::KeyPress && !event.isAutoRepeat())
    g_capsLock = !before;  // on at the press that locks, off at once at the press that unlocks
  return g_capsLock;
}

bool capsLockOn() { return g_capsLock; }

void notePhysicalKey(int x11KeyCode, int qtKey, bool keypad) { g_lastKeyCode = keyCodeOf(x11KeyCode, qtKey, keypad); }

void watchPhysicalKeys() {
  static X11KeyWatch* watch = nullptr;
  if (watch || !QCoreApplication::instance() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  watch = new X11KeyWatch;
  QCoreApplication::instance()->installNativeEventFilter(watch);
}

std::vector<t_KeyInput> committedKeys(const QString& text, Qt::KeyboardModifiers modifiers) {
  std::vector<t_KeyInput> keys;
  for (char32_t c : text.toUcs4()) {
    t_KeyInput key;
    key.KeyCode = g_lastKeyCode;
    key.Characters = utf8Of(c);
    key.ModifierFlags = modifierBits(modifiers, g_capsLock);
    keys.push_back(key);
  }
  return keys;
}

int x11KeyCodeOf(const QKeyEvent& event) {
  if (!nativeKeyData() && QGuiApplication::platformName() != QLatin1String("offscreen")) return 0;
  quint32 code = event.nativeScanCode();
  return code < 256 ? static_cast<int>(code) : 0;
}

t_KeyInput translateKeyEvent(const QKeyEvent& event) {
  bool keypad = event.modifiers() & Qt::KeypadModifier;
  return translateKey(x11KeyCodeOf(event), event.key(), event.text().toStdString(), event.modifiers(), keypad,
                      capsLockAfter(event));
}
}  // namespace platform::qt
