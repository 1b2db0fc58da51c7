// The application started on a bundle with missing or damaged fonts and without its sounds:
// it reports what is wrong, keeps running, its main thread still answers, and Beenden quits it.
//
// Each case runs the whole launch in a child process (a death test of the re-executing style),
// because quitting ends the process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/delegate.h"
#include "game/demo.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/dispatch.h"
#include "platform/sound.h"
#include "support.h"
#include "text/font.h"
#include "tools/convert.h"
#include "video/area.h"

namespace fs = std::filesystem;

namespace {
const std::string kBold = "MenloBold 16x32.font";
const std::string kRegular = "MenloRegular 16x32.font";
const std::string kPrompt = "Verzögerung in ms: 50";

Bytes readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes realFont(const std::string& name) {
  return readFile(fs::path(KOLVANE_TEST_BUNDLE) / "Contents/Resources" / name);
}

// A format-102 font of 16 x 32 cells for codes 0 to 255 with the given compressed stream.
Bytes fontWithStream(const Bytes& stream) {
  const uint8_t header[16] = {16, 'z', 'e', 'b', 'f', 102, 0, 0, 0, 0, 0, 255, 16, 32, 0, 0};
  Bytes file(std::begin(header), std::end(header));
  file.resize(16 + stream.size());
  std::copy(stream.begin(), stream.end(), file.begin() + 16);
  return file;
}

// W-bit codes packed most significant bit first, after the width byte.
Bytes packCodes(unsigned width, const std::vector<uint32_t>& codes) {
  Bytes out = {static_cast<uint8_t>(width)};
  uint64_t buffer = 0;
  unsigned bits = 0;
  for (uint32_t code : codes) {
    buffer = (buffer << width) | code;
    bits += width;
    while (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(buffer >> bits));
    }
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(buffer << (8 - bits)));
  return out;
}

struct ResourceCase {
  const char* name;
  // The file written under both font names; none at all when empty.
  std::function<Bytes(const std::string& fontName)> font;
  bool sounds;
  std::vector<std::string> lines;  // each must be written
  bool textPlane;                  // the font loads, so the game shows its prompt
};

void PrintTo(const ResourceCase& c, std::ostream* os) { *os << c.name; }

std::string notFound(const std::string& name) { return "t_InitWindow: Font '" + name + "' not found."; }

std::vector<ResourceCase> cases() {
  const auto real = [](const std::string& name) { return realFont(name); };
  return {
      {"MissingFont",
       nullptr,
       true,
       {"t_LoadFontResource: Could not load file \u201E" + kBold + "\u201C",
        "t_LoadFontResource: Could not load file \u201E" + kRegular + "\u201C", notFound(kBold)},
       false},
      {"BadIdentifier",
       [](const std::string& name) {
         Bytes b = realFont(name);
         b[4] = 'g';
         return b;
       },
       true,
       {"t_LoadFontResource: Invalid file type", notFound(kBold)},
       false},
      {"TruncatedHeader",
       [](const std::string& name) {
         const Bytes b = realFont(name);
         return Bytes(b.begin(), b.begin() + 10);
       },
       true,
       {"t_LoadFontResource: Invalid header size", notFound(kBold)},
       false},
      // The stream ends early: fewer glyphs than the header promises, which drawing must respect.
      {"TruncatedStream",
       [](const std::string& name) {
         const Bytes b = realFont(name);
         return Bytes(b.begin(), b.begin() + b.size() / 3);
       },
       true,
       {},
       true},
      {"UndefinedCode",
       [](const std::string&) {
         return fontWithStream(packCodes(9, {65, 65, 300, 66}));
       },
       true,
       {notFound(kBold)},
       false},
      // Far more than 256 glyphs of 16 x 32 bytes: only a corrupt stream decodes to that.
      {"OversizedStream",
       [](const std::string&) {
         std::vector<uint32_t> codes = {0};
         for (uint32_t c = 256; c < 256 + 1000; ++c) codes.push_back(c);
         return fontWithStream(packCodes(16, codes));
       },
       true,
       {notFound(kBold)},
       false},
      {"MissingSounds", real, false, {}, true},
  };
}

