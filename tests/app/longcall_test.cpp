// One endless call on the program thread (a rule of INT64_MAX cells, a huge count of blanks or
// fill, a long text) while the user quits: the main thread still draws, and Beenden ends the
// application with its usual status. The program is a real executable on the runtime.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "child.h"

namespace {
// What the child wrote of its own lines and the application's last one; the flood of every
// other line is read and counted, not kept.
struct Reading {
  std::vector<std::string> kept;
  long long others = 0;
  bool has(const std::string& line) const {
    for (const std::string& k : kept)
      if (k == line) return true;
    return false;
  }
};

bool keep(const std::string& line) {
  return line.rfind("longcall:", 0) == 0 || line.rfind("applicationWillTerminate:", 0) == 0 ||
         line.rfind("t_WriteLine:", 0) == 0;
}

// Reads fd until it closes (the child has ended) or the limit passes; false at the limit.
bool readToEnd(int fd, Reading& r, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  std::string partial;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[1 << 16];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return true;
    partial.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t at; (at = partial.find('\n', start)) != std::string::npos; start = at + 1) {
      std::string line = partial.substr(start, at - start);
      if (keep(line))
        r.kept.push_back(std::move(line));
      else
        ++r.others;
    }
    partial.erase(0, start);
  }
}

test::Child startLongCall(const std::string& call, const std::string& end) {
  test::ChildOptions options;
  options.executable = std::string(KOLVANE_BINARY_DIR) + "/tests/kolvane_longcall";
  options.arguments = {call, end};
  options.set = {{"KOLVANE_RESOURCES", std::string(KOLVANE_TEST_BUNDLE) + "/Contents/Resources"}};
  return test::startChild(options);
}

const char* const kCalls[] = {"hline", "spc", "tab", "print"};
}  // namespace

TEST(LongCalls, BeendenEndsTheApplicationWhileOneCallRuns) {
  for (const char* call : kCalls) {
    SCOPED_TRACE(call);
    test::Child child = startLongCall(call, "beenden");
    ASSERT_GT(child.pid, 0);
    Reading r;
    // Generous: the child ends within a second of Beenden, and Beenden comes 0.4 s into the call.
    EXPECT_TRUE(readToEnd(child.out, r, 60000));
    const int status = test::waitForChild(child.pid, 30000);
    ASSERT_NE(status, -1) << "still running";
    child.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(r.has(std::string("longcall: calling ") + call + "."));
    // The main thread drew while the call ran, and the call had not ended when the user quit.
    EXPECT_TRUE(r.has("longcall: drawn."));
    EXPECT_TRUE(r.has("applicationWillTerminate: Called."));
    EXPECT_FALSE(r.has("longcall: the call returned."));
    test::stopChild(child);
  }
}

namespace {
// A mask of signals from /proc/<pid>/status ("SigCgt:" caught, "SigIgn:" ignored).
unsigned long long signalMask(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
  return 0;
}

// Sends `number` once the child has shown that it runs (the line `ready`), and reads it to its end.
struct Signalled {
  Reading r;
  int status = -1;
};

Signalled signalWhenReady(test::Child& child, const std::string& ready, int number) {
  Signalled s;
  Reading& r = s.r;
  // Read the start in pieces, so that the flood of a long call is never kept.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string partial;
  bool sent = false;
  while (!sent && std::chrono::steady_clock::now() < deadline) {
    pollfd p{child.out, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[1 << 16];
    const ssize_t n = read(child.out, buffer, sizeof buffer);
    if (n <= 0) break;
    partial.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t at; (at = partial.find('\n', start)) != std::string::npos; start = at + 1) {
      const std::string line = partial.substr(start, at - start);
      if (keep(line)) r.kept.push_back(line);
      if (line == ready && !sent) sent = kill(child.pid, number) == 0;
    }
    partial.erase(0, start);
  }
  EXPECT_TRUE(sent) << "no line " << ready;
  EXPECT_TRUE(readToEnd(child.out, r, 60000));
  s.status = test::waitForChild(child.pid, 30000);
  if (s.status != -1) child.pid = -1;
  return s;
}
}  // namespace

// SIGINT, SIGTERM and SIGHUP end the application as Beenden does: its last line and status 0,
// with the game idle and while one endless call runs.
TEST(LongCalls, TheEndingSignalsQuitAsBeendenDoes) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool longCall : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(number)) + (longCall ? ", long call" : ", the game"));
      test::ChildOptions game;
      test::Child child = longCall ? startLongCall("hline", "wait") : test::startChild(game);
      ASSERT_GT(child.pid, 0);
      const Signalled s =
          signalWhenReady(child, longCall ? "longcall: drawn." : "applicationDidFinishLaunching: End.", number);
      ASSERT_NE(s.status, -1) << "still running";
      EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.status;
      EXPECT_TRUE(s.r.has("applicationWillTerminate: Called."));
      test::stopChild(child);
    }
  }
}

// A signal that was ignored when the application started (nohup, a background job) stays
// ignored; the others are caught.
TEST(LongCalls, ASignalIgnoredAtTheStartStaysIgnored) {
  const auto bit = [](int number) { return 1ull << (number - 1); };
  for (const bool hupIgnored : {false, true}) {
    SCOPED_TRACE(hupIgnored);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (hupIgnored) {
      ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
    }
    test::ChildOptions options;
    test::Child child = test::startChild(options);
    if (hupIgnored) sigaction(SIGHUP, &previous, nullptr);
    ASSERT_GT(child.pid, 0);
    std::string text;
    ASSERT_TRUE(test::readUntil(
        child.out, text,
        [](const std::string& t) { return t.find("applicationDidFinishLaunching: End.\n") != std::string::npos; },
        60000));
    const unsigned long long caught = signalMask(child.pid, "SigCgt:"), ignored = signalMask(child.pid, "SigIgn:");
    EXPECT_NE(caught & bit(SIGTERM), 0u);
    EXPECT_NE(caught & bit(SIGINT), 0u);
    EXPECT_EQ((caught & bit(SIGHUP)) != 0, !hupIgnored);
    EXPECT_EQ((ignored & bit(SIGHUP)) != 0, hupIgnored);
    test::stopChild(child);
  }
}
