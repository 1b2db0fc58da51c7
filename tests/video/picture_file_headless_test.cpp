// Saving a picture where the driver encodes none (arm64 without a window system): one line, and
// nothing left beside the chosen name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kolvane/pixels.h"
#include "video_fixture.h"

TEST(PictureFileHeadless, TheDriverWithoutAnEncoderSaysSoAndLeavesNothing) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kolvane-bild-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  videotest::initWindow(2, 24, 64, 32, false);
  const std::string path = (folder / "bild.png").string();
  test::OutputCapture out;
  for (int round = 0; round < 2; ++round) {
    out.clear();
    EXPECT_FALSE(t_SavePicture(2, path));
    EXPECT_EQ(videotest::lines(out), std::vector<std::string>{"t_SavePicture: Could not write \u201E" + path +
                                                              "\u201C (this driver writes no PNG files)."});
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}
