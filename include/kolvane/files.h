/// \file
/// Open and save dialogs, and file names. `fileTypes` is a list of file name endings separated
/// by commas ("txt,rtf"); empty allows every file.
#pragma once
#include <string>
#include <vector>

/// The open dialog's button text ("Öffnen").
extern std::string openprompt;
/// The open dialog's button text when it chooses folders ("Wählen").
extern std::string chooseprompt;

/// Shows an open dialog on the main thread and returns the chosen paths; none when cancelled.
std::vector<std::string> openpanel(const std::string& title, const std::string& message, const std::string& fileTypes,
                                   bool multiple, bool files, bool folders);
/// Shows an open dialog from any thread and returns the first chosen path; "" when cancelled.
std::string openfile(const std::string& title, const std::string& message, const std::string& fileTypes, bool files,
                     bool folders);
/// Shows a save dialog on the main thread and returns the chosen path; "" when cancelled.
std::string savepanel(const std::string& fileName, const std::string& title, const std::string& message,
                      const std::string& fileTypes);
/// Shows a save dialog from any thread and returns the chosen path; "" when cancelled.
std::string savefile(const std::string& fileName, const std::string& title, const std::string& message,
                     const std::string& fileTypes);
/// Returns the part of `path` after its last "/".
std::string filenameofpath(const std::string& path);
