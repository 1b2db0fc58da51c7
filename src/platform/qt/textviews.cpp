// The text windows' parts: a QPlainTextEdit stands for scroll view and text view, a QLineEdit
// for the ruler. Frames are measured in the content area from its bottom-left corner.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>

#include "platform/qt/native.h"
#include "platform/textviews.h"

using namespace platform::qt;

namespace {
// Narrow and wide letters, an umlaut, the printer box's line, a space and a digit.
const QString kProbe = QStringLiteral(u"iW\u00e4\u2502 0m");

// Measured, not read from QFontInfo::fixedPitch(): fontconfig marks not every monospaced font as
// such ("Noto Sans Mono" carries no spacing). A character missing from the font is measured in
// the font Qt draws it with instead.
bool hasEqualAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(kProbe.at(0));
  for (QChar c : kProbe)
    if (std::abs(metrics.horizontalAdvance(c) - advance) > 0.01) return false;
  return advance > 0;
}
}  // namespace

namespace platform::qt {
QFont textFont(const QString& family, double points) {
  QFont asked(family);
  asked.setPointSizeF(points);
  if (QFontInfo(asked).family().compare(family, Qt::CaseInsensitive) == 0 && hasEqualAdvances(asked)) return asked;
  QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  system.setPointSizeF(points);
  if (hasEqualAdvances(system)) return system;
  // The package depends on fonts-dejavu-core.
  QFont dejaVu(QStringLiteral("DejaVu Sans Mono"));
  dejaVu.setStyleHint(QFont::TypeWriter);
  dejaVu.setPointSizeF(points);
  return dejaVu;
}
}  // namespace platform::qt

namespace platform {
void setTextViewString(NativeTextView* view, const std::string& text) {
  if (view) view->setPlainText(QString::fromStdString(text));
}

std::string textViewString(NativeTextView* view) { return view ? view->toPlainText().toStdString() : std::string(); }

void setTextViewFont(NativeTextView* view, const std::string& name, double size) {
  if (view) view->setFont(textFont(QString::fromStdString(name), size));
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
