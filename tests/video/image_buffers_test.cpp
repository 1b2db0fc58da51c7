// Picture buffers: a large picture's buffer is allocated without the runtime lock, and each window
// keeps at most two spare buffers, none of a size it no longer has.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/textwindows.h"
#include "video/image.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// Every allocation of this binary passes here; only the large ones are looked at.
constexpr std::size_t kLarge = std::size_t{32} << 20;
std::atomic<int> g_largeAllocations{0};
std::atomic<int> g_largeUnderLock{0};
std::atomic<int64_t> g_largeLive{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (size >= kLarge) {
    g_largeAllocations.fetch_add(1);
    if (t_RuntimeHeldByMe()) g_largeUnderLock.fetch_add(1);
    g_largeLive.fetch_add(int64_t(malloc_usable_size(p)));
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  const std::size_t usable = malloc_usable_size(p);
  if (usable >= kLarge) g_largeLive.fetch_sub(int64_t(usable));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {
constexpr int64_t kSide = 4096;  // 1 bit deep: 2 MiB of video memory, a 64 MiB picture
constexpr int64_t kPicture = kSide * kSide * 4;

void shownLarge(uint8_t window) {
  initWindow(window, 1, kSide, kSide, false);
  t_WindowVisible(window, true);
  ASSERT_TRUE(record(window).Visible);
  ASSERT_EQ(record(window).Width, kSide);
}
}  // namespace

TEST(ImageBuffersTest, LargePicturesAreAllocatedWithoutTheRuntimeLock) {
  shownLarge(0);
  const int before = g_largeAllocations.load();
  t_ImageRef first = t_WindowImage(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Pixels.size(), std::size_t(kSide * kSide));
  EXPECT_EQ(g_largeAllocations.load(), before + 1);
  EXPECT_EQ(g_largeUnderLock.load(), 0);
}

TEST(ImageBuffersTest, AtMostTwoSpareBuffersAndNoneAfterTheSizeChanges) {
  shownLarge(1);
  std::vector<t_ImageRef> held;
  for (int i = 0; i < 4; ++i) held.push_back(t_WindowImage(1));
  for (const t_ImageRef& image : held) ASSERT_TRUE(image);
  held.clear();
  // Two spare buffers remain; the other two are freed.
  EXPECT_GE(g_largeLive.load(), 2 * kPicture);
  EXPECT_LT(g_largeLive.load(), 3 * kPicture);

  // Four pictures again: two come from the pool, two are new.
  const int before = g_largeAllocations.load();
  for (int i = 0; i < 4; ++i) held.push_back(t_WindowImage(1));
  EXPECT_EQ(g_largeAllocations.load(), before + 2);
  held.clear();

  // A new size: the spare buffers of the old one go at once.
  initWindow(1, 8, 320, 200, false);
  EXPECT_LT(g_largeLive.load(), kPicture);
  t_WindowVisible(1, true);
  t_ImageRef small = t_WindowImage(1);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width, 320);
  EXPECT_EQ(g_largeUnderLock.load(), 0);
}
