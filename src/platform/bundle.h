// Where the application bundle (Kolvane.app) lies: from the executable's resolved path.
#pragma once
#include <string>

namespace platform {
// The bundle folder, e.g. /usr/lib/kolvane/Kolvane.app (two folders above the executable).
std::string bundlePath();
// Tests point the runtime at another bundle (its Contents/Resources holds the fonts and sounds).
void setBundlePath(const std::string& path);
std::string resourcePath(const std::string& fileName);
}  // namespace platform
