// Modes run on request (script/screenshot, bench/idle-cpu), not by ctest: a picture of the
// running game, and the CPU the application takes while the game plays at its preset pause.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "app/delegate.h"
#include "game_support.h"
#include "platform/qt/native.h"
#include "support.h"

using namespace game;

namespace {
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

double envNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : fallback;
}

int64_t shownScore() {
  std::u32string l = line(25);
  if (l.substr(0, 8) != u32("Punkte= ")) return -1;
  int64_t value = 0;
  for (size_t i = 8; i < l.size() && l[i] >= U'0' && l[i] <= U'9'; ++i) value = value * 10 + (l[i] - U'0');
  return value;
}

// Runs the window system's own event loop, as the application does, for the given time.
void runEventLoop(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// The whole of window 0 (menu bar, border and picture) while the game plays.
TEST(GameCapture, DISABLED_Screenshot) {
  test::OutputCapture out;
  launch();
  ASSERT_TRUE(waitForLine(3, prompt("50")));
  pressBackspace();
  pressBackspace();
  type("8");
  pressReturn();
  ASSERT_TRUE(waitForLine(3, kRunning));
  int64_t target = static_cast<int64_t>(envNumber("KOLVANE_SCREENSHOT_SCORE", 180));
  ASSERT_TRUE(test::pumpUntil([&] { return shownScore() >= target; }, 120000));
  runEventLoop(0.2);  // let the view draw the latest picture
  QWidget* window = static_cast<QWidget*>(t_AppDelegate().t_View00)->window();
  QPixmap shot = window->grab();
  ASSERT_FALSE(shot.isNull());
  const char* path = std::getenv("KOLVANE_SCREENSHOT");
  std::string file = path && *path ? path : KOLVANE_SOURCE_DIR "/docs/screenshot.png";
  QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
  ASSERT_TRUE(shot.save(QString::fromStdString(file), "PNG"));
  std::printf("screenshot: %s (%dx%d, score %lld)\n", file.c_str(), shot.width(), shot.height(),
              static_cast<long long>(shownScore()));
  EXPECT_TRUE(endProgram(out));
}

// The CPU the application takes, in CPU seconds per second: at the delay prompt, while the game
// plays at its preset pause of 50 ms, and after the program has ended (window 0 shown throughout).
TEST(GameCapture, DISABLED_IdleCpu) {
  test::OutputCapture out;
  const double seconds = envNumber("KOLVANE_IDLE_SECONDS", 10);
  auto measure = [&](const char* what, double goal) {
    runEventLoop(0.5);
    const double before = cpuSeconds();
    runEventLoop(seconds);
    const double perSecond = (cpuSeconds() - before) / seconds;
    std::printf("idle-cpu: %-28s %.3f CPU seconds per second over %.0f s (goal: at most %.2f)\n", what, perSecond,
                seconds, goal);
    std::fflush(stdout);
  };
  launch();
  ASSERT_TRUE(waitForLine(3, prompt("50")));
  measure("at the delay prompt", 0.01);
  EXPECT_EQ(trimmedLine(3), u32(prompt("50"))) << "the prompt stayed";
  pressReturn();
  ASSERT_TRUE(waitForLine(3, kRunning));
  measure("playing at delay 50", 0.03);
  EXPECT_EQ(trimmedLine(3), u32(kRunning)) << "the run went on all the time";
  EXPECT_TRUE(endProgram(out));
  measure("after the program's end", 0.01);
}
}  // namespace
