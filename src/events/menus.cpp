// Menu choices: the menu event, the built-in actions bound to tags, and the program's routine.
#include "events/menus.h"

#include <string>

#include "app/lookups.h"
#include "app/textwindows.h"
#include "events/event.h"
#include "events/menuitems.h"
#include "platform/clock.h"
#include "platform/dispatch.h"
#include "platform/interface.h"
#include "platform/pasteboard.h"
#include "platform/runtime_lock.h"
#include "platform/textviews.h"
#include "tools/convert.h"
#include "tools/files.h"
#include "tools/log.h"
#include "tools/sound.h"
#include "video/area.h"
#include "video/memory.h"

namespace {
using platform::kConsoleWindow;
using platform::kMainWindow;
using platform::kPasteboardWindow;
using platform::kPreferencesWindow;
using platform::kPrinterWindow;

const char* const kPrinterMissing = "t_MenuEventHandler: Virtual printer window is nil, resource undefined.";
const char* const kConsoleMissing = "t_MenuEventHandler: System console window is nil, resource undefined.";

NativeTextView* printerTextView() { return t_AppDelegate().VirtualPrinterTextView; }
NativeTextView* consoleTextView() { return t_AppDelegate().SystemConsoleTextView; }

void hide(uint8_t window) { t_WindowVisible(window, false); }

void copyPicture() {
  // The picture is fetched before the clipboard is cleared, so a failure beeps and leaves the old
  // contents in place.
  const t_ImageRef picture = t_WindowNSImage(t_MainWindowNumber());
  if (!picture) {
    playsysbeep();
    return;
  }
  platform::pasteboardClear();
  platform::pasteboardWriteImage(*picture);
}

void copyText() {
  const uint8_t window = t_MainWindowNumber();
  std::string text;
  if (window < t_GraphicWindowCount) {
    text = plainscreentext(t_GetScreen(window, "\r"));
  } else if (window == kPrinterWindow || window == kConsoleWindow) {
    NativeTextView* view = window == kPrinterWindow ? printerTextView() : consoleTextView();
    if (!view) {
      t_WriteLine(window == kPrinterWindow ? kPrinterMissing : kConsoleMissing);
      playsysbeep();
      return;
    }
    text = platform::textViewString(view);
  } else {
    playsysbeep();
    return;
  }
  platform::pasteboardClear();
  platform::pasteboardSetString(text);
}

void clearTextWindow(NativeTextView* view, const char* missing) {
  // t_ClearTextWindow would pass over a null view silently, so the missing view is reported here.
  if (!view) {
    t_WriteLine(missing);
    playsysbeep();
    return;
  }
  t_OnMainThread([view] { t_ClearTextWindow(view); });
}

void runWindowAction() {
  if (t_MainWindowNumber() >= t_GraphicWindowCount) {
    playsysbeep();
    return;
  }
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    handler = t_WindowActionHandler;
  }
  if (handler) handler();
}

void showOrHideGraphicWindow(int64_t action) {
  // Actions come in pairs, show then hide, starting at 213: 213 shows window 0, 214 hides it, and
  // 228 gives 15 / 2 = 7 with remainder 1, so it hides window 7.
  const uint8_t window = static_cast<uint8_t>((action - 213) / 2);
  bool initialized = false;
  if (t_MemoryReady) {
    t_RuntimeGuard guard;
    initialized = window < t_Windows.size() && t_Windows[window].Initialized;
  }
  if (!initialized) {
    t_WriteLine("t_MenuEventHandler: Window #" + std::to_string(window) + " not initialized.");
    playsysbeep();
    return;
  }
  if ((action - 213) % 2 == 0) {
    t_WindowFront(window);
  } else {
    hide(window);
  }
}

// Open (100) or save (101) dialog for the entry with that tag. The dialog runs without the
// runtime lock; the entry is looked up again afterwards, since the table may have grown.
void runFileDialog(int64_t tag, int64_t action) {
  t_MenuAction entry;
  {
    t_RuntimeGuard guard;
    const int64_t index = t_MenuActionIndex(tag);
    if (index < 0) return;
    entry = t_MenuActions[static_cast<std::size_t>(index)];
  }
  const std::string path = action == 100 ? openfile(entry.Title, entry.Note, entry.FileTypes, true, false)
                                         : savefile(entry.FileName, entry.Title, entry.Note, entry.FileTypes);
  t_RuntimeGuard guard;
  const int64_t index = t_MenuActionIndex(tag);
  // If the entry disappeared while the dialog was open, the chosen path is dropped.
  if (index < 0) return;
  t_MenuAction& stored = t_MenuActions[static_cast<std::size_t>(index)];
  stored.FilePath = path;
  // The stored name is what the next save dialog for this tag is given.
  stored.FileName = filenameofpath(path);
}

void perform(int64_t tag, int64_t action) {
  switch (action) {
    case 100:
    case 101: runFileDialog(tag, action); return;
    case 110: copyPicture(); return;
    case 111: copyText(); return;
    case 112: clearTextWindow(printerTextView(), kPrinterMissing); return;
    case 113: runWindowAction(); return;
    case 114: clearTextWindow(consoleTextView(), kConsoleMissing); return;
    case 200:
      for (int w = 0; w < platform::kWindowCount; ++w) hide(static_cast<uint8_t>(w));
      return;
    case 201: hide(t_MainWindowNumber()); return;
    case 205: t_WindowFront(kMainWindow); return;
    case 206: hide(kMainWindow); return;
    case 207: t_WindowFront(kPreferencesWindow); return;
    case 208: hide(kPreferencesWindow); return;
    case 209: t_WindowFront(kPrinterWindow); return;
    case 210: hide(kPrinterWindow); return;
    case 211: t_WindowFront(kPasteboardWindow); return;
    case 212: hide(kPasteboardWindow); return;
    case 229: t_WindowFront(kConsoleWindow); return;
    case 230: hide(kConsoleWindow); return;
    default:
      if (action >= 213 && action < 213 + 2 * t_GraphicWindowCount) showOrHideGraphicWindow(action);
      return;
  }
}

