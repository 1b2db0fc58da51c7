// Open and save dialogs that are always cancelled: there is nobody to answer them.
#include "platform/panels.h"

namespace platform {
std::optional<std::vector<std::string>> runOpenPanel(const OpenPanelOptions&) { return std::nullopt; }
std::optional<std::string> runSavePanel(const SavePanelOptions&) { return std::nullopt; }
}  // namespace platform
