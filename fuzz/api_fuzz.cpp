// Fuzzes the runtime interface as a whole: sequences of calls on two or three windows with extreme
// arguments, odd fonts and odd sizes, checking after each call that no other window's memory and
// nothing outside the blocks changed and that the cursors stay inside their grids.
#include <cstddef>
#include <cstdint>
#include <string>

#include "api_harness.h"
#include "check.h"
#include "window_boot.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::bootHeadless(argc, argv);
  apifuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string broken = apifuzz::run(data, size);
  if (!broken.empty()) fuzz::fail("api_fuzz", broken);
  return 0;
}
