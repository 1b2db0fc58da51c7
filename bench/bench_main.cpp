// The benchmarks' main: the driver's windows (Qt's on the offscreen platform), then the runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/application.h"
#include "platform/bundle.h"

// Parses the benchmark flags first and ends with 1 on one it does not know. The environment and
// the bundle path are set before bootApplication, since Qt picks its platform from the environment
// as it starts. An XDG_RUNTIME_DIR already set is kept.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    const std::string dir = "/tmp/kolvane-bench-runtime-" + std::to_string(::getuid());
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  platform::setBundlePath(KOLVANE_TEST_BUNDLE);
  platform::bootApplication(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
