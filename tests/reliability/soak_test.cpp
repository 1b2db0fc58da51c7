// The long run behind bench/soak: the real game at delay 0, answered yes after every run, for
// KOLVANE_SOAK_SECONDS (default 60), printing the resident memory every 10 s; with
// KOLVANE_SOAK_RECORDING set, window 0 is recorded into that file all the while. Disabled in the
// normal test run.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/delegate.h"
#include "game/demo.h"
#include "kolvane/recording.h"
#include "platform/application.h"
#include "tools/convert.h"
#include "video/area.h"

namespace {
QWidget* view0() { return reinterpret_cast<QWidget*>(t_AppDelegate().t_View00); }

std::u32string screenLine(int64_t n) {
  std::u32string all = utf8toscalars(t_GetScreen(0, ""));
  if (all.size() < static_cast<size_t>(n * 80)) return {};
  std::u32string s = all.substr((n - 1) * 80, 80);
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

// Resident set size in KiB, from /proc.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    // Skips the rest of the line, so the next read begins at the following line's key.
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

void serve(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
}  // namespace

TEST(Soak, DISABLED_GameAtDelayZero) {
  const char* env = std::getenv("KOLVANE_SOAK_SECONDS");
  // Unset or empty means 60 s. Text that is not a number becomes 0, the loop is skipped and the
  // check for at least one run fails.
  const double seconds = env && *env ? std::atof(env) : 60;
  t_ProgramMainRoutine = DemoMain;
  platform::finishLaunching();
  const std::u32string prompt = utf8toscalars("Verzögerung in ms: 50");
  const std::u32string question = utf8toscalars("Wollen Sie noch einmal zuschauen (J/N) ?");
  const std::u32string running = utf8toscalars("Drücken Sie [Esc] um die Vorführung zu beenden.");
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  int runs = 0, stuck = 0;
  double runStart = 0;
  double nextReport = 0;
  long first = -1, atMinute = -1, last = -1;
  const char* recording = std::getenv("KOLVANE_SOAK_RECORDING");
  bool recorded = false;
  while (elapsed() < seconds) {
    const std::u32string line3 = screenLine(3);
    if (recording && *recording && !recorded && !line3.empty()) recorded = t_StartRecording(0, recording);
    if (line3 == prompt) {
      // Two Backspaces delete the digits of 50, and Return enters the empty field. Without the
      // digits the line no longer equals the prompt, so later polls do not count the same run
      // again.
      QTest::keyClick(view0(), Qt::Key_Backspace);
      QTest::keyClick(view0(), Qt::Key_Backspace);
      QTest::keyClick(view0(), Qt::Key_Return);
      ++runs;
      runStart = elapsed();
    } else if (line3 == running && elapsed() - runStart > 20) {
      // A missed ball leaves the run clicking in place until Escape.
      QTest::keyClick(view0(), Qt::Key_Escape);
      ++stuck;
      // Restarts the 20 s wait, so Escape is not sent again at every poll while the line still
      // stands.
      runStart = elapsed();
    } else if (line3.rfind(question, 0) == 0 && line3.size() <= question.size() + 1) {
      QTest::keyClick(view0(), Qt::Key_J);
    }
    if (elapsed() >= nextReport) {
      last = residentKiB();
      if (first < 0) first = last;
      // The baseline is the report due at 60 s, which keeps start-up memory out of the growth. A
      // run that ends before that report leaves it at -1, and the growth is printed as 0.0.
      if (atMinute < 0 && nextReport >= 60) atMinute = last;
      std::printf("soak: %4.0f s resident %7.1f MiB, runs started %d, ended by Escape %d\n", elapsed(), last / 1024.0,
                  runs, stuck);
      std::fflush(stdout);
      nextReport += 10;
    }
    // Waiting in an event loop instead of sleeping lets Qt's timers and repaints go on between
    // polls.
    serve(20);
  }
  if (recorded) {
    const bool written = t_StopRecording(0);
    // Opened at its end, so tellg gives the size in bytes; this is read only after the recording
    // has stopped.
    std::ifstream file(recording, std::ios::binary | std::ios::ate);
    std::printf("soak: recording %s, %.1f MB\n", written ? "written" : "NOT WRITTEN", double(file.tellg()) / 1e6);
  }
  last = residentKiB();
  std::printf("soak: end %4.0f s resident %7.1f MiB (first sample %.1f MiB, at one minute %.1f MiB), runs started %d\n",
              elapsed(), last / 1024.0, first / 1024.0, atMinute / 1024.0, runs);
  std::printf("soak: growth after the first minute %.1f MiB\n", atMinute < 0 ? 0.0 : (last - atMinute) / 1024.0);
  // The memory figures are only printed; the test itself fails only if no run was started.
  EXPECT_GE(runs, 1);
}
