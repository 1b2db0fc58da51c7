// Datei > Bild sichern …: the active graphic window's picture into a PNG file named in the German
// save dialog. The layer asks for the name; the runtime writes the file and says why it could not.
#include "platform/entry_points.h"
#include "platform/panels.h"
#include "platform/qt/native.h"

namespace platform::qt {
void saveActivePicture() {
  NativeView* view = activeGraphicView();
  if (!view) return;
  SavePanelOptions options;
  options.prompt = "Sichern";
  options.nameFieldLabel = "Sichern unter:";
  options.title = "Bild sichern";
  options.fileName = "Bild.png";
  options.fileTypes = {"png"};
  const std::optional<std::string> path = runSavePanel(options);
  if (path) viewSavePicture(uint8_t(view->n), *path);
}
}  // namespace platform::qt
