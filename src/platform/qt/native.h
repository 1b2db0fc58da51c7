// The Qt widgets behind the layer's opaque handles, and what the Qt files share among themselves.
// NativeWindow, NativeView, ... are the widgets themselves, so a handle is a widget pointer.
#pragma once
#include <QColor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>
#include <vector>

#include "platform/windows.h"

struct NativeView;

// The area below the menu bar, painted in the window's background colour. Its children keep
// their frames measured from its bottom-left corner, so they are placed again when it resizes.
class ContentArea : public QWidget {
 public:
  explicit ContentArea(QWidget* parent);
  QColor background;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// Every window of the interface description: the menu bar strip on top, the content area below.
struct NativeWindow : public QWidget {
  NativeWindow(int number, const QString& title, bool fixedSize);
  int number;            // the runtime's window number, 0 to 12
  bool fixedSize;        // graphic windows are never resized by the user
  int styleMask = 7;
  QMenuBar* menuBar;
  ContentArea* content;
  NativeView* view = nullptr;  // graphic windows only
  // Lays out menu bar and content area for the current size and style.
  void layoutParts();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// The view of graphic window n: shows the runtime's picture, forwards keys and clicks.
struct NativeView : public QWidget {
  NativeView(int n, NativeWindow* window);
  int n;
  NativeWindow* window;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
};

// One QPlainTextEdit is both the scroll view and the text view of a text window.
struct NativeScrollView : public QPlainTextEdit {
  explicit NativeScrollView(QWidget* parent) : QPlainTextEdit(parent) {}
};
struct NativeTextView : public NativeScrollView {
  explicit NativeTextView(QWidget* parent) : NativeScrollView(parent) {}
};
struct NativeTextField : public QLineEdit {
  explicit NativeTextField(QWidget* parent) : QLineEdit(parent) {}
};
struct NativeMenu : public QMenu {
  explicit NativeMenu(const QString& title) : QMenu(title) {}
};

namespace platform::qt {
// Windows 0 to 12 by number, built by buildInterface.
extern NativeWindow* g_windows[13];
// The menu model shown in every window's bar, and the bar's height.
extern std::vector<NativeMenu*> g_menus;
int menuBarHeight();

void buildMenus();
QMenuBar* makeMenuBar(QWidget* window);
void buildInterface();

// Places a child of a content area by its frame measured from the area's bottom-left corner.
void placeInContent(QWidget* child, platform::Rect frame);
platform::Rect frameInContent(const QWidget* child);

// The main queue's Qt side: the event loop serves the queue whenever work arrives.
void scheduleDrain();

// Ends the application object, whereupon Qt hands the clipboard it owns to the desktop's
// clipboard manager (waiting for the manager's answer). Only for quitting.
void handOverClipboard();

// Loads Qt's German translation (once); false when it is not installed.
bool installGermanTexts();

// A title without '&' mnemonics ("&&" stands for '&').
std::string plainTitle(const QString& title);
}  // namespace platform::qt
