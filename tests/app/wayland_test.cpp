// The real executable on Wayland: under weston's desktop shell (headless, 1366 × 768, its panel
// at the top) the whole game window, with the decoration Qt draws, is on the screen. Skips
// without weston, its screenshooter or Qt's Wayland platform.
#include <QColor>
#include <QImage>
#include <QLibraryInfo>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "child.h"

namespace {
namespace fs = std::filesystem;

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

constexpr QRgb kBackground = 0xff123456;  // weston.ini's background colour below
constexpr int kWidth = 1366, kHeight = 768;

// A compositor of its own for the test, in a runtime folder of its own.
struct Weston {
  std::string dir, socket = "kolvane-test-wayland";
  test::Child child;
  Weston() {
    char pattern[] = "/tmp/kolvane-weston-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    chmod(dir.c_str(), 0700);
    std::ofstream(dir + "/weston.ini") << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff123456\n"
                                          "panel-position=top\nlocking=false\n";
    test::ChildOptions options;
    options.executable = "/bin/sh";
    // --debug lets the screenshooter in; the pixman renderer makes screenshots on the headless back end.
    options.arguments = {"-c",
                         "exec weston --backend=headless-backend.so --use-pixman --width=" + std::to_string(kWidth) +
                             " --height=" + std::to_string(kHeight) + " --shell=desktop-shell.so --socket=" + socket +
                             " --debug --config=" + dir + "/weston.ini >" + dir + "/weston.log 2>&1"};
    options.set = {{"XDG_RUNTIME_DIR", dir}};
    options.unset = {"WAYLAND_DISPLAY", "DISPLAY"};
    child = test::startChild(options);
  }
  ~Weston() {
    test::stopChild(child);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // The screen as weston shows it; a null image when the shot failed.
  QImage screenshot() {
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".png") fs::remove(entry.path());
    const std::string command = "cd " + dir + " && XDG_RUNTIME_DIR=" + dir + " WAYLAND_DISPLAY=" + socket +
                                " weston-screenshooter >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".png") return QImage(QString::fromStdString(entry.path().string()));
    return {};
  }
};

// The rectangle of everything below the panel that is not the background.
QRect shownBelow(const QImage& shot, int panel) {
  QRect box;
  for (int y = panel; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) | 0xff000000) != kBackground) box |= QRect(x, y, 1, 1);
  return box;
}

// The panel's height: the rows at the top that are not the background.
int panelHeight(const QImage& shot) {
  int y = 0;
  while (y < shot.height() && (shot.pixel(0, y) | 0xff000000) != kBackground) ++y;
  return y;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

TEST(Wayland, UnderWestonsDesktopShellTheWholeGameWindowIsOnTheScreen) {
  const std::string plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  if (!onPath("weston") || !onPath("weston-screenshooter") ||
      !fs::exists(plugins + "/platforms/libqwayland-generic.so"))
    GTEST_SKIP() << "weston, weston-screenshooter or Qt's Wayland platform (qt6-wayland) is missing";
  Weston weston;
  ASSERT_GT(weston.child.pid, 0);
  QImage shot;
  int panel = 0;
  // The shell is up once its panel is drawn above the background.
  auto up = [&] { return panel > 0 && panel < kHeight / 4; };
  for (int i = 0; i < 200 && !up(); ++i) {
    if (fs::exists(weston.dir + "/" + weston.socket)) shot = weston.screenshot();
    if (!shot.isNull()) panel = panelHeight(shot);
    if (!up()) sleepMs(50);
  }
  ASSERT_TRUE(up()) << "weston's desktop shell did not come up";
  ASSERT_EQ(shot.size(), QSize(kWidth, kHeight));
  ASSERT_TRUE(shownBelow(shot, panel).isEmpty()) << "something is on the screen before Kolvane";

  test::ChildOptions options;
  options.set = {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", weston.dir}, {"WAYLAND_DISPLAY", weston.socket}};
  options.unset = {"DISPLAY"};
  test::Child app = test::startChild(options);
  ASSERT_GT(app.pid, 0);
  std::string out;
  ASSERT_TRUE(test::readUntil(
      app.out, out, [](const std::string& t) { return t.find("t_InitWindow") != std::string::npos; }, 20000))
      << out;
  // Shown and placed again once its decoration is known: the same picture twice in a row.
  QRect box, last;
  for (int i = 0; i < 100; ++i) {
    sleepMs(200);
    shot = weston.screenshot();
    if (shot.isNull()) continue;
    box = shownBelow(shot, panel);
    if (!box.isEmpty() && box == last && i > 5) break;
    last = box;
  }
  ASSERT_FALSE(box.isEmpty()) << "no window on the screen";
  shot.save(QString::fromStdString(std::string(KOLVANE_BINARY_DIR) + "/wayland-screenshot.png"));
  EXPECT_TRUE(test::childRunning(app.pid));
  // The window ends above the screen's bottom edge and beside its sides, below the panel.
  EXPECT_GE(box.top(), panel);
  EXPECT_LT(box.bottom(), kHeight - 1) << "the window runs off the bottom";
  EXPECT_GT(box.left(), 0);
  EXPECT_LT(box.right(), kWidth - 1);
  // Not a token of a window: the game's own 80 columns of 16 pixels at a readable scale.
  EXPECT_GT(box.width(), kWidth / 2);
  test::stopChild(app);
}
