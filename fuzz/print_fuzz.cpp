// Fuzzes t_Print on window 0 set up as the game does: every control code, display mode, escape
// command and output redirection, over random byte strings and UTF-8 strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/glyphs.h"
#include "text/print.h"
#include "window_boot.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::bootHeadless(argc, argv);
  fuzz::initGameWindow();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const int64_t kModes[8] = {0, 1, 2, 3, 4, 99, 5, -1};
  static const int64_t kRedirect[4] = {1, 1, 2, 0};
  static const uint8_t kWindows[4] = {0, 0, 1, 8};
  const uint8_t flags = data[0];
  const uint8_t more = data[1];
  fuzz::resetTextState();
  t_GlyphVectorPath((more & 7) != 0);  // the scalar rows one time in eight: they are slow
  t_DisplayMode(0, kModes[(flags >> 2) & 7]);
  t_RedirectOutput(0, kRedirect[flags & 3]);
  const uint8_t window = kWindows[(flags >> 6) & 3];
  if (flags & 0x20) {
    t_Print(window, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  } else {
    t_Print(window, std::vector<uint8_t>(data + 2, data + size));
  }
  if (more & 8) t_PrintChar(window, data[size - 1]);
  if (more & 16) t_PrintControl(window, data[size - 1]);
  fuzz::checkGuardBands("print_fuzz");
  fuzz::serveMainThread();
  return 0;
}
