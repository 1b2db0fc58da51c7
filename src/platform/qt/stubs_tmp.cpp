// Temporary definitions so that every executable links while the layer is written.
#include <functional>
#include "platform/application.h"
#include "platform/main_queue.h"
#include "platform/menus.h"
#include "platform/panels.h"
#include "platform/pasteboard.h"
#include "platform/sound.h"
#include "platform/textviews.h"
#include "platform/windows.h"

namespace platform {
int runApplication(int, char**) { return 0; }
void bootApplication(int&, char**) {}
void finishLaunching() {}
void processEvents(int) {}
// Runs the work before returning, on whichever thread calls, and ignores the flag; an empty
// function throws std::bad_function_call.
void runOnMain(std::function<void()> work, bool) { work(); }
NativeMenu* menuWithTitle(const std::string&) { return nullptr; }
int64_t menuItemCount(NativeMenu*) { return 0; }
std::string menuItemTitleAt(NativeMenu*, int64_t) { return {}; }
void menuRemoveItemAt(NativeMenu*, int64_t) {}
// No value at all, which a caller can tell apart from an empty list of paths.
std::optional<std::vector<std::string>> runOpenPanel(const OpenPanelOptions&) { return std::nullopt; }
std::optional<std::string> runSavePanel(const SavePanelOptions&) { return std::nullopt; }
void pasteboardClear() {}
void pasteboardSetString(const std::string&) {}
std::optional<std::string> pasteboardString() { return std::nullopt; }
void pasteboardWriteImage(const t_Image&) {}
NativeSound* soundNamed(const std::string&) { return nullptr; }
bool soundIsPlaying(NativeSound*) { return false; }
void soundPlay(NativeSound*) {}
void beep() {}
// textviews.cpp defines the text functions with the same signatures, so one executable can link
// only one of the two files.
void setTextViewString(NativeTextView*, const std::string&) {}
std::string textViewString(NativeTextView*) { return {}; }
void setTextViewFont(NativeTextView*, const std::string&, double) {}
void disableTextSubstitutions(NativeTextView*) {}
void setTextViewNeedsDisplay(NativeTextView*) {}
NativeScrollView* enclosingScrollView(NativeTextView*) { return nullptr; }
Rect scrollViewFrame(NativeScrollView*) { return {}; }
void setScrollViewFrame(NativeScrollView*, Rect) {}
Rect textFieldFrame(NativeTextField*) { return {}; }
void setTextFieldFrame(NativeTextField*, Rect) {}
Rect windowFrame(NativeWindow*) { return {}; }
// No value is also what windows.cpp answers for a window that lies on no screen.
std::optional<Rect> screenFrame(NativeWindow*) { return std::nullopt; }
void setWindowFrame(NativeWindow*, Rect) {}
void setWindowTitle(NativeWindow*, const std::string&) {}
std::string windowTitle(NativeWindow*) { return {}; }
void setWindowStyleMask(NativeWindow*, int) {}
// Nonzero whatever was set before; windows.cpp takes only a mask of 0 as frameless and without a
// menu bar.
int windowStyleMask(NativeWindow*) { return 7; }
// Stays false even after orderFront.
bool isWindowVisible(NativeWindow*) { return false; }
void orderFront(NativeWindow*) {}
void orderOut(NativeWindow*) {}
void makeKeyAndOrderFront(NativeWindow*) {}
void centerWindow(NativeWindow*) {}
void setWindowBackgroundColor(NativeWindow*, double, double, double, double) {}
NativeWindow* mainWindow() { return nullptr; }
NativeWindow* windowOfView(NativeView*) { return nullptr; }
Rect viewFrame(NativeView*) { return {}; }
void setViewFrame(NativeView*, Rect) {}
void setViewNeedsDisplay(NativeView*) {}
void displayView(NativeView*) {}
}  // namespace platform
