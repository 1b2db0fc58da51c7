// The general pasteboard over the real clipboard, and the text windows' text views.
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>

#include "app/delegate.h"
#include "platform/pasteboard.h"
#include "platform/qt/native.h"
#include "platform/textviews.h"
#include "support.h"

TEST(Pasteboard, EmptyClipboardHoldsNoText) {
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(platform::pasteboardString().has_value());
  // Puts text there first, so that pasteboardClear has something to remove and the last check does
  // not pass on a clipboard that was empty anyway.
  platform::pasteboardSetString("x");
  platform::pasteboardClear();
  EXPECT_FALSE(platform::pasteboardString().has_value());
}

TEST(Pasteboard, TextRoundTrip) {
  const std::string text = "Grüße aus dem Zeilenpuffer\n2. Zeile ä€";
  platform::pasteboardSetString(text);
  ASSERT_TRUE(platform::pasteboardString().has_value());
  EXPECT_EQ(*platform::pasteboardString(), text);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
  // Text put there by someone else is read as well.
  QGuiApplication::clipboard()->setText("von außen");
  EXPECT_EQ(platform::pasteboardString().value_or(""), "von außen");
  platform::pasteboardSetString("");
  // An empty text is still a text: a missing value would give "none" here.
  EXPECT_EQ(platform::pasteboardString().value_or("none"), "");
}

TEST(Pasteboard, TextHasLinuxLineEnds) {
  struct Case {
    const char* given;
    const char* lines;
  };
  // CR, LF and CRLF each count as one line end. "a\r\r\nb\r" is CR, CRLF, CR and becomes
  // "a\n\nb\n", while "\n\r" is two ends, because only CR before LF forms a pair.
  const Case cases[] = {
      {"a\rb", "a\nb"},     {"a\r\nb", "a\nb"}, {"a\nb", "a\nb"}, {"a\r\r\nb\r", "a\n\nb\n"},
      {"\r\n\r\n", "\n\n"}, {"\n\r", "\n\n"},   {"ohne", "ohne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Written: what other programs read has LF only.
    platform::pasteboardSetString(c.given);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.lines);
    // Read: text from elsewhere with any of the three line ends.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.given));
    EXPECT_EQ(platform::pasteboardString().value_or("<none>"), c.lines);
  }
}

TEST(Pasteboard, ImageRoundTripIsPixelExact) {
  t_Image image;
  image.Width = 5;
  image.Height = 3;
  // Gives each pixel its own value with differing channels, so swapped colours or mixed-up rows
  // show. Pixel 1 is 0xFF11FE07 and pixel 14 is 0xFFEEF162; no channel overflows its eight bits.
  // Alpha is full, which is also what an RGB32 image reports.
  for (int i = 0; i < 15; ++i) image.Pixels.push_back(0xFF000000u | (i * 0x110000u) | (0xFFu - i) << 8 | i * 7u);
  platform::pasteboardWriteImage(image);
  QImage back = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(back.width(), 5);
  ASSERT_EQ(back.height(), 3);
  // Pixels lie row by row without padding, so x, y is at y * 5 + x.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.pixel(x, y), image.Pixels[y * 5 + x]) << x << "," << y;
  // Writing an image replaces the text.
  EXPECT_FALSE(platform::pasteboardString().has_value() && !platform::pasteboardString()->empty());
}

TEST(Pasteboard, ImageWithTooFewPixelsIsNotWritten) {
  platform::pasteboardSetString("bleibt");
  t_Image image;
  image.Width = 4;
  image.Height = 4;
  // 4 by 4 needs 16 pixels and only 3 are there. The call must find that out before it touches the
  // clipboard, or the earlier text would be lost.
  image.Pixels.assign(3, 0xFFFFFFFFu);
  platform::pasteboardWriteImage(image);
  EXPECT_EQ(platform::pasteboardString().value_or(""), "bleibt");
}

TEST(PasteboardConcurrency, CallsFromAnotherThreadRunOnTheMainThread) {
  std::optional<std::string> read;
  // Qt's clipboard belongs to the main thread, so both calls have to be carried out there and the
  // read has to bring its result back to the calling thread.
  ASSERT_TRUE(test::runOnProgramThread([&] {
    platform::pasteboardSetString("vom Programm");
    read = platform::pasteboardString();
  }));
  EXPECT_EQ(read.value_or(""), "vom Programm");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "vom Programm");
}

TEST(TextViews, StringFontAndFrames) {
  AppDelegate& d = t_AppDelegate();
  NativeTextView* view = d.SystemConsoleTextView;
  platform::setTextViewString(view, "Zeile 1\nZeile 2 äöü");
  EXPECT_EQ(platform::textViewString(view), "Zeile 1\nZeile 2 äöü");
  platform::setTextViewString(view, "");
  EXPECT_EQ(platform::textViewString(view), "");
  // A font that is not installed gives one whose glyphs have equal advances, at the size asked
  // for; fontconfig's fixed-pitch flag is not what counts.
  platform::setTextViewFont(view, "Menlo", 12);
  const QFontMetricsF metrics(view->font());
  // Without this, a font that gives every glyph an advance of zero would pass the comparisons
  // below.
  EXPECT_GT(metrics.horizontalAdvance('i'), 0);
  // A wide letter, an umlaut and a box-drawing line are measured against the narrow "i": a
  // proportional font fails on the first, and a substitute glyph of another width on the others.
  for (QChar c : QStringLiteral(u"W\u00e4\u2502"))
    EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance('i'))
        << QFontInfo(view->font()).family().toStdString();
  EXPECT_EQ(view->font().pointSizeF(), 12);
  platform::disableTextSubstitutions(view);
  platform::setTextViewNeedsDisplay(view);

  NativeScrollView* scroll = platform::enclosingScrollView(view);
  // The frame's y counts upwards from the lower edge of the parent, while Qt counts downwards from
  // the top.
  platform::setScrollViewFrame(scroll, {20, 30, 200, 100});
  platform::Rect f = platform::scrollViewFrame(scroll);
  EXPECT_EQ(f.x, 20);
  EXPECT_EQ(f.y, 30);
  EXPECT_EQ(f.width, 200);
  EXPECT_EQ(f.height, 100);
  // QRect's bottom() is the last row inside, hence the + 1. With y = 30 the lower edge lies 30
  // above the parent's, so in a parent 400 high it is at 370 and the top at 270.
  EXPECT_EQ(scroll->geometry().bottom() + 1, scroll->parentWidget()->height() - 30);
  platform::setTextFieldFrame(d.SystemConsoleRuler, {20, 300, 150, 19});
  platform::Rect r = platform::textFieldFrame(d.SystemConsoleRuler);
  EXPECT_EQ(r.y, 300);
  EXPECT_EQ(r.width, 150);
}
