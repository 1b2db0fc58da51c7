// Windows and views of the window system, in screen coordinates (origin bottom-left of the
// primary screen, y upward). Call on the main thread only (the runtime goes through t_OnMainThread).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

struct NativeWindow;
struct NativeView;

namespace platform {
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

Rect windowFrame(NativeWindow* window);
// The frame of the window's screen; none when the window lies on no screen.
std::optional<Rect> screenFrame(NativeWindow* window);
void setWindowFrame(NativeWindow* window, Rect frame);
void setWindowTitle(NativeWindow* window, const std::string& title);
std::string windowTitle(NativeWindow* window);
// 7: titled, closable, miniaturizable (menu bar shown); 0: borderless (menu bar hidden).
void setWindowStyleMask(NativeWindow* window, int mask);
int windowStyleMask(NativeWindow* window);
bool isWindowVisible(NativeWindow* window);
void orderFront(NativeWindow* window);
void orderOut(NativeWindow* window);
void makeKeyAndOrderFront(NativeWindow* window);
void centerWindow(NativeWindow* window);
void setWindowBackgroundColor(NativeWindow* window, double red, double green, double blue, double alpha);
// The window that is active (the runtime's main window), none when no window of ours is.
NativeWindow* mainWindow();

NativeWindow* windowOfView(NativeView* view);
// The view's frame in its window's content area (below the menu bar, origin bottom-left).
Rect viewFrame(NativeView* view);
void setViewFrame(NativeView* view, Rect frame);
void setViewNeedsDisplay(NativeView* view);
// Repaints only what of the view shows this rectangle of its picture (picture pixels, origin
// top-left).
void setViewNeedsDisplayInRect(NativeView* view, Rect picture);
// Draws the view at once; returns after the drawing.
void displayView(NativeView* view);
// Draws at once only what of the view shows these rectangles of its picture.
void displayViewInRects(NativeView* view, const std::vector<Rect>& picture);
}  // namespace platform
