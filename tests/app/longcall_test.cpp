// One endless call on the program thread (a rule of INT64_MAX cells, a huge count of blanks or
// fill, a long text) while the user quits: the main thread still draws, and Beenden ends the
// application with its usual status. The program is a real executable on the runtime.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  return line.rfind("longcall:", 0) == 0 || line.rfind("applicationWillTerminate:", 0) == 0;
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
