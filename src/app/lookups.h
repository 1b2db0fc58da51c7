// Window numbers and the window system's objects, both ways.
#pragma once
#include <cstdint>

struct NativeWindow;
struct NativeView;
struct NativeTextView;

uint8_t t_WindowNumber(NativeWindow* window);
NativeView* t_NativeView(uint8_t window);
NativeWindow* t_NativeWindow(uint8_t window);
NativeTextView* t_NativeTextView(uint8_t window);
uint8_t t_MainWindowNumber();
void t_SetUpPasteboardTextView();
// The text-window layout that windowDidResize runs.
void t_LayoutTextWindows();