std::u32string screenLine(int64_t n) {
  std::u32string all = utf8toscalars(t_GetScreen(0, ""));
  if (all.size() < static_cast<size_t>(n * 80)) return {};
  std::u32string s = all.substr((n - 1) * 80, 80);
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

[[noreturn]] void childFails(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(2);
}

QAction* quitAction() {
  for (QWidget* top : QApplication::allWidgets())
    for (QAction* a : top->actions())
      if (a->text().remove('&') == "Beenden") return a;
  return nullptr;
}

// The child: a temporary bundle, the real launch with the game, the checks, then Beenden.
void runCase(const ResourceCase& c) {
  const fs::path bundle =
      fs::temp_directory_path() / ("kolvane-resources-" + std::to_string(::getpid())) / "Kolvane.app";
  const fs::path resources = bundle / "Contents" / "Resources";
  fs::create_directories(resources);
  if (c.font) {
    for (const std::string& name : {kBold, kRegular}) {
      const Bytes b = c.font(name);
      std::ofstream(resources / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
  }
  if (c.sounds)
    for (const char* name : {"click.aif", "sysbeep.aif"})
      fs::copy_file(fs::path(KOLVANE_TEST_BUNDLE) / "Contents/Resources" / name, resources / name);
  platform::setBundlePath(bundle.string());

  test::OutputCapture out;
  t_ProgramMainRoutine = DemoMain;
  platform::finishLaunching();
  for (const std::string& line : c.lines)
    if (!test::pumpUntil([&] { return out.contains(line); }, 20000)) childFails("missing line: " + line);
  // A damaged stream is no loader error: only the lines the case names come from the loader.
  bool loaderReports = false;
  for (const std::string& line : c.lines) loaderReports = loaderReports || line.rfind("t_LoadFontResource:", 0) == 0;
  if (!loaderReports && out.text().find("t_LoadFontResource:") != std::string::npos)
    childFails("the loader reported a file it should take silently");
  if (c.textPlane) {
    if (!test::pumpUntil([] { return screenLine(3) == utf8toscalars(kPrompt); }, 20000))
      childFails("no delay prompt on line 3");
    // Return starts a run, which draws and clicks on every bounce.
    QWidget* view = reinterpret_cast<QWidget*>(t_AppDelegate().t_View00);
    QTest::keyClick(view, Qt::Key_Return);
    if (!test::pumpUntil([] { return screenLine(25).substr(0, 8) == utf8toscalars("Punkte= "); }, 20000))
      childFails("no run started");
    test::pump(300);
  } else {
    // The window stays uninitialised and the program has no window: every call reports that,
    // the input returns at once and the run goes on at delay 0, drawing nothing.
    for (const char* line : {"t_InputForm: Window is not a graphic window.", "t_Plot: Window is not a graphic window."})
      if (!test::pumpUntil([&] { return out.contains(line); }, 20000))
        childFails(std::string("the program did not go on: no line ") + line);
    // Keys find no initialised window.
    QTest::keyClick(reinterpret_cast<QWidget*>(t_AppDelegate().t_View00), Qt::Key_Escape);
    if (!out.contains("viewKeyDown: Graphic window (0) not initialized.")) childFails("the key was not refused");
  }
  if (!c.sounds) {
    // The lookups failed once and stay failed: every click is the window system's beep.
    if (platform::soundNamed("click.aif") != nullptr || platform::soundNamed("sysbeep.aif") != nullptr)
      childFails("a sound was found in a bundle without sounds");
    for (const std::string& line : out.lines())
      if (line.find("click") != std::string::npos || line.find("sysbeep") != std::string::npos)
        childFails("a missing sound was reported: " + line);
  }
  // The main thread still answers a program thread.
  bool answered = false;
  if (!test::runOnProgramThread([&] { t_OnMainThread([&] { answered = true; }); }, 10000) || !answered)
    childFails("the main thread does not answer");
  QAction* quit = quitAction();
  if (!quit) childFails("no Beenden item");
  fs::remove_all(bundle.parent_path());
  quit->trigger();
  childFails("Beenden did not end the application");
}
}  // namespace

class BadResources : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(BadResources, AreReportedAndTheApplicationGoesOnAndQuits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runCase(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadResources, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ResourceCase>& info) { return info.param.name; });
