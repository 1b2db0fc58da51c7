// Where a program finds its fonts and sounds: its own bundle, else the folder the environment
// names, else the installed Kolvane resources; and what window titles follow from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/bundle.h"
#include "platform/sound.h"
#include "support.h"
#include "text/font.h"
#include "tools/resources.h"

namespace fs = std::filesystem;

namespace {
// Fresh folders for one test; the test bundle, the environment and the installed list come back after.
class Folders : public ::testing::Test {
 protected:
  // Runs before each test of the fixture. The installed list has to be saved here, before a test
  // replaces it, because TearDown can only put back what was read at this point.
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // get the same name, so each relies on the TearDown before it having emptied the folder.
    root_ = fs::temp_directory_path() / ("kolvane-resources-" + std::to_string(::getpid()));
    fs::create_directories(root_);
    installed_ = platform::installedResourceFolders();
    ::unsetenv("KOLVANE_RESOURCES");
  }
  // Bundle path, installed list and header are settings of the whole process, so a test that left
  // them changed would redirect the resource lookups of later tests.
  void TearDown() override {
    platform::setBundlePath(KOLVANE_TEST_BUNDLE);
    platform::setInstalledResourceFolders(installed_);
    platform::setProgramHeader("");
    ::unsetenv("KOLVANE_RESOURCES");
    fs::remove_all(root_);
  }
  // Creates the folder with its parents and gives its full path. Calling it again with the same
  // name does no harm and gives the same path.
  std::string folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return (root_ / name).string();
  }
  // Only composes a path and creates nothing. The name must therefore not be one that the same
  // test passes to folder().
  std::string missing(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
  std::vector<std::string> installed_;
};

const std::string kTestResources = std::string(KOLVANE_TEST_BUNDLE) + "/Contents/Resources";
}  // namespace

TEST_F(Folders, TheOrderIsBundleThenEnvironmentThenTheProgramsInstallationThenInstalled) {
  const std::string bundle = folder("Eigen.app"), given = folder("given"), first = folder("first"),
                    second = folder("second");
  fs::create_directories(bundle + "/Contents/Resources");
  // The prefix a program was built against: its header and its bundle's resources.
  const std::string prefix = folder("prefix"), header = prefix + "/include/kolvane/run.h";
  // Only the resources folder is created, not the header: the rows below expect this installation
  // to be found although no run.h lies at the header's path.
  const std::string built = prefix + "/lib/kolvane/Kolvane.app/Contents/Resources";
  fs::create_directories(built);
  const std::string gone = missing("gone");
  // The last resort is worked out from the executable as if it lay in a bundle:
  // /a/Contents/bin/prog gives /a after three steps up. The rows where nothing else exists expect
  // Contents/Resources below that.
  const std::string outside =
      fs::path(fs::canonical("/proc/self/exe")).parent_path().parent_path().parent_path().string();
  // Each row takes away what won before it. With a bundle the environment is not considered; an
  // environment folder that does not exist, or an empty value, falls through to the header's
  // installation and then to the list. In the list the first existing folder wins, so {a, second,
  // first} without a gives second.
  const struct {
    std::string bundle;  // "" for a program without a bundle (this test binary)
    const char* environment;
    std::string header;  // the header the program was compiled with
    std::vector<std::string> installed;
    std::string expected;
  } cases[] = {
      {bundle, given.c_str(), header, {first}, bundle + "/Contents/Resources"},
      {"", given.c_str(), header, {first, second}, given},
      {"", gone.c_str(), header, {first, second}, built},
      {"", gone.c_str(), "", {first, second}, first},
      {"", "", {}, {first}, first},
      {"", nullptr, header, {}, built},
      {"", nullptr, missing("moved") + "/include/kolvane/run.h", {missing("a"), second, first}, second},
      {"", nullptr, {}, {missing("a"), second, first}, second},
      {"", nullptr, {}, {missing("a")}, outside + "/Contents/Resources"},
      {"", nullptr, {}, {}, outside + "/Contents/Resources"},
  };
  for (const auto& c : cases) {
    // All four inputs are set in every row, so nothing is carried over from the row before.
    platform::setBundlePath(c.bundle);
    // A null pointer stands for an unset variable and "" for one that is set but empty; setenv
    // cannot be given null.
    if (c.environment)
      ::setenv("KOLVANE_RESOURCES", c.environment, 1);
    else
      ::unsetenv("KOLVANE_RESOURCES");
    platform::setProgramHeader(c.header);
    platform::setInstalledResourceFolders(c.installed);
    EXPECT_EQ(platform::resourceFolder(), c.expected)
        << c.bundle << " / " << (c.environment ? c.environment : "-") << " / " << c.header;
    // No click.aif is put into the folders made here: the path is expected whether or not the file
    // exists.
    EXPECT_EQ(platform::resourcePath("click.aif"), c.expected + "/click.aif");
  }
}

