// The line writer: a reader that stops reading blocks no thread, lines stay whole and in order,
// lost ones are counted in one line, and Beenden still ends the application at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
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
  t_SetRepeatLimit(0);  // the lines are all of one kind: every one counts here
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
  t_SetRepeatLimit(100);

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

namespace {
// Standard output of this process goes into a pipe that a thread empties, while alive.
struct ReadStdout {
  int ends[2] = {-1, -1};
  int saved = -1;
  std::mutex mutex;
  std::string text;  // under the mutex
  std::thread reader;
  ReadStdout() {
    EXPECT_EQ(pipe(ends), 0);
    std::fflush(stdout);
    saved = dup(1);
    dup2(ends[1], 1);
    reader = std::thread([this] {
      char buffer[1 << 16];
      for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
        std::lock_guard<std::mutex> lock(mutex);
        text.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  std::string now() {
    std::lock_guard<std::mutex> lock(mutex);
    return text;
  }
  // Everything written so far, once the writer has handed it over.
  std::vector<std::string> finish() {
    EXPECT_TRUE(t_FlushOutput(10000));
    dup2(saved, 1);
    close(saved);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
      lines.push_back(text.substr(start, at - start));
    return lines;
  }
};

const std::regex kCellLine("t_PrintSymbol: Window #0 illegal coordinates \\(x = ([0-9]+), y = 3\\)\\.");
const std::regex kSummary("t_WriteLine: ([0-9]+) more lines like \u201E(.*)\u201C left out\\.");

std::string cellLine(int x) {
  return "t_PrintSymbol: Window #0 illegal coordinates (x = " + std::to_string(x) + ", y = 3).";
}
}  // namespace

// A call that writes one line per cell: past 100 lines of that kind (equal but for their
// numbers) in a second, the rest of the second is one line with their count and the last of
// them; other lines go through, and all stay in order.
TEST(OutputLimit, LinesOfOneKindBeyondTheLimitAreCountedInOneLine) {
  ReadStdout out;
  constexpr int kLines = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int x = 1; x <= kLines; ++x) {
    t_WriteLine(cellLine(x));
    if (x % 5000 == 0) t_WriteLine("output_test: a line of its own " + std::string(std::size_t(x / 5000), '*'));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::vector<std::string> lines = out.finish();
  long long written = 0, leftOut = 0, summaries = 0, others = 0;
  int lastX = 0;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, kCellLine)) {
      const int x = std::stoi(m[1]);
      EXPECT_GT(x, lastX) << line;
      lastX = x;
      ++written;
    } else if (std::regex_match(line, m, kSummary)) {
      leftOut += std::stoll(m[1]);
      ++summaries;
      const std::string quoted = m[2];
      std::smatch q;
      ASSERT_TRUE(std::regex_match(quoted, q, kCellLine)) << line;
      // The last one left out comes after every line written before the count.
      EXPECT_GT(std::stoi(q[1]), lastX) << line;
      lastX = std::stoi(q[1]);
    } else if (line.rfind("output_test: a line of its own ", 0) == 0) {
      ++others;
    }
  }
  EXPECT_EQ(written + leftOut, kLines);
  EXPECT_GE(written, 100);
  EXPECT_LE(written, 100 * (static_cast<long long>(seconds) + 2));
  EXPECT_GE(summaries, 1);
  EXPECT_EQ(others, 4);
  EXPECT_EQ(lastX, kLines);  // the count's quote names the very last line
}

// When the flood stops, its count comes by itself once its second is over; after that the
// kind passes again. With the limit off every line passes.
TEST(OutputLimit, TheCountComesWhenTheSecondIsOverAndTheKindPassesAgain) {
  ReadStdout out;
  for (int x = 1; x <= 300; ++x) t_WriteLine(cellLine(x));
  // No flush and no further line: the writer itself says how many were left out.
  for (int i = 0; i < 3000 && out.now().find("more lines like") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  t_WriteLine(cellLine(301));
  t_SetRepeatLimit(0);
  for (int x = 302; x <= 600; ++x) t_WriteLine(cellLine(x));
  t_SetRepeatLimit(100);
  const std::vector<std::string> lines = out.finish();
  long long written = 0, leftOut = 0;
  std::vector<std::string> summaries;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, kCellLine)) ++written;
    if (std::regex_match(line, m, kSummary)) {
      leftOut += std::stoll(m[1]);
      summaries.push_back(line);
    }
  }
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(written + leftOut, 600);
  EXPECT_GE(leftOut, 1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), cellLine(301)), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), cellLine(600)), lines.end());
}
