// Resources that are no regular file: read without blocking, refused with the loader's own
// lines; a file above 64 MiB is refused before it is read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "support.h"
#include "text/font.h"

namespace fs = std::filesystem;

namespace {
struct Odd {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string error;    // after "getbinaryfromfile: Error #"
  bool leaves = false;  // a link out of the resource folder: the loader does not open it
};

fs::path scratch() {
  const fs::path dir = fs::temp_directory_path() / ("kolvane-odd-files-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Contents/Resources");
  return dir;
}
}  // namespace

TEST(ResourceFiles, OnlyRegularFilesOfAtMost64MiBAreRead) {
  const std::vector<Odd> cases = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "Not a regular file"},
      {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "Not a regular file", true},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, std::strerror(EISDIR)},
      {"huge",
       [](const fs::path& p) {
         std::ofstream(p).put('x');
         fs::resize_file(p, (std::size_t{64} << 20) + 1);  // sparse: costs no disk
       },
       std::strerror(EFBIG)},
  };
  const fs::path dir = scratch();
  for (const Odd& c : cases) {
    const fs::path path = dir / "Contents/Resources" / (std::string(c.name) + ".font");
    c.make(path);
    test::OutputCapture out;
    EXPECT_TRUE(getbinaryfromfile(path.string()).empty()) << c.name;
    EXPECT_EQ(out.lines(), std::vector<std::string>{"getbinaryfromfile: Error #" + c.error}) << c.name;
    // The loader adds its own line and gives the failure record.
    platform::setBundlePath(dir.string());
    out.clear();
    const t_Font font = t_LoadFontResource(std::string(c.name) + ".font");
    EXPECT_EQ(font.HeaderSize, 16);
    EXPECT_TRUE(font.Data.empty());
    std::vector<std::string> lines = {"t_LoadFontResource: Could not load file \u201E" + std::string(c.name) +
                                      ".font\u201C"};
    if (!c.leaves) lines.insert(lines.begin(), "getbinaryfromfile: Error #" + c.error);
    EXPECT_EQ(out.lines(), lines) << c.name;
    platform::setBundlePath(KOLVANE_TEST_BUNDLE);
  }
  // A regular file of any size up to the limit is read whole.
  const fs::path small = dir / "small";
  std::ofstream(small, std::ios::binary).write("\x01\x02\x03", 3);
  EXPECT_EQ(getbinaryfromfile(small.string()), (Bytes{1, 2, 3}));
  fs::remove_all(dir);
}

// A hostile 32 MB font whose stream has one-bit codes: the unpacking stops at the decoder's
// cap, so the decoding costs a small multiple of the file, not 35 times it.
TEST(ResourceFiles, AHostileFontOfOneBitCodesCostsLittleMemory) {
  const std::size_t streamBytes = std::size_t{32} << 20;
  Bytes file = {16, 'z', 'e', 'b', 'f', 102, 0, 0, 0, 0, 0, 255, 16, 32, 0, 0, 1};
  file.resize(file.size() + streamBytes, 0x55);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const t_Font font = t_DecodeFont(file);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_TRUE(font.Data.empty());  // far more than 256 glyphs: a corrupt stream
  const long grownMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
  std::printf("peak resident memory grew by %ld MiB decoding a %zu MiB font\n", grownMiB, streamBytes >> 20);
  EXPECT_LT(grownMiB, 200);
}
