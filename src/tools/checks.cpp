// The end of a failed claim of the checked build.
#include "tools/checks.h"

#if defined(KOLVANE_CHECKS)
#include <cstdlib>
#include <string>

#include "tools/log.h"

void t_CheckFailed(const char* where, const char* claim) {
  t_WriteLine(std::string(where) + ": Check failed: " + claim + ".");
  t_FlushOutput(1000);
  std::abort();
}
#endif
