#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
void adviseHugePages(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // madvise takes whole pages: the part of the block that starts on a page boundary.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(start) + size;
  if (page == 0 || end <= from) return;
  madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}
}  // namespace platform
