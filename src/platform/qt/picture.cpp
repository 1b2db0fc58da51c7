// Datei > Bild sichern …: the active graphic window's picture into a PNG file named in the German
// save dialog. The layer asks for the name; the runtime writes the file and says why it could not.
#include "platform/entry_points.h"
#include "platform/qt/native.h"

namespace platform::qt {
void saveActivePicture() {
  NativeView* view = activeGraphicView();
  if (!view) return;
  const std::optional<std::string> path = askSavePath("Bild sichern", "Bild.png", "png");
  if (path) viewSavePicture(uint8_t(view->n), *path);
}
}  // namespace platform::qt
