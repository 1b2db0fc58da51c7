// The text windows as a user meets them: the ruler under the menu bar at every size, the
// pasteboard viewer that cannot be typed into, the main window's overview.
#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QTest>
#include <gtest/gtest.h>

#include "app/delegate.h"
#include "app/lookups.h"
#include "platform/qt/native.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"

using platform::qt::g_windows;

namespace {
// Activation reaches the program through events, so this waits until t_MainWindowNumber() reports
// n. A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
void makeMain(uint8_t n) {
  platform::makeKeyAndOrderFront(t_NativeWindow(n));
  ASSERT_TRUE(test::pumpUntil([&] { return t_MainWindowNumber() == n; })) << int(n);
}

// The top of a child in its window's coordinates.
int topInWindow(QWidget* child, QWidget* window) { return child->mapTo(window, QPoint(0, 0)).y(); }
}  // namespace

TEST(TextWindowLayout, TheRulerStaysDirectlyBelowTheMenuBar) {
  t_TitleBarHeight = platform::qt::menuBarHeight();  // as the launch measures it
  const AppDelegate& d = t_AppDelegate();
  struct Window {
    uint8_t n;
    NativeTextField* ruler;
    NativeScrollView* text;
  };
  const QSize sizes[] = {{800, 600}, {400, 250}, {1000, 900}, {640, 420}, {300, 160}, {640, 420}};
  for (const Window& w : {Window{9, d.VirtualPrinterRuler, d.VirtualPrinterScrollView},
                          Window{10, d.SystemConsoleRuler, d.SystemConsoleScrollView}}) {
    makeMain(w.n);
    NativeWindow* window = g_windows[w.n];
    const int menuBottom = window->menuBar->geometry().bottom() + 1;
    for (const QSize& size : sizes) {
      SCOPED_TRACE(std::to_string(w.n) + ": " + std::to_string(size.width()) + " x " + std::to_string(size.height()));
      window->resize(size);
      ASSERT_TRUE(test::pumpUntil([&] { return window->size() == size; }));
      const int rulerTop = topInWindow(w.ruler, window);
      EXPECT_EQ(rulerTop, menuBottom + 8);
      EXPECT_EQ(w.ruler->width(), size.width() - 48);
      EXPECT_EQ(w.ruler->height(), 19);
      // The text starts below the ruler.
      EXPECT_GE(topInWindow(w.text, window), rulerTop + w.ruler->height());
      EXPECT_EQ(topInWindow(w.text, window), menuBottom + 35);
      EXPECT_EQ(topInWindow(w.text, window) + w.text->height(), size.height() - 20);
    }
  }
}

TEST(TextWindowLayout, TheRulerFrameIsMeasuredFromWhereItIs) {
  NativeTextField* ruler = t_AppDelegate().VirtualPrinterRuler;
  platform::setTextFieldFrame(ruler, {20, 100, 300, 19});
  const platform::Rect before = platform::textFieldFrame(ruler);
  EXPECT_EQ(before.y, 100);
  const int top = ruler->y();
  QWidget* area = ruler->parentWidget();
  // The frame's y counts from the parent's bottom edge, Qt's from its top. Growing the parent
  // downwards therefore leaves ruler->y() alone and turns 100 into 150.
  area->resize(area->width(), area->height() + 50);
  EXPECT_EQ(ruler->y(), top);
  EXPECT_EQ(platform::textFieldFrame(ruler).y, 150);  // the same place, 50 more below it
}

TEST(PasteboardViewer, IsReadOnly) {
  NativeTextView* view = t_AppDelegate().PasteboardTextView;
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isReadOnly());
  // Read-only binds the user's keys, not the program: this call still has to set the text.
  platform::setTextViewString(view, "Inhalt");
  makeMain(8);
  view->setFocus();
  QTest::keyClicks(view, "xy");
  QTest::keyClick(view, Qt::Key_Backspace);
  QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(platform::textViewString(view), "Inhalt");
}

TEST(MainWindow, HasItsTitleAndAnOverview) {
  NativeWindow* main = g_windows[12];
  EXPECT_EQ(platform::windowTitle(main), "Kolvane – Übersicht");
  auto* overview = main->findChild<QLabel*>("overview");
  ASSERT_NE(overview, nullptr);
  makeMain(12);
  EXPECT_TRUE(test::pumpUntil([&] { return overview->isVisible(); }));
  const QString text = overview->text();
  for (const char* part : {"Kolvane", "Heimcomputer", "Fenster", "Strg+Umschalt+0", "Strg+Umschalt+W",
                           "Strg+Umschalt+P", "Strg+Umschalt+C", "Strg+Q", "Beenden"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  // The overview fills the area below the menu bar instead of leaving it empty.
  EXPECT_GT(overview->height(), main->content->height() / 2);
  EXPECT_GT(overview->width(), main->content->width() / 2);
  EXPECT_LE(overview->sizeHint().height(), main->content->height()) << "the text does not fit";
}

// The overview's shortcuts and what they do stand in two columns with room between them: each
// key's text ends well before its description starts, in the label's own font and width.
TEST(MainWindow, TheOverviewsColumnsStandApart) {
  NativeWindow* main = g_windows[12];
  auto* overview = main->findChild<QLabel*>("overview");
  ASSERT_NE(overview, nullptr);
  makeMain(12);
  test::pump(10);
  QTextDocument document;
  document.setDefaultFont(overview->font());
  document.setHtml(overview->text());
  document.setTextWidth(overview->contentsRect().width());
  QTextTable* table = nullptr;
  for (QTextFrame* frame : document.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(frame))) break;
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->rows(), 7);
  ASSERT_EQ(table->columns(), 2);
  auto* layout = document.documentLayout();
  const int room = overview->fontMetrics().horizontalAdvance(QStringLiteral("  "));
  for (int row = 0; row < table->rows(); ++row) {
    const QTextBlock key = table->cellAt(row, 0).firstCursorPosition().block();
    const QTextBlock meaning = table->cellAt(row, 1).firstCursorPosition().block();
    SCOPED_TRACE(key.text().toStdString());
    ASSERT_GT(key.layout()->lineCount(), 0);
    EXPECT_EQ(key.layout()->lineCount(), 1) << "a key is broken over two lines";
    const double keyEnd = layout->blockBoundingRect(key).x() + key.layout()->lineAt(0).naturalTextWidth();
    const double meaningStart = layout->blockBoundingRect(meaning).x();
    EXPECT_GE(meaningStart - keyEnd, room);
  }
  // What is copied from the overview keeps the columns apart too.
  const QString plain = document.toPlainText();
  EXPECT_FALSE(plain.contains(QString::fromUtf8("7Grafikfenster"))) << plain.toStdString();
}
