// gtest main for every test executable: the real application's windows on the offscreen platform.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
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
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    std::string dir = "/tmp/kolvane-test-runtime-" + std::to_string(::getuid());
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", dir.c_str());
  }
  platform::setBundlePath(KOLVANE_TEST_BUNDLE);
  platform::bootApplication(argc, argv);
  int rc = RUN_ALL_TESTS();
  // The runtime's state lives for the whole process and its threads may still read it:
  // end at once, as the application's quit does, instead of running static destructors.
  std::fflush(stdout);
  std::_Exit(rc);
}
