// The text windows' parts: a QPlainTextEdit stands for scroll view and text view, a QLineEdit
// for the ruler. Frames are measured in the content area from its bottom-left corner.
#include <QFontDatabase>
#include <QFontInfo>
#include <cmath>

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

// A text field (the ruler) keeps its distance from the top of the content area, under the menu
// bar, when the window resizes: its frame is read from where it is, not kept from the bottom.
Rect textFieldFrame(NativeTextField* field) {
  if (!field) return {};
  QWidget* area = field->parentWidget();
  QRect g = field->geometry();
  return Rect{double(g.x()), double((area ? area->height() : 0) - g.y() - g.height()), double(g.width()),
              double(g.height())};
}

void setTextFieldFrame(NativeTextField* field, Rect frame) {
  if (!field) return;
  QWidget* area = field->parentWidget();
  auto whole = [](double v) { return static_cast<int>(std::trunc(v)); };
  field->setGeometry(whole(frame.x), (area ? area->height() : 0) - whole(frame.y) - whole(frame.height),
                     whole(frame.width), whole(frame.height));
}
}  // namespace platform
