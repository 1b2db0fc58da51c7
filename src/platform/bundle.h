// Where the application bundle (Kolvane.app) lies, from the executable's resolved path, and
// where a program finds its fonts and sounds.
#pragma once
#include <string>
#include <vector>

namespace platform {
// The bundle folder, e.g. /usr/lib/kolvane/Kolvane.app (two folders above the executable).
std::string bundlePath();
// Tests point the runtime at another bundle (its Contents/Resources holds the fonts and sounds).
void setBundlePath(const std::string& path);
// True when the executable lies in <bundle>/Contents/bin, or a bundle was set.
bool hasBundle();
// The bundle's folder name, or the executable's file name for a program without a bundle.
std::string programName();
// The resource folder: the bundle's Contents/Resources; for a program without a bundle the
// folder in KOLVANE_RESOURCES, else that of the installation the program was built against,
// else the first installed Kolvane resource folder that exists.
std::string resourceFolder();
// The path of a file in it; "" for a name that would leave it (absolute, "..", a link out).
std::string resourcePath(const std::string& fileName);
// The installed resource folders, as the build configured them; tests give others.
std::vector<std::string> installedResourceFolders();
void setInstalledResourceFolders(const std::vector<std::string>& folders);
// The program names the public header its compiler read (<prefix>/include/kolvane/run.h): the
// installation it was built against lies in that prefix, wherever the prefix was moved before.
// A relative path or another file names none.
void setProgramHeader(const std::string& headerPath);
std::string programInstallationResources();

// Where resourceFolder() looks, in order, up to the folder it takes (the last one when none
// exists).
struct ResourceCandidate {
  enum Kind { Bundle, Environment, Program, Installed, Fallback };
  Kind kind;
  std::string folder;  // for Environment: the variable's value, empty when it is not set
  bool exists;
};
std::vector<ResourceCandidate> resourceSearch();
}  // namespace platform
