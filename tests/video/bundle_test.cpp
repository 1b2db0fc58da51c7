// What the window initialisation takes from the application bundle: the title from its name,
// and the font from its resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/bundle.h"
#include "platform/windows.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// A bundle folder of that name in a fresh temporary folder; the real bundle is put back after.
class OtherBundle {
 public:
  // The old path is stored by the member initialisers, before the body sets the new one. The
  // process id in the folder name keeps test programs running side by side apart.
  explicit OtherBundle(const std::string& name)
      : saved_(platform::bundlePath()),
        root_(std::filesystem::temp_directory_path() / ("kolvane-video-" + std::to_string(::getpid()))) {
    path_ = (root_ / name).string();
    std::filesystem::create_directories(path_ + "/Contents/Resources");
    platform::setBundlePath(path_);
  }
  ~OtherBundle() {
    // The path goes back first, so that it never names a folder that is already deleted.
    platform::setBundlePath(saved_);
    std::filesystem::remove_all(root_);
  }
  std::string resource(const std::string& file) const { return path_ + "/Contents/Resources/" + file; }

 private:
  std::string saved_;
  std::filesystem::path root_;
  std::string path_;
};

std::string titleOf(uint8_t window) { return platform::windowTitle(record(window).Window); }
}  // namespace

TEST(VideoBundle, TitleFollowsTheBundleName) {
  // Fetched while the real bundle is still set, because the Resources folder of an OtherBundle
  // starts empty.
  const t_Font font = font16x32();
  ASSERT_FALSE(font.Data.empty());
  // The ending .app is cut in upper or lower case, and only a name that had it gets "-Grafik" when
  // the window has no font. "Demo.apps" and "Sonder" therefore stay whole in both columns.
  const struct {
    const char* name;
    std::string text, graphics;
  } cases[] = {
      {"Kolvane.app", "Kolvane", "Kolvane-Grafik"},
      {"Mein Programm.APP", "Mein Programm", "Mein Programm-Grafik"},
      {"Sonder", "Sonder", "Sonder"},
      {"Demo.apps", "Demo.apps", "Demo.apps"},
      {".app", "", "-Grafik"},
  };
  for (const auto& c : cases) {
    // Every turn uses the same root folder; the destructor clears it before the next name is
    // tried.
    OtherBundle bundle(c.name);
    t_InitWindow(1, 8, false, 64, 64, 0, 0, font, true);
    EXPECT_EQ(titleOf(1), c.text) << c.name;
    t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, true);
    EXPECT_EQ(titleOf(1), c.graphics) << c.name;
  }
}

TEST(VideoBundle, CorruptFontLeavesTheWindowUninitialised) {
  const std::string real = std::string(KOLVANE_TEST_BUNDLE) + "/Contents/Resources/MenloBold 16x32.font";
  std::ifstream in(real, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A font file that cannot be read gives no bytes and stops the test here, before bytes[0] is
  // used as the header's length.
  ASSERT_GT(bytes.size(), 64u);
  // The header stays; the compressed codes become ones that no dictionary holds.
  for (std::size_t i = std::size_t(uint8_t(bytes[0])); i < bytes.size(); ++i) bytes[i] = char(0xFF);
  OtherBundle bundle("Kolvane.app");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // t_InitWindow reads it.
  std::ofstream(bundle.resource("Broken 16x32.font"), std::ios::binary)
      .write(bytes.data(), std::streamsize(bytes.size()));
  t_EnsureMemory();
  test::OutputCapture out;
  t_InitWindow(0, 24, 80, 25, 16, "Broken 16x32.font");
  // The file does exist: a font that cannot be unpacked is reported like a missing one.
  EXPECT_EQ(lines(out), std::vector<std::string>{"t_InitWindow: Font 'Broken 16x32.font' not found."});
  EXPECT_FALSE(record(0).Initialized);
}

TEST(VideoBundle, AProgramWithoutABundleIsTitledByItsFileName) {
  const t_Font font = font16x32();
  ASSERT_FALSE(font.Data.empty());
  const std::string saved = platform::bundlePath();
  platform::setBundlePath("");
  t_InitWindow(1, 8, false, 64, 64, 0, 0, font, true);
  // This is the file name of the test program itself, so renaming the program means changing it
  // here too.
  EXPECT_EQ(titleOf(1), "kolvane_video_headless_tests");
  t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, true);
  // As with "Sonder", no "-Grafik" is added when there was no .app to cut.
  EXPECT_EQ(titleOf(1), "kolvane_video_headless_tests");
  platform::setBundlePath(saved);
}
