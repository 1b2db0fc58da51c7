// The Qt widgets behind the layer's opaque handles, and what the Qt files share among themselves.
// NativeWindow, NativeView, ... are the widgets themselves, so a handle is a widget pointer.
#pragma once
#include <QColor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/interface.h"
#include "platform/windows.h"

struct NativeView;

// The area below the menu bar, painted in the window's background colour. Its children keep
// their frames measured from its bottom-left corner, so they are placed again when it resizes.
// A graphic window's area shows its children at a scale, shifted by an offset in pixels.
class ContentArea : public QWidget {
 public:
  explicit ContentArea(QWidget* parent);
  QColor background;
  double scale = 1;
  QPoint offset;  // from the bottom-left corner, x right and y up
  // Places the children again when scale or offset change.
  void setTransform(double newScale, QPoint newOffset);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool forwardToView(QMouseEvent* event, bool anywhere);
  QWidget* pressedView = nullptr;
  bool forwarding = false;
};

// Every window of the interface description: the menu bar strip on top, the content area below.
// A graphic window keeps its frame's size in the runtime's units and shows it at its display
// scale; the runtime never sees the scale.
struct NativeWindow : public QWidget {
  NativeWindow(int number, const QString& title);
  int number;  // the runtime's window number, 0 to 12
  int styleMask = 7;
  QMenuBar* menuBar;
  ContentArea* content;
  NativeView* view = nullptr;           // graphic windows only
  double scale = 1;                     // display scale of a graphic window
  QSize runtimeSize;                    // a graphic window's frame in the runtime's units
  QMargins placedWith{-1, -1, -1, -1};  // the decoration the last placement allowed for
  std::optional<QPoint> returnTo;       // placed while full screen: the top-left to return to
  QTimer* zoomSettle = nullptr;
  // Lays out menu bar and content area for the current size and style.
  void layoutParts();
  int menuHeight() const;
  // The window's size on the screen at display scale f.
  QSize scaledSize(double f) const;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// The view of graphic window n: shows the runtime's picture, forwards keys and clicks.
struct NativeView : public QWidget {
  NativeView(int n, NativeWindow* window);
  int n;
  NativeWindow* window;
  QSize pictureSize;  // of the last picture drawn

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

// One QPlainTextEdit is both the scroll view and the text view of a text window. Its frame is
// drawn once more above the viewport (textframe.cpp).
struct NativeScrollView : public QPlainTextEdit {
  explicit NativeScrollView(QWidget* parent);
  void paintFrame(QPainter* painter) { drawFrame(painter); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* edge;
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
extern NativeWindow* g_windows[kWindowCount];
// The menu model shown in every window's bar, and the bar's height.
extern std::vector<NativeMenu*> g_menus;
int menuBarHeight();

void buildMenus();
// Vollbild: the active graphic window full screen, or back from it.
void toggleFullScreen();

// Recording (recording.cpp): the menu item that starts and ends it for the active graphic
// window; each picture a view paints; the ends by hiding and by Beenden; the runtime's title,
// which a recording window shows with a note.
void addRecordingItem(NativeMenu* menu, QAction* item);
void toggleRecording();
// The view of the active window when it is a graphic window's; none otherwise.
NativeView* activeGraphicView();
// The layer's own save dialog (Sichern, Sichern unter:) for one file type; none when cancelled.
std::optional<std::string> askSavePath(const std::string& title, const std::string& fileName, const std::string& type);
// Datei > Bild sichern …: the save dialog, then the active graphic window's picture as PNG.
void saveActivePicture();
void recordShownPicture(NativeView* view, const t_Image& picture, const QRegion& painted);
void endRecording(NativeView* view);
void endAllRecordings();
void showRuntimeTitle(NativeWindow* window, const QString& title);
QString runtimeTitle(const NativeWindow* window);
// Tests see every picture a recording is given, with its time in ms since the start.
void watchRecordedPictures(std::function<void(int window, const t_Image& picture, int64_t at)> watch);
QMenuBar* makeMenuBar(QWidget* window);
void buildInterface();

// The preferences window's controls and what they set for the session: the display scale a
// placement gives a graphic window (given the largest that fits) and whether sounds play.
void addPreferences(NativeWindow* window);
double chosenScale(double fitting);
bool soundOn();
// Places every graphic window again at the chosen display scale.
void applyDisplayScale();

// Places a child of a content area by its frame measured from the area's bottom-left corner.
void placeInContent(QWidget* child, platform::Rect frame);
platform::Rect frameInContent(const QWidget* child);

// The main queue's Qt side: the event loop serves the queue whenever work arrives.
void scheduleDrain();

// Ends the application object, whereupon Qt hands the clipboard it owns to the desktop's
// clipboard manager (waiting for the manager's answer). Only for quitting.
void handOverClipboard();

// Beenden: ends the process at once, after the clipboard's hand-over (one second at most).
[[noreturn]] void quitApplication();

// Loads Qt's German translation (once); false when it is not installed.
bool installGermanTexts();

// The text windows' font: the family asked for where its glyphs have equal advances, else the
// system's fixed-width font where they do, else DejaVu Sans Mono.
QFont textFont(const QString& family, double points);

// A title without '&' mnemonics ("&&" stands for '&').
std::string plainTitle(const QString& title);
}  // namespace platform::qt
