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
// A message box over the main window, shown without waiting: the application goes on meanwhile.
void showAlert(const std::string& title, const std::string& text);
}  // namespace platform
