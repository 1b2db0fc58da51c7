/*
 * Starts a program with a chosen environment and pipes on its standard output and error, then
 * reads from it, waits for it and ends it under time limits. startChild returns a Child with the
 * pid and the read ends; the caller passes these to readUntil and waitForChild, and last of all
 * hands the Child to stopChild, which closes them. The system gives out an ended child's status
 * only once, so waitForChild and childRunning draw on the same single result.
 */
#include "child.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace test {
namespace {
int64_t now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
bool closedIn(const ChildOptions& o, int fd) {
  for (int c : o.closed)
    if (c == fd) return true;
  return false;
}
}  // namespace

std::string kolvaneExecutable() { return std::string(KOLVANE_TEST_BUNDLE) + "/Contents/bin/kolvane"; }

Child startChild(const ChildOptions& options) {
  const std::string path = options.executable.empty() ? kolvaneExecutable() : options.executable;
  // Everything the child needs is made before fork: between fork and exec it only calls the
  // async-signal-safe system calls.
  std::vector<std::string> env;
  std::vector<std::pair<std::string, std::string>> set = options.set;
  bool platformChosen = false;
  for (const auto& u : options.unset) platformChosen |= u == "QT_QPA_PLATFORM";
  for (const auto& s : set) platformChosen |= s.first == "QT_QPA_PLATFORM";
  if (!platformChosen) set.push_back({"QT_QPA_PLATFORM", "offscreen"});
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // A name in either list loses its inherited entry before the set values are appended: with A=0
    // inherited and A=1 in set, the child gets A=1 alone.
    bool drop = false;
    for (const auto& u : options.unset) drop |= u == name;
    for (const auto& s : set) drop |= s.first == name;
    if (!drop) env.push_back(entry);
  }
  for (const auto& s : set) env.push_back(s.first + "=" + s.second);
  // These pointers lead into env, argv0 and args, so none of those may change from here until
  // execve.
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string argv0 = path;
  std::vector<std::string> args = options.arguments;
  argv.push_back(argv0.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (!closedIn(options, 1) && pipe(out) != 0) return {};
  if (!closedIn(options, 2) && pipe(err) != 0) return {};
  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    if (options.addressSpace > 0) {
      rlimit limit{static_cast<rlim_t>(options.addressSpace), static_cast<rlim_t>(options.addressSpace)};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (out[1] >= 0) dup2(out[1], 1);
    if (err[1] >= 0) dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd > 2) close(fd);
    for (int fd : options.closed) close(fd);
    execve(path.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and the unwritten stdio
    // buffers that fork copied from the parent.
    _exit(127);
  }
  // While the parent held a write end open, readUntil would not see the end of the output after
  // the child's exit.
  if (out[1] >= 0) close(out[1]);
  if (err[1] >= 0) close(err[1]);
  child.out = out[0];
  child.err = err[0];
  return child;
}

bool readUntil(int fd, std::string& text, const std::function<bool(const std::string&)>& done, int timeoutMs) {
  const int64_t end = now() + timeoutMs;
  while (!done(text)) {
    const int64_t left = end - now();
    if (left <= 0 || fd < 0) return done(text);
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time decides.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return done(text);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

int waitForChild(pid_t pid, int timeoutMs) {
  const int64_t end = now() + timeoutMs;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0 || now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// An ended child is reaped here and its status dropped, so a later waitForChild for it returns -1.
bool childRunning(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

void stopChild(Child& child) {
  if (child.pid > 0) {
    if (childRunning(child.pid)) kill(child.pid, SIGKILL);
    waitForChild(child.pid, 10000);
  }
  for (int* fd : {&child.out, &child.err})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  child.pid = -1;
}
}  // namespace test
