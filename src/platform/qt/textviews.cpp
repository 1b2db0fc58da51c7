// The text windows' parts: a QPlainTextEdit stands for scroll view and text view, a QLineEdit
// for the ruler. Frames are measured in the content area from its bottom-left corner.
#include <QFontDatabase>
#include <QFontInfo>

#include "platform/qt/native.h"
#include "platform/textviews.h"

using namespace platform::qt;

namespace platform {
void setTextViewString(NativeTextView* view, const std::string& text) {
  if (view) view->setPlainText(QString::fromStdString(text));
}

std::string textViewString(NativeTextView* view) { return view ? view->toPlainText().toStdString() : std::string(); }

void setTextViewFont(NativeTextView* view, const std::string& name, double size) {
  if (!view) return;
  QFont font(QString::fromStdString(name));
  font.setPointSizeF(size);
  // A font that is not installed falls back to the system's fixed-width font.
  if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
  }
  view->setFont(font);
}

// A plain text edit makes none of these substitutions; nothing to switch off.
void disableTextSubstitutions(NativeTextView*) {}

void setTextViewNeedsDisplay(NativeTextView* view) {
  if (view) view->viewport()->update();
}

NativeScrollView* enclosingScrollView(NativeTextView* view) { return view; }

Rect scrollViewFrame(NativeScrollView* view) { return view ? frameInContent(view) : Rect{}; }

void setScrollViewFrame(NativeScrollView* view, Rect frame) {
  if (view) placeInContent(view, frame);
}

Rect textFieldFrame(NativeTextField* field) { return field ? frameInContent(field) : Rect{}; }

void setTextFieldFrame(NativeTextField* field, Rect frame) {
  if (field) placeInContent(field, frame);
}
}  // namespace platform
