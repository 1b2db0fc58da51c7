// The bundle folder from the executable's resolved path (Kolvane.app/Contents/bin/kolvane), and
// the resource folder of programs with and without a bundle of their own.
#include "platform/bundle.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#ifndef KOLVANE_INSTALLED_RESOURCES
// Finds the bundle and the resource folder of the running program, starting from /proc/self/exe.
// resourceSearch tries the possible folders in order, resourceFolder takes the last one tried, and
// resourcePath checks a file name against that folder. g_mutex guards the remembered and
// overriding values; it isn't recursive, so functions here release it before calling another that
// locks it.
#define KOLVANE_INSTALLED_RESOURCES ""
#endif
#ifndef KOLVANE_PREFIX_RESOURCES
#define KOLVANE_PREFIX_RESOURCES "lib/kolvane/Kolvane.app/Contents/Resources"
#endif

namespace platform {
namespace {
namespace fs = std::filesystem;

std::mutex g_mutex;
std::string g_bundle;  // empty until first asked or set
// Kept apart from g_bundle because bundlePath also fills that one with a derived path, which must
// not count as a set bundle.
bool g_bundleSet = false;
std::vector<std::string> g_installed;
// Lets an empty list given by a caller replace the configured folders.
bool g_installedSet = false;
std::string g_programResources;  // empty: the program named no installation

fs::path executable() {
  // With an error code, canonical reports failure without throwing; callers then see an empty
  // path.
  std::error_code error;
  fs::path exe = fs::canonical("/proc/self/exe", error);
  return error ? fs::path() : exe;
}

std::string bundleFromExecutable() {
  const fs::path exe = executable();
  if (exe.empty()) return {};
  // /opt/x/bin/tool gives /opt: the path is derived even without a bundle, and hasBundle tells
  // whether it is one.
  return exe.parent_path().parent_path().parent_path().string();
}

bool executableInBundle() {
  const fs::path bin = executable().parent_path();
  return bin.filename() == "bin" && bin.parent_path().filename() == "Contents";
}

// The build writes the folders as one text, separated by ':'.
std::vector<std::string> configuredFolders() {
  std::vector<std::string> folders;
  std::string list = KOLVANE_INSTALLED_RESOURCES;
  // "a::b" gives "a" and "b": the empty part is skipped, and the last step moves start past the
  // size, which ends the loop.
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}
}  // namespace

std::string bundlePath() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_bundle.empty()) g_bundle = bundleFromExecutable();
  return g_bundle;
}

void setBundlePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // An empty path drops the override, and the next bundlePath derives the folder again.
  g_bundle = path;
  g_bundleSet = !path.empty();
}

bool hasBundle() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bundleSet) return true;
  }
  return executableInBundle();
}

std::string programName() {
  if (hasBundle()) return fs::path(bundlePath()).filename().string();
  return executable().filename().string();
}

std::vector<std::string> installedResourceFolders() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_installedSet ? g_installed : configuredFolders();
}

void setInstalledResourceFolders(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_installed = folders;
  g_installedSet = true;
}

void setProgramHeader(const std::string& headerPath) {
  // Works on the text alone, without touching the disk. With the default suffix,
  // /opt/k/include/kolvane/run.h gives /opt/k/lib/kolvane/Kolvane.app/Contents/Resources; a header
  // that doesn't fit clears an earlier answer.
  const fs::path header = fs::path(headerPath).lexically_normal();
  std::string folder;
  if (header.is_absolute() && header.filename() == "run.h" && header.parent_path().filename() == "kolvane" &&
      header.parent_path().parent_path().filename() == "include")
    folder = (header.parent_path().parent_path().parent_path() / KOLVANE_PREFIX_RESOURCES).string();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_programResources = folder;
}

std::string programInstallationResources() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_programResources;
}

std::vector<ResourceCandidate> resourceSearch() {
  const std::string own = bundlePath() + "/Contents/Resources";
  // A bundle is the sole candidate, even when its folder is missing.
  if (hasBundle()) return {{ResourceCandidate::Bundle, own, isFolder(own)}};
  std::vector<ResourceCandidate> tried;
  // Records every folder tried, found or not, and tells whether the search can stop.
  auto take = [&tried](ResourceCandidate::Kind kind, const std::string& folder) {
    tried.push_back({kind, folder, isFolder(folder)});
    return tried.back().exists;
  };
  // An explicit folder beats the installed one, so that a build tree can stand in for it.
  const char* given = std::getenv("KOLVANE_RESOURCES");
  if (take(ResourceCandidate::Environment, given ? given : "")) return tried;
  if (const std::string program = programInstallationResources(); !program.empty())
    if (take(ResourceCandidate::Program, program)) return tried;
  for (const std::string& folder : installedResourceFolders())
    if (take(ResourceCandidate::Installed, folder)) return tried;
  take(ResourceCandidate::Fallback, own);
  return tried;
}

// back() needs a non-empty list; each way out of resourceSearch leaves at least one candidate.
std::string resourceFolder() { return resourceSearch().back().folder; }

// A name stays inside the folder: relative, without a ".." part, and what it resolves to (links
// followed) lies in the folder as resolved.
std::string resourcePath(const std::string& fileName) {
  const std::string folder = resourceFolder();
  const fs::path name(fileName);
  if (fileName.empty() || name.is_absolute() || fileName.find('\0') != std::string::npos) return {};
  for (const fs::path& part : name)
    if (part == "..") return {};
  std::error_code error;
  // The weak form accepts parts that don't exist yet, so a missing file still gets a path.
  const fs::path base = fs::weakly_canonical(folder, error);
  if (error) return {};
  const fs::path resolved = fs::weakly_canonical(base / name, error);
  if (error) return {};
  // Compares whole path parts, so /a/Res2 doesn't pass for /a/Res. All of base must match and
  // something must follow it, which refuses "." as a name.
  const auto [end, at] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
  if (end != base.end() || at == resolved.end()) return {};
  return folder + "/" + fileName;
}
}  // namespace platform
