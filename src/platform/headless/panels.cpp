// Open and save dialogs that are always cancelled and alerts nobody sees: there is nobody to
// answer them.
#include "platform/panels.h"

namespace platform {
std::optional<std::vector<std::string>> runOpenPanel(const OpenPanelOptions&) { return std::nullopt; }
std::optional<std::string> runSavePanel(const SavePanelOptions&) { return std::nullopt; }
// Nobody sees it: the diagnostic line that comes with it says the same.
void showAlert(const std::string&, const std::string&) {}
}  // namespace platform
