// Starting a program (by default the built application) in a child process, as a shell or a
// desktop would, and watching it from outside.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test {
struct ChildOptions {
  std::string executable;                                // empty: the built kolvane
  std::vector<std::string> arguments;                    // after argv[0]
  std::vector<std::string> unset;                        // environment variables removed
  std::vector<std::pair<std::string, std::string>> set;  // and set
  std::vector<int> closed;                               // of 0, 1, 2: closed in the child
  long long addressSpace = 0;                            // RLIMIT_AS in bytes, 0: none
};

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output (when not closed)
  int err = -1;  // read end of its standard error (when not closed)
};

std::string kolvaneExecutable();
// The child starts with QT_QPA_PLATFORM=offscreen unless the options unset or set it.
Child startChild(const ChildOptions& options);
// Reads fd into text until done(text) holds or timeoutMs passes (or the writer closes it).
bool readUntil(int fd, std::string& text, const std::function<bool(const std::string&)>& done, int timeoutMs);
// The raw wait status once the child has ended, -1 when it did not end in time.
int waitForChild(pid_t pid, int timeoutMs);
bool childRunning(pid_t pid);
// Ends the child (SIGKILL) if it still runs, reaps it and closes its pipes.
void stopChild(Child& child);
}  // namespace test
