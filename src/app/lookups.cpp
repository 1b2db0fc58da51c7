// Window numbers and the window system's objects, both ways.
#include "app/lookups.h"

uint8_t t_WindowNumber(NativeWindow*) { return 255; }
NativeView* t_NativeView(uint8_t) { return nullptr; }
NativeWindow* t_NativeWindow(uint8_t) { return nullptr; }
NativeTextView* t_NativeTextView(uint8_t) { return nullptr; }
uint8_t t_MainWindowNumber() { return 255; }
void t_SetUpPasteboardTextView() {}
void t_LayoutTextWindows() {}
