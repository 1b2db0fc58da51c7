// The text windows' font on machines with other fonts: each case runs this executable again in a
// child whose fontconfig sees only DejaVu and the fonts the case makes from it, under names and
// with properties of its own.
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/delegate.h"
#include "child.h"
#include "platform/qt/native.h"
#include "platform/textviews.h"

namespace fs = std::filesystem;

namespace {
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu";

// The family shown, its fixed-pitch flag and the advances of i, W, ä and │.
std::string describe(const QFont& font) {
  const QFontMetricsF metrics(font);
  std::string line = QFontInfo(font).family().toStdString() + "|" + (QFontInfo(font).fixedPitch() ? "1" : "0");
  for (QChar c : QStringLiteral(u"iW\u00e4\u2502")) line += "|" + std::to_string(metrics.horizontalAdvance(c));
  return line;
}

struct Shown {
  std::string family;
  bool fixedPitch = false;
  std::vector<double> advances;
};

Shown parse(const std::string& line) {
  Shown shown;
  std::istringstream in(line);
  std::string part;
  std::getline(in, shown.family, '|');
  std::getline(in, part, '|');
  shown.fixedPitch = part == "1";
  while (std::getline(in, part, '|')) shown.advances.push_back(std::stod(part));
  return shown;
}

// A font of the case: a DejaVu file shown under another family name, without its spacing.
struct Made {
  const char* file;    // in kDejaVu
  const char* family;  // the name it goes by
};

struct FontWorld {
  const char* name;
  std::vector<Made> made;
  const char* monospace;  // what fontconfig's monospace prefers, nullptr: its own choice
  const char* shown;      // the family the text windows show
  bool flagged;           // whether that family carries fontconfig's spacing property
};

std::string writeConfig(const fs::path& dir, const FontWorld& world) {
  fs::create_directories(dir / "fonts");
  std::ofstream conf(dir / "fonts.conf");
  conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
       << "<dir>" << (dir / "fonts").string() << "</dir>\n<dir>" << kDejaVu << "</dir>\n"
       << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n";
  int n = 0;
  for (const Made& m : world.made) {
    const fs::path link = dir / "fonts" / ("made" + std::to_string(n++) + ".ttf");
    fs::create_symlink(fs::path(kDejaVu) / m.file, link);
    conf << "<match target=\"scan\"><test name=\"file\"><string>" << link.string() << "</string></test>"
         << "<edit name=\"family\" mode=\"assign_replace\"><string>" << m.family << "</string></edit>"
         << "<edit name=\"spacing\" mode=\"delete_all\"/></match>\n";
  }
  if (world.monospace)
    conf << "<match target=\"pattern\"><test name=\"family\"><string>monospace</string></test>"
         << "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" << world.monospace
         << "</string></edit></match>\n";
  conf << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
  return (dir / "fonts.conf").string();
}
}  // namespace

// Run as the child of the test below: one line per text view, the pasteboard's set as the
// launch sets it.
TEST(TextWindowFont, DISABLED_Report) {
  const AppDelegate& d = t_AppDelegate();
  platform::setTextViewFont(d.PasteboardTextView, "Menlo", 12);
  for (QWidget* w : std::initializer_list<QWidget*>{d.PasteboardTextView, d.VirtualPrinterTextView,
                                                    d.SystemConsoleTextView, d.SystemConsoleRuler})
    std::printf("font: %s\n", describe(w->font()).c_str());
  std::fflush(stdout);
}

TEST(TextWindowFont, GlyphsHaveEqualAdvancesWhateverFontsAreInstalled) {
  ASSERT_TRUE(fs::exists(fs::path(kDejaVu) / "DejaVuSansMono.ttf")) << "fonts-dejavu-core";
  const FontWorld worlds[] = {
      // Monospaced but not marked so (as "Noto Sans Mono" is): kept, its advances are equal.
      {"unmarked monospace",
       {{"DejaVuSansMono.ttf", "Ohne Abstand Mono"}},
       "Ohne Abstand Mono",
       "Ohne Abstand Mono",
       false},
      // A proportional font behind monospace: DejaVu Sans Mono instead.
      {"proportional monospace", {}, "DejaVu Sans", "DejaVu Sans Mono", true},
      // Menlo installed: taken where its glyphs have equal advances.
      {"Menlo", {{"DejaVuSansMono-Bold.ttf", "Menlo"}}, nullptr, "Menlo", false},
      {"proportional Menlo",
       {{"DejaVuSans.ttf", "Menlo"}, {"DejaVuSansMono.ttf", "Ohne Abstand Mono"}},
       "Ohne Abstand Mono",
       "Ohne Abstand Mono",
       false},
      {"fontconfig's own choice", {}, nullptr, "DejaVu Sans Mono", true},
  };
  const fs::path self = fs::canonical("/proc/self/exe");
  for (const FontWorld& world : worlds) {
    SCOPED_TRACE(world.name);
    const fs::path dir = fs::temp_directory_path() / ("kolvane-fonts-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    test::ChildOptions options;
    options.executable = self.string();
    options.arguments = {"--gtest_filter=TextWindowFont.DISABLED_Report", "--gtest_also_run_disabled_tests"};
    options.set = {{"FONTCONFIG_FILE", writeConfig(dir, world)}};
    test::Child child = test::startChild(options);
    std::string out;
    test::readUntil(
        child.out, out, [](const std::string&) { return false; }, 120000);
    const int status = test::waitForChild(child.pid, 120000);
    test::stopChild(child);
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << out;
    std::vector<Shown> views;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("font: ", 0) == 0) views.push_back(parse(line.substr(6)));
    ASSERT_EQ(views.size(), 4u) << out;
    for (const Shown& shown : views) {
      EXPECT_EQ(shown.family, world.shown) << out;
      EXPECT_EQ(shown.fixedPitch, world.flagged) << out;
      ASSERT_EQ(shown.advances.size(), 4u);
      EXPECT_GT(shown.advances[0], 0);
      for (double advance : shown.advances) EXPECT_EQ(advance, shown.advances[0]) << out;
    }
  }
}
