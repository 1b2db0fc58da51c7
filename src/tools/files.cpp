// Open and save dialogs for programs, from any thread, and the file name of a path.
#include "tools/files.h"

std::string openprompt = "Öffnen";
std::string chooseprompt = "Wählen";

std::vector<std::string> openpanel(const std::string&, const std::string&, const std::string&, bool, bool, bool) {
  return {};
}
std::string openfile(const std::string&, const std::string&, const std::string&, bool, bool) { return {}; }
std::string savepanel(const std::string&, const std::string&, const std::string&, const std::string&) { return {}; }
std::string savefile(const std::string&, const std::string&, const std::string&, const std::string&) { return {}; }
std::string filenameofpath(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
