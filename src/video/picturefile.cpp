// A window's picture saved as a PNG file (the driver encodes it): into a temporary file beside
// the target, which takes the target's name only once it is whole and on disk, so a fault leaves
// no partial file under either name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kolvane/pixels.h"
#include "platform/entry_points.h"
#include "platform/png.h"
#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/memory.h"

namespace {

// The path as a line shows it: a control character would break the line.
std::string shownPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) out += c < 32 || c == 127 ? '?' : char(c);
  return out;
}

bool failed(const char* name, const std::string& path, const std::string& why) {
  t_WriteLine(std::string(name) + ": Could not write \u201E" + shownPath(path) + "\u201C (" + why + ").");
  return false;
}

std::string reasonOf(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);  // the GNU form: the text, wherever it is
}

// The process's file mode mask, read without changing it (umask() would, for every thread).
mode_t currentUmask() {
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = mode_t(value);
        break;
      }
    std::fclose(status);
  }
  return mask;
}

bool writeFile(const char* name, const t_Image& image, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.empty() || file == "." || file == "..") return failed(name, path, "no file name");
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return failed(name, path, "it is a folder");
  // Beside the target, so the rename stays within one file system.
  std::string temporary = folder + "." + file.substr(0, 200) + ".XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return failed(name, path, reasonOf(errno));
  temporary = pattern.data();
  FILE* stream = ::fdopen(fd, "wb");
  if (!stream) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return failed(name, path, reasonOf(error));
  }
  std::string why = platform::writePng(stream, image);
  if (why.empty() && (std::fflush(stream) != 0 || ::fsync(fileno(stream)) != 0)) why = reasonOf(errno);
  if (std::fclose(stream) != 0 && why.empty()) why = reasonOf(errno);
  // The permissions any new file of the program gets, not the temporary's 0600.
  if (why.empty() && ::chmod(temporary.c_str(), 0666 & ~currentUmask()) != 0) why = reasonOf(errno);
  if (why.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) why = reasonOf(errno);
  if (!why.empty()) {
    ::unlink(temporary.c_str());
    return failed(name, path, why);
  }
  return true;
}

bool savePicture(const char* name, uint8_t window, const std::string& path) {
  t_Image image;
  {
    t_RuntimeGuard guard;
    if (!t_CheckGraphicWindow(name, window)) return false;
    const t_Window& w = t_Windows[window];
    image = t_GetImage(window, 0, 0, w.Width, w.Height);
  }
  if (image.Width < 1 || image.Height < 1 || image.Width > 0x7FFFFF || image.Height > 0x7FFFFF ||
      int64_t(image.Pixels.size()) / image.Width < image.Height)
    return failed(name, path, "the window has no picture");
  // Encoded and written without the lock: the program and the screen go on meanwhile.
  return writeFile(name, image, path);
}
}  // namespace

bool t_SavePicture(uint8_t window, const std::string& path) { return savePicture("t_SavePicture", window, path); }

bool viewSavePicture(uint8_t window, const std::string& path) { return savePicture("Bild sichern", window, path); }
