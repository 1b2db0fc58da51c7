// The runtime's side of the seam: what a driver may call. These are the entry points a window
// system delivers (the interface description's outlets, launch and window callbacks, menu
// actions, the graphic views' events and drawing), all on the main thread.
#pragma once
#include <cstdint>
#include <string>

#include "platform/image.h"
#include "platform/input.h"

struct NativeWindow;
struct NativeView;
struct NativeTextView;
struct NativeScrollView;
struct NativeTextField;

struct AppDelegate {
  NativeView* t_View00 = nullptr;
  NativeView* t_View01 = nullptr;
  NativeView* t_View02 = nullptr;
  NativeView* t_View03 = nullptr;
  NativeView* t_View04 = nullptr;
  NativeView* t_View05 = nullptr;
  NativeView* t_View06 = nullptr;
  NativeView* t_View07 = nullptr;
  NativeWindow* VirtualPrinterWindow = nullptr;
  NativeScrollView* VirtualPrinterScrollView = nullptr;
  NativeTextView* VirtualPrinterTextView = nullptr;
  NativeTextField* VirtualPrinterRuler = nullptr;
  NativeWindow* SystemConsoleWindow = nullptr;
  NativeScrollView* SystemConsoleScrollView = nullptr;
  NativeTextView* SystemConsoleTextView = nullptr;
  NativeTextField* SystemConsoleRuler = nullptr;
  NativeWindow* PasteboardWindow = nullptr;
  NativeScrollView* PasteboardScrollView = nullptr;
  NativeTextView* PasteboardTextView = nullptr;
  NativeWindow* MainWindow = nullptr;
  NativeWindow* PreferencesWindow = nullptr;
};

// The one delegate; the driver's interface description connects its outlets at load.
AppDelegate& t_AppDelegate();

// Launch and termination callbacks.
void applicationWillFinishLaunching();
void applicationDidFinishLaunching();
void applicationDidBecomeActive();
void applicationWillResignActive();
void applicationWillTerminate();
bool applicationShouldTerminateAfterLastWindowClosed();

// Window delegate callbacks.
bool windowShouldClose(NativeWindow* window);  // always false: the runtime hides the window
void windowWillClose(NativeWindow* window);
void windowDidResize(NativeWindow* window);

// Menu items: every item sends this with its data.
struct t_MenuItemInfo {
  bool HasMenu = true;
  std::string MenuTitle;
  std::string ItemTitle;
  std::string KeyEquivalent;  // lower-case character, empty when none
  uint64_t KeyEquivalentModifierMask = 0;
  int64_t Tag = 0;
};
void MenuHandler(const t_MenuItemInfo& sender);
// Datei > Bild sichern …: graphic window n's picture into the PNG file path; a fault is one line.
bool viewSavePicture(uint8_t window, const std::string& path);
void ButtonHandler();

// Graphic view n (0..7), called by the view widgets.
bool viewAcceptsFirstResponder(int n);
void viewKeyDown(uint8_t window, const t_KeyInput& event);
void viewKeyUp(int n);
void viewFlagsChanged(const t_KeyInput& event);
void viewMouseDown(uint8_t window, const t_MouseInput& event, bool rightButton);
void viewMouseUp(int n);
bool viewWantsUpdateLayer(int n);
// The picture to show, none to draw nothing. drawRect also answers whether the superclass
// draws (memory not ready).
t_ImageRef viewUpdateLayer(int n);
t_ImageRef viewDrawRect(int n, bool& superclassDraws);
// After a drawing without a picture: true when the runtime was busy, so the view keeps what it
// shows and draws again soon (answered once per such drawing).
bool viewPictureLate(int n);
