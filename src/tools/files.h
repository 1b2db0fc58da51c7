// Open and save dialogs for programs, and the file name of a path.
#pragma once
#include <string>
#include <vector>

extern std::string openprompt;    // "Öffnen"
extern std::string chooseprompt;  // "Wählen"

std::vector<std::string> openpanel(const std::string& title, const std::string& message,
                                   const std::string& fileTypes, bool multiple, bool files, bool folders);
std::string openfile(const std::string& title, const std::string& message, const std::string& fileTypes,
                     bool files, bool folders);
std::string savepanel(const std::string& fileName, const std::string& title, const std::string& message,
                      const std::string& fileTypes);
std::string savefile(const std::string& fileName, const std::string& title, const std::string& message,
                     const std::string& fileTypes);
std::string filenameofpath(const std::string& path);
