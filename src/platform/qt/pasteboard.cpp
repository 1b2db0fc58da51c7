// The general pasteboard over QClipboard: plain text and images. Qt's clipboard lives on the
// main thread, so a call from elsewhere is carried there and waited for.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/main_queue.h"
#include "platform/pasteboard.h"
#include "platform/threads.h"

namespace {
template <typename F>
void onMain(F&& work) {
  if (platform::isMainThread())
    work();
  else
    platform::runOnMain(std::forward<F>(work), true);
}
}  // namespace

namespace platform {
void pasteboardClear() {
  onMain([] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
  });
}

void pasteboardSetString(const std::string& text) {
  onMain([&text] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
  });
}

std::optional<std::string> pasteboardString() {
  std::optional<std::string> result;
  onMain([&result] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    // An empty clipboard has no data at all.
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText()) return;
    result = data->text().toStdString();
  });
  return result;
}

void pasteboardWriteImage(const t_Image& image) {
  onMain([&image] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || image.Width <= 0 || image.Height <= 0) return;
    if (image.Pixels.size() < static_cast<std::size_t>(image.Width * image.Height)) return;
    QImage picture(reinterpret_cast<const uchar*>(image.Pixels.data()), static_cast<int>(image.Width),
                   static_cast<int>(image.Height), static_cast<qsizetype>(image.Width * 4), QImage::Format_RGB32);
    clipboard->setImage(picture.copy());
  });
}
}  // namespace platform