// The path must be absolute and, once tidied, end in include/kolvane/run.h; what stands before
// that is the prefix. In the row with cmake/../../.. the three steps up remove cmake,
// x86_64-linux-gnu and lib, which leaves /x. A prefix that is the root itself must not give a
// double slash.
TEST(ProgramInstallation, IsThePrefixOfTheHeadersAbsolutePath) {
  const struct {
    const char* header;
    const char* resources;  // "" when it names no installation
  } cases[] = {
      {"/opt/k/include/kolvane/run.h", "/opt/k/lib/kolvane/Kolvane.app/Contents/Resources"},
      {"/usr/include/kolvane/run.h", "/usr/lib/kolvane/Kolvane.app/Contents/Resources"},
      {"/tmp/ein Ort/include//kolvane/../kolvane/run.h", "/tmp/ein Ort/lib/kolvane/Kolvane.app/Contents/Resources"},
      {"/x/lib/x86_64-linux-gnu/cmake/../../../include/kolvane/run.h", "/x/lib/kolvane/Kolvane.app/Contents/Resources"},
      {"/include/kolvane/run.h", "/lib/kolvane/Kolvane.app/Contents/Resources"},
      {"include/kolvane/run.h", ""},  // relative to a folder the program no longer knows
      {"../p/include/kolvane/run.h", ""},
      {"/opt/k/include/kolvane/kolvane.h", ""},
      {"/opt/k/src/kolvane/run.h", ""},
      {"/opt/k/include/run.h", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    platform::setProgramHeader(c.header);
    EXPECT_EQ(platform::programInstallationResources(), c.resources) << c.header;
  }
  // Without the fixture there is no TearDown to clear the header, so the test does it itself.
  platform::setProgramHeader("");
}

TEST_F(Folders, TheSearchLineNamesTheFoldersInOrderAndTheVariable) {
  const std::string bundle = folder("Eigen.app"), given = folder("given"), second = folder("second");
  const std::string gone = missing("gone"), a = missing("a"), moved = missing("moved");
  const std::string outside =
      fs::path(fs::canonical("/proc/self/exe")).parent_path().parent_path().parent_path().string();
  // German quotation marks, low before and high after, as the message puts them around each
  // folder.
  auto q = [](const std::string& folder) { return "\u201E" + folder + "\u201C"; };
  const std::string head = "t_LoadFontResource: Ressourcen gesucht in: ";
  // The line ends at the folder chosen: in the second row neither the moved installation nor the
  // installed folder is mentioned. A bundle ends the search even when its resources are missing,
  // as in the first row, where only Eigen.app itself was created. An empty header adds no entry,
  // and when nothing is found the folder derived from the executable comes last.
  const struct {
    std::string bundle;
    const char* environment;
    std::string header;
    std::vector<std::string> installed;
    std::string line;
  } cases[] = {
      {bundle,
       given.c_str(),
       "",
       {second},
       head + q(bundle + "/Contents/Resources") +
           " (eigenes B\u00FCndel: fehlt); KOLVANE_RESOURCES gilt nur f\u00FCr Programme ohne eigenes B\u00FCndel."},
      {"",
       given.c_str(),
       moved + "/include/kolvane/run.h",
       {second},
       head + "KOLVANE_RESOURCES = " + q(given) + " (gew\u00E4hlt)."},
      {"",
       nullptr,
       moved + "/include/kolvane/run.h",
       {a, second},
       head + "KOLVANE_RESOURCES (nicht gesetzt), " + q(moved + "/lib/kolvane/Kolvane.app/Contents/Resources") +
           " (Installation des Programms: fehlt), " + q(a) + " (installiert: fehlt), " + q(second) +
           " (installiert: gew\u00E4hlt)."},
      {"",
       gone.c_str(),
       "",
       {a},
       head + "KOLVANE_RESOURCES = " + q(gone) + " (kein Ordner), " + q(a) + " (installiert: fehlt), " +
           q(outside + "/Contents/Resources") + " (fehlt)."},
  };
  for (const auto& c : cases) {
    platform::setBundlePath(c.bundle);
    if (c.environment)
      ::setenv("KOLVANE_RESOURCES", c.environment, 1);
    else
      ::unsetenv("KOLVANE_RESOURCES");
    platform::setProgramHeader(c.header);
    platform::setInstalledResourceFolders(c.installed);
    // The whole line is compared, so order, separators and the state in brackets all count.
    EXPECT_EQ(t_ResourceSearchLine("t_LoadFontResource"), c.line);
  }
}

TEST_F(Folders, AProgramWithoutABundleLoadsItsFontsFromTheFolderFound) {
  platform::setBundlePath("");
  ASSERT_FALSE(platform::hasBundle());
  // An existing folder is chosen even if it is empty. The search does not go on to a folder that
  // holds the font, so the load must fail.
  platform::setInstalledResourceFolders({folder("empty")});
  {
    test::OutputCapture out;
    EXPECT_TRUE(t_LoadFontResource("MenloBold 16x32.font").Data.empty());
    EXPECT_TRUE(out.contains("t_LoadFontResource: Could not load file \u201EMenloBold 16x32.font\u201C"));
    EXPECT_TRUE(out.contains("t_LoadFontResource: Ressourcen gesucht in: KOLVANE_RESOURCES (nicht gesetzt), \u201E" +
                             folder("empty") + "\u201C (installiert: gew\u00E4hlt)."))
        << out.text();
  }
  ::setenv("KOLVANE_RESOURCES", kTestResources.c_str(), 1);
  // The same name failed just before: neither the failure nor the folder may be remembered once
  // the environment changes.
  const t_Font font = t_LoadFontResource("MenloBold 16x32.font");
  EXPECT_EQ(font.Width, 16);
  EXPECT_EQ(font.Height, 32);
  EXPECT_FALSE(font.Data.empty());
  ::unsetenv("KOLVANE_RESOURCES");
  // The variable is unset first, since it would win over the list. The missing first entry has to
  // be skipped to reach the real fonts.
  platform::setInstalledResourceFolders({missing("none"), kTestResources});
  EXPECT_FALSE(t_LoadFontResource("MenloRegular 16x32.font").Data.empty());
}

TEST_F(Folders, OnlyAnExecutableInContentsBinHasABundle) {
  platform::setBundlePath("");
  EXPECT_FALSE(platform::hasBundle());
  // Without a bundle the name is that of the executable file, so this line depends on what the
  // build calls the test program.
  EXPECT_EQ(platform::programName(), "kolvane_platform_tests");
  // The folder has no Contents inside: a bundle path that is set is enough for hasBundle, and the
  // name keeps its .app ending.
  platform::setBundlePath(folder("Mein Programm.app"));
  EXPECT_TRUE(platform::hasBundle());
  EXPECT_EQ(platform::programName(), "Mein Programm.app");
}

// Reads the list as the build set it, which holds after the tests above only because their
// TearDown restores it.
TEST(InstalledResources, TheBuildNamesTheInstalledBundle) {
  const std::vector<std::string> folders = platform::installedResourceFolders();
  ASSERT_FALSE(folders.empty());
  for (const std::string& f : folders) {
    EXPECT_EQ(f.front(), '/') << f;
    EXPECT_TRUE(f.ends_with("/lib/kolvane/Kolvane.app/Contents/Resources")) << f;
  }
}

// A font or sound name that leaves the resource folder (absolute, "..", a link out of it) is not
// opened: the loader's one line, as for a missing file, although a real font lies where it leads.
TEST_F(Folders, NamesThatLeaveTheFolderAreNotOpened) {
  const fs::path bundle = folder("Own.app");
  const fs::path resources = bundle / "Contents" / "Resources";
  fs::create_directories(resources / "sub");
  const fs::path real = fs::path(KOLVANE_TEST_BUNDLE) / "Contents" / "Resources";
  const std::string font = "MenloBold 16x32.font";
  // Real, readable files lie both inside and outside, so a refusal below can only come from where
  // the name leads, not from a bad file.
  fs::copy_file(real / font, resources / font);
  fs::copy_file(real / "click.aif", resources / "click.aif");
  const fs::path outside = folder("outside");
  fs::copy_file(real / font, outside / font);
  fs::copy_file(real / "click.aif", outside / "click.aif");
  // These names contain no "..", so their text alone does not show that they leave the folder; the
  // links have to be followed. The third link shows that links as such are not refused.
  fs::create_symlink(outside / font, resources / "link.font");
  fs::create_symlink(outside, resources / "away");
  fs::create_symlink(resources / font, resources / "sub" / "inner.font");
  platform::setBundlePath(bundle.string());

  // Three steps up from Own.app/Contents/Resources reach the test's root, where outside lies; the
  // name starting with sub needs a fourth to undo sub. The last three name a folder rather than a
  // file.
  const std::vector<std::string> refused = {
      "../../../outside/" + font,
      (outside / font).string(),
      "link.font",
      "away/" + font,
      "sub/../../../../outside/" + font,
      "../../../../../../../../etc/passwd",
      "/etc/passwd",
      "..",
      "",
      ".",
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    // An empty path marks a refused name, unlike a file that is merely absent, which still gets
    // its path.
    EXPECT_EQ(platform::resourcePath(name), "");
    // A new capture for each name, so that the first line belongs to this load.
    test::OutputCapture out;
    const t_Font loaded = t_LoadFontResource(name);
    EXPECT_TRUE(loaded.Data.empty());
    // The loader's line (the first failure adds the folders searched); no file was read.
    const std::vector<std::string> lines = out.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "t_LoadFontResource: Could not load file \u201E" + name + "\u201C");
    for (const std::string& line : lines) EXPECT_EQ(line.find("getbinaryfromfile"), std::string::npos) << line;
  }
  for (const std::string& name :
       {std::string("../../../outside/click.aif"), (outside / "click.aif").string(), std::string("away/click.aif")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::soundNamed(name), nullptr);
  }
  // Inside the folder: plain, with a "." part, in a subfolder, and a link that stays inside.
  for (const std::string& name : {font, "./" + font, std::string("sub/inner.font")}) {
    SCOPED_TRACE(name);
    test::OutputCapture out;
    EXPECT_FALSE(t_LoadFontResource(name).Data.empty());
    // A successful load prints nothing, not even for the link.
    EXPECT_TRUE(out.lines().empty());
  }
  // The counterpart to the refused sounds: the same bundle gives the sound under its plain name.
  EXPECT_NE(platform::soundNamed("click.aif"), nullptr);
}
