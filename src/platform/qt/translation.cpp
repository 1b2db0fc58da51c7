// Qt's own texts (dialog buttons, file filters, context menus, questions) in German, whatever
// the user's locale: every other text of the application is German too.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/qt/native.h"

namespace platform::qt {
bool installGermanTexts() {
  static QTranslator* translator = nullptr;
  if (translator || !QCoreApplication::instance()) return translator != nullptr;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  translator = loaded;
  return true;
}
}  // namespace platform::qt
