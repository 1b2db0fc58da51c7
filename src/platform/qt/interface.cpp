// The interface description: eight graphic windows with their views, the pasteboard, virtual
// printer and system console windows, the main and preferences windows; all hidden at launch.
#include <QLabel>
#include <QVBoxLayout>

#include "platform/entry_points.h"
#include "platform/interface.h"
#include "platform/qt/native.h"
#include "platform/textviews.h"

namespace platform::qt {
// Builds the windows once and stores them in the outlets of the application delegate.
// buildInterface makes the menus, then passes each window through makeWindow, which sizes it from
// its description and enters it in g_windows under its number; the helpers then put text views, a
// ruler or a label into its content. Rectangles inside the content count from the bottom left. A
// window's height includes the menu bar, so sizes derived from it subtract that bar again.
NativeWindow* g_windows[kWindowCount] = {};

namespace {
// The described window, in Qt's coordinates (from the top-left), with its menu bar added.
NativeWindow* makeWindow(int number) {
  // number indexes both the descriptions and g_windows, so it must lie below kWindowCount.
  const WindowDescription d = describedWindow(number);
  auto* window = new NativeWindow(number, QString::fromStdString(d.Title));
  window->setGeometry(d.X, d.Top, d.Width, d.Height + menuBarHeight());
  // Taken after setGeometry, so this size includes the menu bar.
  window->runtimeSize = window->size();
  window->layoutParts();
  g_windows[number] = window;
  return window;
}

// Gives 240 characters, one per column: a plus at each odd multiple of 5, the tens digit at each
// multiple of 10, else a dot. Columns 1 to 10 read "....+....1"; column 100 shows 0, since only
// the last digit of 10 is kept.
QString rulerText() {
  QString text;
  for (int column = 1; column <= 240; ++column)
    text += column % 10 == 0 ? QString::number(column / 10 % 10) : QString(column % 5 == 0 ? "+" : ".");
  return text;
}

NativeTextView* makeTextView(NativeWindow* window, bool readOnly) {
  auto* view = new NativeTextView(window->content);
  view->setReadOnly(readOnly);
  // A wrapped line would no longer match the ruler's columns.
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(textFont(QStringLiteral("Menlo"), 12));
  return view;
}

// Printer and console: 20 points of margin left, right and below, 35 free under the menu bar,
// where the ruler sits.
void makeTextWindow(int number, NativeScrollView*& scroll, NativeTextView*& text, NativeTextField*& ruler) {
  // scroll, text and ruler refer to the caller's outlets, which are thus filled directly.
  NativeWindow* window = makeWindow(number);
  int w = window->width(), h = window->height(), t = menuBarHeight();
  text = makeTextView(window, true);
  // One widget serves as both scroll view and text view.
  scroll = text;
  // With 400 points below the menu bar the text is 345 high and reaches from 20 to 365, which
  // leaves the 35 above it.
  placeInContent(text, {20, 20, double(w - 40), double(h - 40 - t - 15)});
  ruler = new NativeTextField(window->content);
  ruler->setReadOnly(true);
  ruler->setFocusPolicy(Qt::NoFocus);
  // The text's own font, so that a ruler mark is as wide as a character below it.
  ruler->setFont(text->font());
  ruler->setText(rulerText());
  // setText leaves the cursor at the end, which would scroll a ruler wider than its field away
  // from column 1.
  ruler->setCursorPosition(0);
  // In the same 400 points the ruler spans 373 to 392: 8 above the text and 8 below the menu bar.
  platform::setTextFieldFrame(ruler, {20, double(h - t - 8 - 19), double(w - 40 - 8), 19});
}
// The main window says what Kolvane is and how to reach its windows.
void addOverview(NativeWindow* window) {
  auto* text = new QLabel(window->content);
  text->setObjectName(QStringLiteral("overview"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The leading tag makes QLabel treat the string as rich text.
  text->setText(QString::fromUtf8(
      "<p><b>Kolvane</b> bildet den Bildschirm eines Heimcomputers der 1980er-Jahre in Fenstern nach. "
      "Darin spielt ein Programm von selbst: Ein Ball schlägt Steine aus einer Mauer, ein Schläger "
      "folgt ihm, die Punkte stehen in der Zeile darunter.</p>"
      "<p>Das Menü <b>Fenster</b> zeigt und verbirgt alle Fenster: die acht Grafikfenster, die "
      "Zwischenablage, den virtuellen Drucker, die Systemkonsole und die Einstellungen.</p>"
      "<table cellspacing=\"0\" cellpadding=\"2\">"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+0 … 7</td><td>Grafikfenster 0 … 7 zeigen</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+W</td><td>Fenster ausblenden</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+F</td><td>Vollbild ein und aus</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+S</td><td>Bild sichern</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+P</td><td>Bild kopieren</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+C</td><td>Text kopieren</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Umschalt+A</td><td>Fensteraktion</td></tr>"
      "<tr><td style=\"padding-right:24px\">Strg+Q</td><td>Beenden</td></tr>"
      "</table>"));
  // The layout refits the label whenever the content changes size, so the text wraps anew.
  auto* layout = new QVBoxLayout(window->content);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addWidget(text);
}
}  // namespace

void buildInterface() {
  // Slot 0 is filled by the first pass of the loop below, so a second call changes nothing.
  if (g_windows[0]) return;
  buildMenus();
  AppDelegate& outlets = t_AppDelegate();
  // Addresses of the outlets, in window order, let the loop fill them by index. A count above the
  // eight listed would leave null entries that the loop writes through.
  NativeView** views[t_GraphicWindowCount] = {&outlets.t_View00, &outlets.t_View01, &outlets.t_View02,
                                              &outlets.t_View03, &outlets.t_View04, &outlets.t_View05,
                                              &outlets.t_View06, &outlets.t_View07};
  for (int n = 0; n < t_GraphicWindowCount; ++n) {
    NativeWindow* window = makeWindow(n);
    window->view = new NativeView(n, window);
    const WindowDescription d = describedWindow(n);
    // The description's height has no menu bar in it, so the view covers the whole content.
    placeInContent(window->view, {0, 0, double(d.Width), double(d.Height)});
    *views[n] = window->view;
  }

  // The pasteboard text fills its window with 10 points of margin on every side.
  NativeWindow* pasteboard = makeWindow(kPasteboardWindow);
  // It shows the clipboard; what is typed there would change nothing.
  NativeTextView* pasteText = makeTextView(pasteboard, true);
  // The window's height does include the menu bar, hence the extra subtraction.
  placeInContent(pasteText,
                 {10, 10, double(pasteboard->width() - 20), double(pasteboard->height() - 20 - menuBarHeight())});
  outlets.PasteboardWindow = pasteboard;
  outlets.PasteboardScrollView = pasteText;
  outlets.PasteboardTextView = pasteText;

  makeTextWindow(kPrinterWindow, outlets.VirtualPrinterScrollView, outlets.VirtualPrinterTextView,
                 outlets.VirtualPrinterRuler);
  outlets.VirtualPrinterWindow = g_windows[kPrinterWindow];
  makeTextWindow(kConsoleWindow, outlets.SystemConsoleScrollView, outlets.SystemConsoleTextView,
                 outlets.SystemConsoleRuler);
  outlets.SystemConsoleWindow = g_windows[kConsoleWindow];

  outlets.PreferencesWindow = makeWindow(kPreferencesWindow);
  addPreferences(g_windows[kPreferencesWindow]);
  outlets.MainWindow = makeWindow(kMainWindow);
  addOverview(g_windows[kMainWindow]);
}
}  // namespace platform::qt
