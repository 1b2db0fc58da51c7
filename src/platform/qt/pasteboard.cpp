// The general pasteboard over QClipboard: plain text and images. Qt's clipboard lives on the
// main thread, so a call from elsewhere is carried there and waited for.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/main_queue.h"
#include "platform/pasteboard.h"

namespace {
// Linux line ends: CR LF and a lone CR become LF.
QString withLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}
}  // namespace

namespace platform::qt {
void handOverClipboard() { delete QCoreApplication::instance(); }
}  // namespace platform::qt

namespace platform {
void pasteboardClear() {
  runOnMain(
      [] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
      },
      true);
}

void pasteboardSetString(const std::string& text) {
  runOnMain(
      [&text] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
          clipboard->setText(withLineFeeds(QString::fromStdString(text)));
      },
      true);
}

std::optional<std::string> pasteboardString() {
  std::optional<std::string> result;
  runOnMain(
      [&result] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        // An empty clipboard has no data at all.
        const QMimeData* data = clipboard->mimeData();
        if (!data || !data->hasText()) return;
        result = withLineFeeds(data->text()).toStdString();
      },
      true);
  return result;
}

void pasteboardWriteImage(const t_Image& image) {
  runOnMain(
      [&image] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard || image.Width <= 0 || image.Height <= 0) return;
        if (image.Pixels.size() < static_cast<std::size_t>(image.Width * image.Height)) return;
        QImage picture(reinterpret_cast<const uchar*>(image.Pixels.data()), static_cast<int>(image.Width),
                       static_cast<int>(image.Height), static_cast<qsizetype>(image.Width * 4), QImage::Format_RGB32);
        clipboard->setImage(picture.copy());
      },
      true);
}
}  // namespace platform
