// How the kernel backs a large block of memory.
#pragma once
#include <cstddef>
#include <vector>

namespace platform {
// Asks for huge pages under [start, start + size) before it is first touched: the video memory
// is written in columns of cells whose rows lie a page apart, and with 4 KiB pages a cell's
// 32 rows take 32 translation entries. Only a hint; nothing changes where the kernel declines.
void adviseHugePages(void* start, std::size_t size);

// Room for n elements in v, a new block on huge pages where v has less: its contents are then
// dropped, for the caller to size and fill.
template <class T>
void reserveOnHugePages(std::vector<T>& v, std::size_t n) {
  if (v.capacity() >= n) return;
  v = {};
  v.reserve(n);
  adviseHugePages(v.data(), v.capacity() * sizeof(T));
}
}  // namespace platform