// Each code maps to one plain character; 0 keeps the code. 156 is drawn as the horizontal
// rule under the header, so it reads as "-".
char32_t plainCharacter(char32_t c) {
  switch (c) {
    case 127:
    case 129: return U'#';
    case 128: return U'*';
    case 130: return U'<';
    case 131:
    case 159: return U'=';
    case 132: return U'>';
    case 133: return U'O';
    case 138:
    case 139:
    case 157: return U'|';
    case 140:
    case 141:
    case 154:
    case 155:
    case 156: return U'-';
    case 160: return U'\u02FD';
    default: break;
  }
  if ((c >= 134 && c <= 137) || (c >= 142 && c <= 153) || c == 158) return U'+';
  return c;
}
// Items the window system adds to the Edit and Window menus that the runtime has no use for.
void removeMenuClutter() {
  const char* const editItems[] = {"Special Characters\u2026", "Emoji & Symbols", "Emoji & Symbole",
                                   "Start Dictation\u2026", "Diktat starten \u2026"};
  for (const char* item : editItems) {
    for (const char* menu : {"Bearbeiten", "Edit"}) {
      const int64_t index = t_MenuItemIndex(menu, item);
      if (index >= 0) t_MenuItemDelete(menu, index);
    }
  }
  // A separator left at the end of the menu.
  for (const char* menu : {"Bearbeiten", "Edit"})
    if (t_MenuItemTitle(menu, 65535).empty()) t_MenuItemDelete(menu, 65535);

  for (const char* item : {"Tile Window to Left of Screen", "Tile Window to Right of Screen", "Vollbildmodus"}) {
    int64_t index = t_MenuItemIndex("Fenster", item);
    if (index >= 0) {
      t_WriteLine(std::string("*** Found Fenster Menu Item ") + item);
      t_MenuItemDelete("Fenster", index);
    }
    index = t_MenuItemIndex("Window", item);
    if (index >= 0) {
      t_WriteLine(std::string("*** Found Window Menu Item ") + item);
      t_MenuItemDelete("Window", index);
    }
  }
}
}  // namespace

std::string plainscreentext(const std::string& text) {
  // The replacement works on scalars because codes 128 to 191 also occur as continuation bytes
  // inside UTF-8 sequences; changing bytes would damage other characters.
  std::u32string scalars = utf8toscalars(text);
  for (char32_t& c : scalars) c = plainCharacter(c);
  return scalarstoutf8(scalars);  // surrogates and values above U+10FFFF become U+0000
}

void t_AddMenuAction(int64_t tag) {
  t_RuntimeGuard guard;
  t_MenuAction action;
  action.Tag = tag;
  action.Action = tag;
  t_MenuActions.push_back(action);
}

void t_SetUpMenuActions() {
  {
    t_RuntimeGuard guard;
    for (int64_t tag = 200; tag <= 231; ++tag) t_AddMenuAction(tag);
    for (int64_t tag = 110; tag <= 114; ++tag) t_AddMenuAction(tag);
  }
  removeMenuClutter();
}

// Finds the first entry with the tag, or -1; tag 0 counts as unbound. The index holds good just
// while the table is unchanged, so callers take the runtime lock around both this call and their
// use of the index. The lock is then taken twice by one thread and has to allow that.
int64_t t_MenuActionIndex(int64_t tag) {
  if (tag == 0) return -1;
  t_RuntimeGuard guard;
  for (std::size_t i = 0; i < t_MenuActions.size(); ++i)
    if (t_MenuActions[i].Tag == tag) return static_cast<int64_t>(i);
  return -1;
}

// An item whose tag is in the action table runs its built-in action and does not start the
// program's routine. Any other item starts the routine in the background. The event is queued in
// both cases, and without a menu it keeps its default fields.
void t_MenuEventHandler(const t_MenuItemInfo& item) {
  t_MenuEvent event;
  bool startProgramRoutine = true;
  if (item.HasMenu) {
    event.Kind = 3;
    event.MenuTitle = item.MenuTitle;
    event.ItemTitle = item.ItemTitle;
    event.ItemKeyChar = item.KeyEquivalent;
    event.ItemKeyMods = item.KeyEquivalentModifierMask;
    event.ItemKeyAsc = firstscalar(item.KeyEquivalent);
    event.ItemAction = item.Tag;
    event.Time = platform::absoluteMilliseconds();

    int64_t action = 0;
    bool known = false;
    {
      t_RuntimeGuard guard;
      const int64_t index = t_MenuActionIndex(item.Tag);
      if (index >= 0) {
        known = true;
        // The action code is copied out so that perform runs after the guard has ended; a dialog
        // would otherwise hold the runtime lock while it is open.
        action = t_MenuActions[static_cast<std::size_t>(index)].Action;
      }
    }
    if (known) {
      perform(item.Tag, action);
      startProgramRoutine = false;
    }
  }
  // Queued after the built-in action has finished and before the routine starts, so the routine
  // can find its event.
  t_AppendMenuEvent(event);
  if (startProgramRoutine) startbackgroundprocess(t_EventMenu);
}
