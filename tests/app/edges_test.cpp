// The built application started as a shell or a desktop would: closed standard descriptors, a
// reader that goes away, no display, no room for the program thread's stack.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child.h"

namespace {
bool hasLine(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

std::string linkOf(pid_t pid, int fd) {
  char target[512] = {};
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The mask of ignored signals from /proc/<pid>/status.
unsigned long long ignoredSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

int threadCount(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return 0;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

// Each closed descriptor is /dev/null once the application runs, so nothing else takes its number.
TEST(ProcessEdgesTest, ClosedStandardDescriptorsAreOpenOnDevNull) {
  const std::vector<std::vector<int>> cases = {{1}, {0}, {2}, {0, 1, 2}};
  for (const auto& closed : cases) {
    test::ChildOptions options;
    options.closed = closed;
    test::Child child = test::startChild(options);
    ASSERT_GT(child.pid, 0);
    // The program thread and the refresh process run: the start is long past.
    for (int i = 0; i < 1000 && threadCount(child.pid) < 4 && test::childRunning(child.pid); ++i) sleepMs(10);
    EXPECT_TRUE(test::childRunning(child.pid));
    for (int fd : closed) EXPECT_EQ(linkOf(child.pid, fd), "/dev/null") << "descriptor " << fd;
    test::stopChild(child);
  }
}

// A reader that takes one line and goes away: the application ignores the broken pipe and runs on.
TEST(ProcessEdgesTest, AReaderThatGoesAwayDoesNotEndTheApplication) {
  test::ChildOptions options;
  test::Child child = test::startChild(options);
  ASSERT_GT(child.pid, 0);
  std::string text;
  ASSERT_TRUE(test::readUntil(
      child.out, text, [](const std::string& t) { return t.find('\n') != std::string::npos; }, 20000));
  close(child.out);
  child.out = -1;
  // The launch and the game's first window write many more lines into the broken pipe.
  for (int i = 0; i < 1000 && threadCount(child.pid) < 4 && test::childRunning(child.pid); ++i) sleepMs(10);
  sleepMs(500);
  EXPECT_TRUE(test::childRunning(child.pid));
  EXPECT_NE(ignoredSignals(child.pid) & (1ull << (SIGPIPE - 1)), 0u);
  kill(child.pid, SIGTERM);
  const int status = test::waitForChild(child.pid, 10000);
  ASSERT_NE(status, -1);
  // SIGTERM quits as Beenden does, its last line into the broken pipe all the same.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  child.pid = -1;
  test::stopChild(child);
}

// Without a display one German line on standard error names both variables; status 1, no abort.
TEST(ProcessEdgesTest, WithoutADisplayOneLineAndStatusOne) {
  test::ChildOptions options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  test::Child child = test::startChild(options);
  ASSERT_GT(child.pid, 0);
  std::string err, out;
  test::readUntil(
      child.err, err, [](const std::string&) { return false; }, 20000);
  test::readUntil(
      child.out, out, [](const std::string&) { return false; }, 1000);
  const int status = test::waitForChild(child.pid, 20000);
  ASSERT_NE(status, -1);
  child.pid = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // exactly one line
  EXPECT_NE(err.find("DISPLAY"), std::string::npos);
  EXPECT_NE(err.find("WAYLAND_DISPLAY"), std::string::npos);
  EXPECT_NE(err.find("Anzeige"), std::string::npos);
  EXPECT_EQ(out, "");
  test::stopChild(child);
}

namespace {
// An X display number that no server on this machine serves (neither its socket file nor the
// abstract socket of that name exists).
std::string unservedDisplay() {
  std::ifstream unixSockets("/proc/net/unix");
  const std::string sockets((std::istreambuf_iterator<char>(unixSockets)), std::istreambuf_iterator<char>());
  for (int n = 49; n < 400; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!std::filesystem::exists(socket) && sockets.find(socket + "\n") == std::string::npos)
      return ":" + std::to_string(n);
  }
  return "";
}

struct Started {
  int status = -1;
  std::string out, err;
};

Started runWith(const std::vector<std::pair<std::string, std::string>>& set) {
  test::ChildOptions options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
  options.set = set;
  test::Child child = test::startChild(options);
  Started started;
  if (child.pid <= 0) return started;
  test::readUntil(
      child.err, started.err, [](const std::string&) { return false; }, 20000);
  test::readUntil(
      child.out, started.out, [](const std::string&) { return false; }, 1000);
  started.status = test::waitForChild(child.pid, 20000);
  if (started.status != -1) child.pid = -1;
  test::stopChild(child);
  return started;
}
}  // namespace

// A display that is set but answers not (a stale DISPLAY of a remote shell, a Wayland socket that
// is gone) ends like no display at all: one German line naming what was set, status 1, none of
// Qt's own English lines and no abort.
TEST(ProcessEdgesTest, ADisplayThatIsSetButNotThereGivesOneLineAndStatusOne) {
  const std::string display = unservedDisplay();
  ASSERT_FALSE(display.empty());
  const std::string wayland = "kolvane-missing-" + std::to_string(getpid());
  struct Case {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> named;  // what the line must name
  };
  const std::vector<Case> cases = {
      {{{"DISPLAY", display}}, {"DISPLAY=" + display}},
      {{{"WAYLAND_DISPLAY", wayland}}, {"WAYLAND_DISPLAY=" + wayland}},
      {{{"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}}, {"DISPLAY=" + display, "WAYLAND_DISPLAY=" + wayland}},
      {{{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}},
      {{{"WAYLAND_DISPLAY", wayland}, {"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", "wayland"}},
       {"WAYLAND_DISPLAY=" + wayland}},
      // A host that is no number and a value with a line end in it: still one line.
      {{{"DISPLAY", "unix:" + display.substr(1) + ".0\nzweite Zeile"}},
       {"DISPLAY=unix:" + display.substr(1) + ".0?zweite Zeile"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.front());
    const Started run = runWith(c.set);
    ASSERT_NE(run.status, -1) << "the application did not end";
    ASSERT_TRUE(WIFEXITED(run.status)) << "signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0) << "\n"
                                       << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // exactly one line
    EXPECT_EQ(run.err.rfind("kolvane: Die grafische Anzeige ist nicht erreichbar: ", 0), 0u) << run.err;
    for (const std::string& name : c.named) EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos);
    EXPECT_EQ(run.err.find("qt.qpa"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KOLVANE_SANITIZED 1
#endif

// Under a memory limit the 1 GiB stack cannot be had: one line names the error, and the
// application keeps running until the user quits it.
TEST(ProcessEdgesTest, AProgramThreadThatCannotStartIsReported) {
#ifdef KOLVANE_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
  test::ChildOptions options;
  options.addressSpace = 768ll << 20;
  test::Child child = test::startChild(options);
  ASSERT_GT(child.pid, 0);
  std::string text;
  const std::string prefix = "startprocess: Could not start the program thread (";
  EXPECT_TRUE(test::readUntil(
      child.out, text, [&](const std::string& t) { return hasLine(t, "applicationDidFinishLaunching: End."); }, 20000))
      << text;
  const std::size_t at = text.find(prefix);
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find('\n', at) - at);
  EXPECT_EQ(line.substr(line.size() - 2), ").");
  EXPECT_GT(line.size(), prefix.size() + 2);
  EXPECT_EQ(text.find("t_InitWindow"), std::string::npos);
  sleepMs(1000);
  EXPECT_TRUE(test::childRunning(child.pid));
  test::stopChild(child);
#endif
}

// A font that is a FIFO and one that is a link to /dev/zero: both are reported with the loader's
// lines, and the application starts and runs its program all the same.
TEST(ProcessEdgesTest, FontsThatAreNoRegularFilesAreReportedAndTheApplicationRuns) {
  namespace fs = std::filesystem;
  const fs::path bundle =
      fs::temp_directory_path() / ("kolvane-odd-bundle-" + std::to_string(::getpid())) / "Kolvane.app";
  fs::create_directories(bundle / "Contents/bin");
  fs::create_directories(bundle / "Contents/Resources");
  fs::copy_file(test::kolvaneExecutable(), bundle / "Contents/bin/kolvane");
  const fs::path real = fs::path(KOLVANE_TEST_BUNDLE) / "Contents/Resources";
  for (const char* name : {"click.aif", "sysbeep.aif"})
    fs::copy_file(real / name, bundle / "Contents/Resources" / name);
  ASSERT_EQ(mkfifo((bundle / "Contents/Resources/MenloBold 16x32.font").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", bundle / "Contents/Resources/MenloRegular 16x32.font");

  test::ChildOptions options;
  options.executable = (bundle / "Contents/bin/kolvane").string();
  test::Child child = test::startChild(options);
  ASSERT_GT(child.pid, 0);
  std::string text;
  const std::vector<std::string> expected = {
      "getbinaryfromfile: Error #Not a regular file",
      "t_LoadFontResource: Could not load file \u201EMenloBold 16x32.font\u201C",
      "t_LoadFontResource: Could not load file \u201EMenloRegular 16x32.font\u201C",
      "t_InputForm: Window is not a graphic window.",
  };
  EXPECT_TRUE(test::readUntil(
      child.out, text,
      [&](const std::string& t) {
        for (const std::string& line : expected)
          if (!hasLine(t, line)) return false;
        return true;
      },
      30000))
      << text;
  EXPECT_TRUE(test::childRunning(child.pid));
  test::stopChild(child);
  fs::remove_all(bundle.parent_path());
}
