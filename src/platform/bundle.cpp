// The bundle folder from the executable's resolved path (Kolvane.app/Contents/bin/kolvane), and
// the resource folder of programs with and without a bundle of their own.
#include "platform/bundle.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#ifndef KOLVANE_INSTALLED_RESOURCES
#define KOLVANE_INSTALLED_RESOURCES ""
#endif

namespace platform {
namespace {
namespace fs = std::filesystem;

std::mutex g_mutex;
std::string g_bundle;  // empty until first asked or set
bool g_bundleSet = false;
std::vector<std::string> g_installed;
bool g_installedSet = false;

fs::path executable() {
  std::error_code error;
  fs::path exe = fs::canonical("/proc/self/exe", error);
  return error ? fs::path() : exe;
}

std::string bundleFromExecutable() {
  const fs::path exe = executable();
  if (exe.empty()) return {};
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

std::string resourceFolder() {
  const std::string own = bundlePath() + "/Contents/Resources";
  if (hasBundle()) return own;
  // An explicit folder beats the installed one, so that a build tree can stand in for it.
  if (const char* given = std::getenv("KOLVANE_RESOURCES"); given && isFolder(given)) return given;
  for (const std::string& folder : installedResourceFolders())
    if (isFolder(folder)) return folder;
  return own;
}

std::string resourcePath(const std::string& fileName) { return resourceFolder() + "/" + fileName; }
}  // namespace platform
