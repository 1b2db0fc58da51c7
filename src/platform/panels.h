// Open and save dialogs, run modally. Main thread only.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct OpenPanelOptions {
  std::string prompt, title, message;
  std::vector<std::string> fileTypes;  // empty: every type
  bool multiple = false, files = true, folders = false;
};
struct SavePanelOptions {
  std::string prompt, nameFieldLabel, title, message, fileName;
  std::vector<std::string> fileTypes;
};
// Chosen paths; none when cancelled.
std::optional<std::vector<std::string>> runOpenPanel(const OpenPanelOptions& options);
std::optional<std::string> runSavePanel(const SavePanelOptions& options);
}  // namespace platform
