// The line writer: a reader that stops reading blocks no thread, lines stay whole and in order,
// lost ones are counted in one line, and Beenden still ends the application at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "support.h"
#include "tools/log.h"

namespace {
constexpr int kThreads = 4;
constexpr int kLines = 5000;

std::string writerLine(int thread, int n) {
  char text[96];
  std::snprintf(text, sizeof text, "output_test: thread %d line %06d ................................", thread, n);
  return text;
}

// Standard output of this process goes into a pipe while alive; nobody reads it until asked.
struct StalledStdout {
  int pipeEnds[2] = {-1, -1};
  int saved = -1;
  StalledStdout() {
    EXPECT_EQ(pipe(pipeEnds), 0);
    std::fflush(stdout);
    saved = dup(1);
    dup2(pipeEnds[1], 1);
  }
  ~StalledStdout() {
    dup2(saved, 1);
    close(saved);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
  }
};

void quitThroughTheMenu() {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* menu = qobject_cast<QMenu*>(widget))
      for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Beenden")) {
          action->trigger();
          return;
        }
}
}  // namespace

TEST(OutputConcurrencyTest, AStalledReaderBlocksNoWriterAndLinesStayWholeAndInOrder) {
  t_SetOutputLimit(64 * 1024);
  test::OutputCapture sink;
  StalledStdout out;
  std::atomic<int> finished{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t, &finished] {
      for (int n = 0; n < kLines; ++n) t_WriteLine(writerLine(t, n));
      finished.fetch_add(1);
    });
  // Nobody reads: every writer still gets through.
  for (int i = 0; i < 2000 && finished.load() < kThreads; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(finished.load(), kThreads);

  // Now the reader comes back and takes everything.
  std::string received;
  std::atomic<bool> reading{true};
  std::thread reader([&] {
    test::readUntil(
        out.pipeEnds[0], received,
        [&](const std::string& t) { return !reading.load() && t.find("\nlast one\n") != std::string::npos; }, 30000);
  });
  for (std::thread& w : writers) w.join();
  EXPECT_TRUE(t_FlushOutput(10000));
  reading = false;
  t_WriteLine("last one");
  EXPECT_TRUE(t_FlushOutput(10000));
  reader.join();
  t_SetOutputLimit(1 << 20);

  // The sink saw every line, in each thread's order.
  EXPECT_EQ(sink.lines().size(), std::size_t(kThreads * kLines + 1));

  const std::regex line("output_test: thread ([0-9]) line ([0-9]{6}) \\.{32}");
  const std::regex notice("t_WriteLine: ([0-9]+) lines dropped, standard output was not read\\.");
  std::map<int, int> last;
  long long lines = 0, dropped = 0, notices = 0;
  std::size_t start = 0;
  bool sawLast = false;
  while (start < received.size()) {
    const std::size_t end = received.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "a line without its end";
    const std::string text = received.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (std::regex_match(text, m, line)) {
      const int t = std::stoi(m[1]), n = std::stoi(m[2]);
      if (last.count(t)) {
        EXPECT_GT(n, last[t]) << text;
      }
      last[t] = n;
      ++lines;
    } else if (std::regex_match(text, m, notice)) {
      dropped += std::stoll(m[1]);
      ++notices;
    } else if (text == "last one") {
      sawLast = true;
    } else {
      ADD_FAILURE() << "not a whole line: " << text;
    }
  }
  EXPECT_TRUE(sawLast);
  EXPECT_GT(lines, 0);
  EXPECT_GE(notices, 1);
  EXPECT_EQ(lines + dropped, kThreads * kLines);
}

// Beenden with a reader that never reads: the application ends at once all the same. The child of
// the death test fills its standard output, then chooses Beenden; a blocked writer would hold it
// until the alarm.
TEST(OutputConcurrencyTest, BeendenQuitsWhileNobodyReads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(30);
        StalledStdout out;
        for (int n = 0; n < 40000; ++n) t_WriteLine(writerLine(0, n));
        quitThroughTheMenu();
        std::_Exit(3);  // Beenden did not end the process
      },
      ::testing::ExitedWithCode(0), "");
}
