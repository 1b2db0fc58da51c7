// gtest main for every test executable: the driver's windows (Qt's on the offscreen platform).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/application.h"
#include "platform/bundle.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Test discovery runs without a display: answer before any window exists.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::string dir = "/tmp/kolvane-test-runtime-" + std::to_string(::getuid());
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  platform::setBundlePath(KOLVANE_TEST_BUNDLE);
  platform::bootApplication(argc, argv);
  int rc = RUN_ALL_TESTS();
  // The runtime's state lives for the whole process and its threads may still read it:
  // end at once, as the application's quit does, instead of running static destructors.
  std::fflush(stdout);
  std::_Exit(rc);
}
