// The general pasteboard in memory: text or a picture, as the system clipboard holds them; any
// thread may use it.
#include <mutex>

#include "platform/pasteboard.h"

namespace platform {
namespace {
struct Pasteboard {
  std::mutex mutex;
  std::optional<std::string> text;
  std::optional<t_Image> image;
};
Pasteboard& pasteboard() {
  static Pasteboard* p = new Pasteboard;
  return *p;
}

// Linux line ends, as the desktop's clipboard has them: CR LF and a lone CR become LF.
std::string withLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}
}  // namespace

void pasteboardClear() {
  Pasteboard& p = pasteboard();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.text.reset();
  p.image.reset();
}

void pasteboardSetString(const std::string& text) {
  Pasteboard& p = pasteboard();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.text = withLineFeeds(text);
  p.image.reset();
}

std::optional<std::string> pasteboardString() {
  Pasteboard& p = pasteboard();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.text;
}

void pasteboardWriteImage(const t_Image& image) {
  if (image.Width <= 0 || image.Height <= 0) return;
  if (image.Pixels.size() < static_cast<std::size_t>(image.Width * image.Height)) return;
  Pasteboard& p = pasteboard();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.image = image;
  p.text.reset();
}
}  // namespace platform
