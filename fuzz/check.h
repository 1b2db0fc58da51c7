// Harness failures: the broken property goes to stderr beside the fuzzer's report, then abort.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {
[[noreturn]] inline void fail(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}
}  // namespace fuzz
