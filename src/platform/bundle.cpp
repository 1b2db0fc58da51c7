// The bundle folder from the executable's resolved path (Kolvane.app/Contents/bin/kolvane).
#include "platform/bundle.h"

#include <filesystem>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::string g_bundle;  // empty until first asked or set

std::string bundleFromExecutable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().parent_path().parent_path().string();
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
}

std::string resourcePath(const std::string& fileName) { return bundlePath() + "/Contents/Resources/" + fileName; }
}  // namespace platform
