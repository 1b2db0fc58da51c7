// The runtime interface driven by a byte string (see api_harness.h).
//
// Checking every byte after every call would cost a copy of the whole video memory per call, so
// the memory is kept read-only while a call runs, except the pages of the blocks of the windows
// the call names: a write anywhere else faults at once. The bytes that share a page with those
// blocks, and the memory's partial first and last pages, are compared with a snapshot instead.
#include "api_harness.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <limits>
#include <vector>

#include "app/quit.h"
#include "kolvane/kolvane.h"
#include "platform/application.h"
#include "platform/threads.h"
#include "platform/runtime_lock.h"
#include "text/cursor.h"
#include "text/font.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "tools/convert.h"
#include "tools/tables.h"
#include "video/area.h"
#include "video/image.h"
#include "video/initwindow.h"
#include "video/lowres.h"
#include "video/memory.h"

namespace apifuzz {
namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// After a reset t_HighMemory is 0xFFFFFF, so t_HighMemory + 1 equals this value. It therefore also
// serves as the value of g_lowest that means no block has been taken yet.
constexpr int64_t kTop = 0x1000000;  // one past the last address ever handed out

// Hands out the input byte by byte. Reading past the end gives 0 and leaves pos alone, so a call
// begun on the last byte still gets a full set of arguments, and run looks at done() only between
// calls.
struct Reader {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool done() const { return pos >= size; }
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  // Puts the first byte read highest: 0x01 then 0x02 gives 0x0102, which is 258. Eight bytes just
  // fill the result; with a larger n the earliest ones would be shifted out.
  uint64_t bytes(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | byte();
    return v;
  }
};

// ---- Fonts: the two real ones and cells of every odd size.
std::vector<t_Font> g_fonts;

// Makes a font whose record can claim any cell size while its data stays small. Sizes of zero or
// below count as 1 when the data is measured, but Width and Height keep the value given, so the
// runtime sees the odd size itself.
t_Font madeFont(int64_t fw, int64_t fh, int64_t format = 2, uint8_t start = 0, uint8_t end = 255) {
  t_Font f;
  f.Format = format;
  f.Start = start;
  f.End = end;
  f.Width = fw;
  f.Height = fh;
  // At most 1 MiB of glyph data: cells beyond it are drawn from what there is.
  __int128 want = __int128(256) * (fw > 0 ? fw : 1) * (fh > 0 ? fh : 1);
  // The product is taken in 128 bits because 256 x 2^40 x 2^40 is 2^88, far beyond 64 bits. A 32 x
  // 64 font gets 524,288 bytes; a 9000 x 9000 one is cut to 1,048,576.
  f.Data.resize(std::size_t(std::min<__int128>(want, 1 << 20)));
  // Each byte depends on its index alone, so a font holds the same glyphs in every process and an
  // input that broke something draws the same pixels when it is replayed.
  for (std::size_t i = 0; i < f.Data.size(); ++i) f.Data[i] = uint8_t((i * 2654435761u) >> 13);
  return f;
}

// The order is part of what an input means: fonts are chosen by a byte modulo the length of the
// list or kInitFonts, and preset names entries 0 to 3 by number. A font put in the middle would
// change what saved inputs do and could push an unsuitable one into the first 14.
void makeFonts() {
  g_fonts.push_back(t_LoadFontResource("MenloBold 16x32.font"));
  g_fonts.push_back(t_LoadFontResource("MenloRegular 16x32.font"));
  g_fonts.push_back(madeFont(32, 64));
  g_fonts.push_back(madeFont(8, 16));
  g_fonts.push_back(madeFont(0, 0));
  g_fonts.push_back(madeFont(0, 32));
  g_fonts.push_back(madeFont(16, 0));
  g_fonts.push_back(madeFont(9000, 9000));
  g_fonts.push_back(madeFont(-16, 32));
  g_fonts.push_back(madeFont(int64_t(1) << 40, int64_t(1) << 40));
  g_fonts.push_back(t_Font{});  // no data: a graphics-only window
  g_fonts.push_back(madeFont(16, 32, 102));
  g_fonts.push_back(madeFont(kMax, 1));
  g_fonts.push_back(madeFont(1, kMax));
  // From here on only for t_WindowFont: at initialisation these give grids of millions of cells.
  g_fonts.push_back(madeFont(1, 1));
  g_fonts.push_back(madeFont(3, 5));
  // Claims only the codes 65 to 70, although its data has room for 256 glyphs, so that text
  // printed with it mostly asks for codes outside the font's range.
  g_fonts.push_back(madeFont(16, 32, 2, 65, 70));
  g_fonts.push_back(madeFont(8192, 1));
  g_fonts.push_back(madeFont(1, 8192));
}
// Counts the fonts pushed before the 1 x 1 one, entries 0 to 13. It has to grow with every font
// added to that first group.
constexpr std::size_t kInitFonts = 14;

// ---- Arguments, biased towards the extremes and the edges of the window named.
struct Geometry {
  // These defaults stand in for a window that is not initialised or does not exist, so that value
  // still yields plausible edges such as 80 or 1281 for it rather than a row of zeros.
  int64_t tw = 80, th = 25, pw = 1280, ph = 800;
  bool text = false;  // an initialised window with a text block
};

// Copies the sizes under the runtime lock, so the copy can be used afterwards without it. It shows
// the window as it was before the call; checks that compare an answer with it rely on the call not
// changing the window's size.
Geometry geometry(uint8_t window) {
  Geometry g;
  t_RuntimeGuard guard;
  if (window < 8 && t_Windows[window].Initialized) {
    const t_Window& w = t_Windows[window];
    g = {w.TextWidth, w.TextHeight, w.Width, w.Height, w.TextMemoryStart >= 0};
  }
  return g;
}

// One byte picks the kind of value, and the kinds from 20 on read one, two or eight bytes more.
// The number of bytes used thus depends on the kind, and a new case or another modulus would shift
// the meaning of everything after it in saved inputs.
int64_t value(Reader& r, const Geometry& g) {
  const uint8_t b = r.byte();
  switch (b % 26) {
    case 0: return 0;
    case 1: return -1;
    case 2: return 1;
    case 3: return 2;
    case 4: return g.tw;
    case 5: return g.tw + 1;
    case 6: return g.th;
    case 7: return g.th + 1;
    case 8: return 2 * g.th;
    case 9: return 2 * g.tw;
    case 10: return g.pw;
    case 11: return g.ph;
    case 12: return int64_t(1) << 31;
    case 13: return (int64_t(1) << 31) - 1;
    case 14: return -(int64_t(1) << 31);
    case 15: return kMax;
    case 16: return kMin;
    case 17: return int64_t(1) << 62;
    case 18: return kMin + 3;                // twice this wraps round to 6
    case 19: return (int64_t(1) << 60) + 1;  // times 16 wraps round to 16
    // The conversion to a signed type makes half of the values negative: the bytes 0xFF 0xFE give
    // -2.
    case 20: return int8_t(r.byte());
    case 21: return r.byte();
    case 22: return int16_t(r.bytes(2));
    // In C++ the remainder keeps the sign of the dividend, so the offset lies between -3 and 3.
    // With 80 columns this gives 37 to 43, both sides of the middle; the next case does the same
    // around the last line, 22 to 28 for 25 lines.
    case 23: return g.tw / 2 + int8_t(r.byte()) % 4;
    case 24: return g.th + int8_t(r.byte()) % 4;
    default: return int64_t(r.bytes(8));
  }
}

// Windows 0, 1 and 2 have four of the sixteen places each, so calls tend to meet on the same few
// windows. 3 and 7 are valid numbers the presets leave unused, while 8 and 255 lie beyond the
// eight window records.
uint8_t windowNumber(Reader& r) {
  static const uint8_t kWindows[16] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2, 3, 7, 8, 255};
  return kWindows[r.byte() % 16];
}

// Takes one byte whatever the table's length, and a value listed twice is chosen about twice as
// often. Adding to a table or reordering it changes what the same byte selects.
int64_t pick(Reader& r, std::initializer_list<int64_t> table) { return table.begin()[r.byte() % table.size()]; }

// The depths that pictureBytes knows, 24 and 32 twice as likely as the others, mixed with values
// that are no depth at all: 0, 2, -8, 7 and the largest integer.
int64_t depth(Reader& r) { return pick(r, {24, 32, 8, 16, 4, 1, 24, 32, 0, 2, -8, 7, kMax}); }

// Bytes below 200 select a fixed size, with 31 and 33 around the lower limit of 32 and 8193 just
// above the upper one of 8192. Bytes from 200 on read two more for any size up to 8999, so these
// too can pass the upper limit.
int64_t pictureSize(Reader& r) {
  const uint8_t b = r.byte();
  if (b >= 200) return int64_t(r.bytes(2) % 9000);
  static const int64_t kSizes[] = {32,
                                   40,
                                   64,
                                   96,
                                   192,
                                   320,
                                   800,
                                   1280,
                                   8192,
                                   31,
                                   8193,
                                   0,
                                   -1,
                                   1001,
                                   1003,
                                   4096,
                                   33,
                                   36,
                                   100,
                                   256,
                                   kMax,
                                   kMin,
                                   int64_t(1) << 31};
  return kSizes[b % (sizeof kSizes / sizeof kSizes[0])];
}

// ---- The write guard over the video memory.
uint8_t* g_base = nullptr;
uintptr_t g_page = 4096;
int64_t g_lowest = kTop;  // the lowest address any block of this run took

// The mask needs a page size that is a power of two. With 4096, 0x12345 goes down to 0x12000 and
// pageUp takes it to 0x13000, while an address already on a boundary stays where it is in both.
uintptr_t pageDown(uintptr_t a) { return a & ~(g_page - 1); }
uintptr_t pageUp(uintptr_t a) { return pageDown(a + g_page - 1); }
// The part of the memory whose pages it has to itself.
uintptr_t innerFirst() { return pageUp(uintptr_t(g_base)); }
// Protection works by whole pages, and the first and last page of t_Memory may also hold data of
// others. Making those read-only would let unrelated writes fault, so the guarded part ends at the
// last full page and openFor compares the remaining bytes instead.
uintptr_t innerEnd() { return pageDown(uintptr_t(g_base) + uintptr_t(t_MemorySize)); }

// Holds the range to the pages that belong to the memory alone, so callers may pass ranges
// reaching beyond either end; one that becomes empty does nothing. The start has to lie on a page
// boundary, as mprotect demands, which is why callers round it down first.
void protect(uintptr_t first, uintptr_t end, bool writable) {
  first = std::max(first, innerFirst());
  end = std::min(end, innerEnd());
  if (first < end)
    ::mprotect(reinterpret_cast<void*>(first), end - first, writable ? PROT_READ | PROT_WRITE : PROT_READ);
}
void protectAll(bool writable) { protect(innerFirst(), innerEnd(), writable); }

struct Range {
  int64_t first, end;  // addresses, end exclusive
};

// Blocks of the windows named, from their records as they are before the call.
std::vector<Range> blocksOf(const std::vector<uint8_t>& windows) {
  std::vector<Range> out;
  t_RuntimeGuard guard;
  for (uint8_t k : windows) {
    // Numbers above 7 have no record and so contribute no block. A call on window 8 or 255 runs
    // with every full page closed, and a write it makes there faults.
    if (k > 7) continue;
    const t_Window& w = t_Windows[k];
    // The records name the last byte of a block, a Range the one after it, hence the + 1. A
    // negative start means that the window has no such block.
    if (w.MemoryStart >= 0 && w.MemoryEnd >= w.MemoryStart) out.push_back({w.MemoryStart, w.MemoryEnd + 1});
    if (w.TextMemoryStart >= 0 && w.TextMemoryEnd >= w.TextMemoryStart)
      out.push_back({w.TextMemoryStart, w.TextMemoryEnd + 1});
  }
  // Holds the blocks to the memory before anything is computed from them. The end is clamped
  // against the first address already corrected, so it cannot come before it; a block wholly
  // outside becomes empty and openFor passes over it.
  for (Range& b : out) {
    b.first = std::clamp<int64_t>(b.first, 0, t_MemorySize);
    b.end = std::clamp<int64_t>(b.end, b.first, t_MemorySize);
  }
  return out;
}

// The address ranges [first, end) minus the blocks.
std::vector<Range> minus(std::vector<Range> ranges, const std::vector<Range>& blocks) {
  // Each block is cut out of whatever the blocks before it have left. From [0, 100) the block [30,
  // 50) leaves [0, 30) and [50, 100), and a second block [90, 120) then shortens the last piece to
  // [50, 90).
  for (const Range& b : blocks) {
    std::vector<Range> next;
    for (const Range& r : ranges) {
      // As ends are exclusive, a block that merely touches the range takes nothing from it and the
      // range is kept whole.
      if (b.end <= r.first || b.first >= r.end) {
        next.push_back(r);
        continue;
      }
      if (r.first < b.first) next.push_back({r.first, b.first});
      if (b.end < r.end) next.push_back({b.end, r.end});
    }
    ranges = std::move(next);
  }
  return ranges;
}

// What openFor hands to closeFor across one call. The snapshot in before is the bytes of the
// compared ranges strung together in their order, with no addresses of its own, so both functions
// have to walk that list the same way.
struct Guarded {
  std::vector<Range> pages;     // pages opened for writing (addresses)
  std::vector<Range> compared;  // bytes to compare: in those pages or the partial ones, not in the blocks
  std::vector<uint8_t> before;
};

// Opens the pages of the blocks named and remembers every other byte that the call could now
// change without a fault. The blocks are read before the call, so a call that moves blocks cannot
// go through here; initWindow has a wider opening for that.
Guarded openFor(const std::vector<uint8_t>& windows) {
  Guarded g;
  const std::vector<Range> blocks = blocksOf(windows);
  // The bytes before the first full page and after the last one stay writable all the time, so
  // they are compared on every call, even one that names no window. Where the memory starts or
  // ends on a page boundary, that range is empty.
  const int64_t headEnd = int64_t(innerFirst() - uintptr_t(g_base));
  const int64_t tailFirst = int64_t(innerEnd() - uintptr_t(g_base));
  std::vector<Range> touched = {{0, headEnd}, {tailFirst, t_MemorySize}};
  for (const Range& b : blocks) {
    if (b.first >= b.end) continue;
    // With a memory that starts on a page boundary and pages of 4096, a block [0x10100, 0x12080)
    // opens [0x10000, 0x13000). The bytes [0x10000, 0x10100) and [0x12080, 0x13000) are then
    // compared, among them those of a neighbouring window's block that shares a page.
    const int64_t first = int64_t(pageDown(uintptr_t(g_base + b.first)) - uintptr_t(g_base));
    const int64_t end = int64_t(pageUp(uintptr_t(g_base + b.end)) - uintptr_t(g_base));
    g.pages.push_back({first, end});
    // Rounding to pages can reach beyond the memory when its ends are not aligned. The range to
    // compare is cut back to real addresses, as the snapshot reads it directly; protect does its
    // own cutting for the pages.
    touched.push_back({std::max<int64_t>(first, 0), std::min<int64_t>(end, t_MemorySize)});
  }
  g.compared = minus(touched, blocks);
  // The lock covers both the snapshot and the opening, so no thread that takes it can change a
  // byte between the two. It is given back on return, before the call under test runs.
  t_RuntimeGuard guard;
  for (const Range& r : g.compared) g.before.insert(g.before.end(), g_base + r.first, g_base + r.end);
  for (const Range& p : g.pages) protect(uintptr_t(g_base + p.first), uintptr_t(g_base + p.end), true);
  return g;
}

// Closes the pages again before comparing, then answers the first byte that differs, or an empty
// string if none does. The empty string means "nothing broke" throughout the harness.
std::string closeFor(const Guarded& g) {
  t_RuntimeGuard guard;
  for (const Range& p : g.pages) protect(uintptr_t(g_base + p.first), uintptr_t(g_base + p.end), false);
  std::size_t i = 0;
  for (const Range& r : g.compared) {
    const std::size_t n = std::size_t(r.end - r.first);
    // Whole ranges are compared first, and the search byte by byte runs only after a difference,
    // to name the address and both values for the report.
    if (std::memcmp(g_base + r.first, g.before.data() + i, n) != 0)
      for (int64_t a = r.first; a < r.end; ++a)
        if (g_base[a] != g.before[i + std::size_t(a - r.first)])
          return "byte at " + std::to_string(a) + " outside the blocks changed from " +
                 std::to_string(g.before[i + std::size_t(a - r.first)]) + " to " + std::to_string(g_base[a]);
    i += n;
  }
  return "";
}

// Looks at all the windows after each call, not just at the one named. Columns and lines count
// from 1, so on an 80 x 25 grid the cursor may be at 1 to 80 and 1 to 25; windows without a text
// block have no grid to check.
std::string checkCursors() {
  t_RuntimeGuard guard;
  for (int k = 0; k < 8; ++k) {
    const t_Window& w = t_Windows[k];
    if (!w.Initialized || w.TextMemoryStart < 0) continue;
    if (w.TextHpos < 1 || w.TextHpos > w.TextWidth || w.TextVpos < 1 || w.TextVpos > w.TextHeight)
      return "window " + std::to_string(k) + "'s cursor at (" + std::to_string(w.TextHpos) + ", " +
             std::to_string(w.TextVpos) + ") outside its " + std::to_string(w.TextWidth) + " x " +
             std::to_string(w.TextHeight) + " grid";
  }
  return "";
}

// The least a graphic block must hold: 1280 x 800 takes 3,072,000 bytes at 24 bits, 512,000 at 4
// and 128,000 at 1. Below 8 bits the division comes first, so pixels that do not fill a byte at
// the end of a row are not counted. An unknown depth sets no minimum.
int64_t pictureBytes(const t_Window& w) {
  switch (w.BitDepth) {
    case 1: return w.Width / 8 * w.Height;
    case 4: return w.Width / 2 * w.Height;
    case 8:
    case 16:
    case 24:
    case 32: return w.Width * (w.BitDepth / 8) * w.Height;
    default: return 0;
  }
}

// The blocks of the initialised windows: inside the memory handed out, large enough, apart.
std::string checkBlocks() {
  t_RuntimeGuard guard;
  std::vector<Range> all;
  for (int k = 0; k < 8; ++k) {
    const t_Window& w = t_Windows[k];
    if (!w.Initialized) continue;
    const std::string n = "window " + std::to_string(k);
    if (w.MemoryStart < 0x10000 || w.MemoryEnd >= kTop || w.MemoryEnd - w.MemoryStart + 1 < pictureBytes(w))
      return n + "'s graphic block is out of place";
    all.push_back({w.MemoryStart, w.MemoryEnd + 1});
    if (w.TextMemoryStart >= 0) {
      // A text cell needs two bytes, so 80 x 25 cells need at least 4,000.
      if (w.TextMemoryStart < 0x10000 || w.TextMemoryEnd >= kTop ||
          w.TextMemoryEnd - w.TextMemoryStart + 1 < 2 * w.TextWidth * w.TextHeight)
        return n + "'s text block is out of place";
      all.push_back({w.TextMemoryStart, w.TextMemoryEnd + 1});
    }
  }
  // Once the blocks are sorted by their first address, comparing neighbours is enough: if any two
  // overlap, some neighbouring pair does too. Graphic and text blocks are in one list, so a
  // window's own two blocks are also held apart.
  std::sort(all.begin(), all.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < all.size(); ++i)
    if (all[i].first < all[i - 1].end) return "two blocks overlap";
  return "";
}

// Initialisation may move the other windows' blocks: their contents must move unchanged.
struct Contents {
  uint8_t window;
  std::vector<uint8_t> graphic, text;
};

// Kept between calls, so that copying a large block does not allocate every time.
Contents g_contents[8];

// Copies the blocks of every initialised window but the one being set up. The pointers lead into
// g_contents, so they hold good until the next call of this function overwrites the copies.
std::vector<const Contents*> contentsBesides(uint8_t window) {
  std::vector<const Contents*> out;
  t_RuntimeGuard guard;
  for (uint8_t k = 0; k < 8; ++k) {
    const t_Window& w = t_Windows[k];
    if (k == window || !w.Initialized) continue;
    Contents& c = g_contents[k];
    c.window = k;
    c.graphic.assign(g_base + w.MemoryStart, g_base + w.MemoryEnd + 1);
    // Cleared even where the window has no text block, as the copy kept from an earlier call may
    // still hold another block's text.
    c.text.clear();
    if (w.TextMemoryStart >= 0) c.text.assign(g_base + w.TextMemoryStart, g_base + w.TextMemoryEnd + 1);
    out.push_back(&c);
  }
  return out;
}

// Reads each record afresh, so a block is looked for at its present address and may have moved.
// The form of std::equal with four iterators also compares the lengths, so a block that grew or
// shrank counts as changed.
std::string compareContents(const std::vector<const Contents*>& before) {
  t_RuntimeGuard guard;
  for (const Contents* c : before) {
    const t_Window& w = t_Windows[c->window];
    const std::string n = "window " + std::to_string(c->window);
    if (!w.Initialized) return n + " lost its blocks";
    if (!std::equal(c->graphic.begin(), c->graphic.end(), g_base + w.MemoryStart, g_base + w.MemoryEnd + 1))
      return n + "'s graphic block changed";
    if (w.TextMemoryStart >= 0 &&
        !std::equal(c->text.begin(), c->text.end(), g_base + w.TextMemoryStart, g_base + w.TextMemoryEnd + 1))
      return n + "'s text block changed";
  }
  return "";
}

// Blocks are handed out from the top downwards, so the address above t_HighMemory is the lowest in
// use. The minimum is kept through a run, even if t_HighMemory rises again, because resetRuntime
// has to clear every address that was once used.
void noteLowest() {
  t_RuntimeGuard guard;
  g_lowest = std::min(g_lowest, t_HighMemory + 1);
}

// Every run starts from the memory as t_InitMemory leaves it, with no window initialised.
void resetRuntime() {
  t_RuntimeGuard guard;
  // Clears from the lowest address the last run took up to the top, which spares a run with small
  // windows the cost of the whole memory. The pages are opened for the memset and closed again
  // directly after it.
  if (g_lowest < kTop) {
    protect(pageDown(uintptr_t(g_base + g_lowest)), uintptr_t(g_base + kTop), true);
    std::memset(g_base + g_lowest, 255, std::size_t(kTop - g_lowest));
    protect(pageDown(uintptr_t(g_base + g_lowest)), uintptr_t(g_base + kTop), false);
  }
  g_lowest = kTop;
  t_HighMemory = 0xFFFFFF;
  // Forgets the windows without any call to the runtime. Whatever still works on a window, such as
  // a recording, must have been stopped beforehand, and run does that.
  for (t_Window& w : t_Windows) w = t_Window{};
}

// ---- Initialisation.
// The lowest address an initialisation of width x height pixels (before its corrections) can
// write: its new blocks lie below the high memory as it is now, and the blocks it moves lie above
// the lowest block of this run.
int64_t initReach(int64_t width, int64_t height) {
  // Sizes outside 32 to 8192 are reckoned as 1280 x 800, in line with the corrections the runtime
  // is expected to make. If those limits change there, they must change here too, or a correct
  // initialisation would write into closed pages.
  const int64_t W = width >= 32 && width <= 8192 ? width + 8 : 1280 + 8;
  const int64_t H = height >= 32 && height <= 8192 ? height : 800;
  t_RuntimeGuard guard;
  // Six bytes a pixel cover the four of a 32-bit picture and two for a text cell as small as one
  // pixel. For 1280 x 800 on empty memory that is 6 x 1288 x 800 + 8192 = 6,190,592 bytes below
  // the top, address 0xA18A00. 8192 x 8192 would go below zero, so the whole memory is opened.
  return std::max<int64_t>(0, std::min(g_lowest, t_HighMemory + 1 - 6 * W * H - 8192));
}

// The guard for calls that may move blocks. Everything from reach to the top is writable while the
// call runs, so the fault on a stray write is replaced there by two checks afterwards: the other
// windows' contents are unchanged, and all blocks lie apart and in place. Below reach a write
// still faults.
std::string initWindow(uint8_t window, int64_t reach, const std::function<void()>& call) {
  const std::vector<const Contents*> before = contentsBesides(window);
  const uintptr_t first = uintptr_t(g_base + reach), end = uintptr_t(g_base + kTop);
  protect(pageDown(first), end, true);
  call();
  // Comes straight after the call, so that the new lowest address is recorded even when one of the
  // checks then fails and the run ends.
  noteLowest();
  std::string broken = compareContents(before);
  if (broken.empty()) broken = checkBlocks();
  protect(pageDown(first), end, false);
  return broken;
}

// Despite the name, any byte from 0 to 255 can occur, control codes and broken UTF-8 included. The
// length is 0 to 63, and the reader moves on by that many bytes and one more.
std::string printable(Reader& r) {
  std::string s(std::size_t(r.byte() % 64), '\0');
  for (char& c : s) c = char(r.byte());
  return s;
}

// ---- The calls: one table entry per public operation (names as in include/kolvane/*.h, which
// fuzz/coverage_check.sh holds against this file). A call's own arguments come from the reader;
// it answers what broke.
struct Call {
  // What one entry of the table gets to work with. name refers to the string in run and doubles as
  // the way to report a wrong answer: a body appends ": " and what was wrong, and run searches the
  // name for a colon. The names themselves must therefore not contain one.
  Reader& r;
  uint8_t window;
  Geometry g;
  std::string& name;
  // The name is set before the body runs, which drops what an earlier call left there and keeps
  // what this body appends. The windows listed are the ones whose blocks the body may write to.
  std::string guarded(const char* what, std::vector<uint8_t> windows, const std::function<void()>& body) {
    name = what;
    const Guarded guard = openFor(windows);
    body();
    return closeFor(guard);
  }
  std::string on(const char* what, const std::function<void()>& body) { return guarded(what, {window}, body); }
  // For operations that touch no window's memory.
  std::string pure(const char* what, const std::function<void()>& body) { return guarded(what, {}, body); }
};

// Half of the first bytes take a palette colour with an index from 0 to 19, so the last four lie
// past the palette's 16 entries. The other half reads three more bytes for a free colour.
t_RGBColor colourOf(Reader& r) {
  const uint8_t b = r.byte();
  if (b < 128) return t_PaletteColor(b % 20);
  return t_RGB(r.byte(), r.byte(), r.byte());
}

// An image of any size whose Pixels are as many as Width x Height (when that is small) or fewer
// or more; every fourth pixel has alpha 0, a hole.
t_Image imageOf(Reader& r, const Geometry& g) {
  t_Image image;
  image.Width = value(r, g);
  image.Height = value(r, g);
  // In 128 bits, since the two sides may each be the largest or smallest 64-bit integer.
  const __int128 want = __int128(image.Width) * image.Height;
  // The kind decides how the pixel count fits the size claimed. For 40 x 10 pixels, kind 0 gives
  // 400, kind 1 none, kind 2 whatever two bytes say, and kind 3 gives 399, one too few. Sizes
  // above 65,536 pixels get the count from the two bytes for kinds 0 and 3 as well, which keeps
  // the data small.
  const uint8_t kind = r.byte() % 4;
  std::size_t n = kind == 0 && want >= 0 && want <= 1 << 16 ? std::size_t(want)
                  : kind == 1                               ? 0
                                                            : std::size_t(r.bytes(2));
  if (kind == 3 && want > 0 && want <= 1 << 16) n = std::size_t(want) - 1;
  image.Pixels.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    image.Pixels[i] = (i % 4 == 3 ? 0u : 0xFF000000u) | uint32_t(i * 2654435761u >> 8);
  return image;
}

// An open graphic block lies wholly inside its window's graphic block.
bool insideBlock(uint8_t window, const t_GraphicBlock& b) {
  t_RuntimeGuard guard;
  if (window > 7 || b.Window != window || !t_Windows[window].Initialized) return false;
  const t_Window& w = t_Windows[window];
  // The pointer is turned back into an address by subtracting g_base, so that it can be held
  // against the record. The size is computed in 128 bits, so an absurd row length cannot wrap
  // round and seem to fit.
  const __int128 first = b.Pixels - g_base, bytes = __int128(b.BytesPerRow) * b.Height;
  return b.Width == w.Width && b.Height == w.Height && b.BitDepth == w.BitDepth && b.BytesPerRow > 0 &&
         first >= w.MemoryStart && first + bytes <= __int128(w.MemoryEnd) + 1;
}

struct Operation {
  std::string (*run)(Call&);
};

// A count that a call loops over: the extremes below, and up to 4096 above, as the call takes as
// long as its count says.
int64_t count(Reader& r, const Geometry& g) { return std::min<int64_t>(value(r, g), 4096); }

// Texts typed for the input operations never hold Control-S, which makes printing wait for a key.
std::string typed(Reader& r) {
  std::string s = printable(r);
  s.erase(std::remove(s.begin(), s.end(), '\x13'), s.end());
  return s;
}

// Keys enough for whatever an input operation waits for: a digit run ends, a line ends.
void supplyKeys() { t_PostText("1x\r\r"); }

// Empties the queue and lowers its flag under one lock, so that no thread taking the lock sees the
// flag raised over an empty queue.
void dropKeys() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  t_EventQueue.clear();
  t_EventAvailable = false;
}

Bytes bytesOf(Reader& r) {
  const std::string s = printable(r);
  return Bytes(s.begin(), s.end());
}

// Any 64 bits can come out, so infinities, NaNs and the tiniest numbers are among the values.
// Copying the bytes with memcpy is the defined way to read them as a double.
double doubleOf(Reader& r) {
  double x;
  const uint64_t raw = r.bytes(8);
  std::memcpy(&x, &raw, sizeof x);
  return x;
}

std::string recordingPath(Reader& r) {
  // Made once per process. The process number in the name keeps several fuzzing processes from
  // writing to each other's files.
  static const std::string folder = [] {
    const std::string f = "/tmp/kolvane-api-fuzz-" + std::to_string(::getpid());
    ::mkdir(f.c_str(), 0700);
    return f;
  }();
  // A quarter of the choices name a file that can be written. The others are an empty path, the
  // folder itself and a file in a folder that does not exist, for which the call has to return all
  // the same.
  return pick(r, {0, 1, 2, 3}) == 0 ? folder + "/shown.webp"
         : r.byte() & 1             ? ""
         : r.byte() & 1             ? folder
                                    : "/nonexistent/x.webp";
}

// t_QuitProgram ends its thread: it runs on one of its own while this one serves the main queue.
void quitOnAThread(uint8_t window) {
  // Nothing after t_QuitProgram in the thread would run, so the flag is raised by a destructor,
  // which runs as the thread's stack is unwound.
  struct Marker {
    std::atomic<bool>& ended;
    ~Marker() { ended = true; }
  };
  // Shared ownership keeps the flag alive for whichever side is last, the waiting loop or the
  // thread on its way out.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  platform::startThread(
      [window, ended] {
        Marker marker{*ended};
        t_QuitProgram(window);
      },
      1 << 20);
  while (!ended->load()) platform::processEvents(1);
}

// Each entry first reads its arguments and then passes the call on as a body that reads nothing
// more, so the input is consumed in the same way whatever the call does. Places 0 to 29 are fixed:
// even the repeated scroll entries at 17 to 20 have to stay, since removing one would renumber
// those after it.
const Operation kOperations[] = {
    // 0 to 29: the first table, in its order, so that the inputs found with it mean what they did.
    {[](Call& c) {
      static const char* const kNames[] = {"MenloBold 16x32.font", "MenloRegular 16x32.font", "none.font"};
      Reader& r = c.r;
      const int64_t d = depth(r);
      const int64_t columns = pick(r, {80, 25, 20, 6, 1, 0, -1, 2, 10, 40, 512, 513, kMax, kMin, int64_t(1) << 31});
      const int64_t lines = pick(r, {25, 6, 12, 1, 0, -1, 2, 256, 257, kMax, kMin, int64_t(1) << 31});
      const int64_t border = pick(r, {16, 0, -1, 2, kMin, kMax});
      const std::string font = kNames[r.byte() % 3];
      c.name = "t_InitWindow(font name)";
      const bool known = font != kNames[2];
      // The limit of 8192 comes before the multiplication, so the largest integer cannot overflow.
      // 80 columns of the 16 x 32 font give 1280 pixels; 0, for an unknown font or a count out of
      // range, makes initReach reckon with its default size.
      const int64_t W = known && columns > 0 && columns <= 8192 ? 16 * columns : 0;
      const int64_t H = known && lines > 0 && lines <= 8192 ? 32 * lines : 0;
      return initWindow(c.window, initReach(W, H), [&] { t_InitWindow(c.window, d, columns, lines, border, font); });
    }},
    {[](Call& c) {
      Reader& r = c.r;
      const int64_t d = depth(r);
      const bool autoUpdate = r.byte() & 1;
      const int64_t W = pictureSize(r), H = pictureSize(r);
      const int64_t BW = pick(r, {0, 16, -1, kMin, kMax, 3}), BH = pick(r, {0, 16, -1, kMin, kMax, 5});
      const t_Font& font = g_fonts[r.byte() % kInitFonts];
      const bool title = !(r.byte() % 5 == 0);
      c.name = "t_InitWindow";
      return initWindow(c.window, initReach(W, H),
                        [&] { t_InitWindow(c.window, d, autoUpdate, W, H, BW, BH, font, title); });
    }},
    {[](Call& c) {
      const t_Font& font = g_fonts[c.r.byte() % g_fonts.size()];
      return c.on("t_WindowFont", [&] { t_WindowFont(c.window, font); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      return c.on("t_Plot", [&] { t_Plot(c.window, x, y); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      return c.on("t_Scrn", [&] {
        const int64_t colour = t_Scrn(c.window, x, y);
        // -1 and the colours 0 to 15 are the permitted answers. Appending to the name is how the
        // body reports anything else.
        if (colour < -1 || colour > 15) c.name += ": answered " + std::to_string(colour);
      });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      const bool set = c.r.byte() & 1;
      return c.on("t_PlotHalfSize", [&] { t_PlotHalfSize(c.window, x, y, set); });
    }},
    {[](Call& c) {
      const int64_t colour = value(c.r, c.g);
      return c.on("t_Color", [&] { t_Color(c.window, colour); });
    }},
    {[](Call& c) {
      const int64_t mode = pick(c.r, {0, 1, 2, 3, 1, 2, 4, -1, kMax, kMin});
      return c.on("t_LoResMode", [&] { t_LoResMode(c.window, mode); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      return c.on("t_LoResOffset", [&] { t_LoResOffset(c.window, x, y); });
    }},
    {[](Call& c) {
      const uint8_t code = c.r.byte(), colour = c.r.byte();
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      return c.on("t_PrintSymbol", [&] { t_PrintSymbol(c.window, code, colour, x, y); });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      return c.on("t_Print(bytes)", [&] { t_Print(c.window, std::vector<uint8_t>(s.begin(), s.end())); });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      return c.on("t_Print", [&] { t_Print(c.window, s); });
    }},
    {[](Call& c) {
      const int64_t n = value(c.r, c.g);
      return c.on("t_Htab", [&] { t_Htab(c.window, n); });
    }},
    {[](Call& c) {
      const int64_t n = value(c.r, c.g);
      return c.on("t_Vtab", [&] { t_Vtab(c.window, n); });
    }},
    {[](Call& c) {
      // The two tables run in parallel and the modulus below is their length, so a new step has to
      // go into both at the same place and raise the 10.
      static void (*const kSteps[])(uint8_t) = {t_CursorHome, t_CursorEnd, t_CursorRight, t_CursorLeft, t_CursorDown,
                                                t_CursorUp,   t_Cr,        t_CursorDraw,  t_CursorOn,   t_CursorOff};
      static const char* const kNames[] = {"t_CursorHome", "t_CursorEnd", "t_CursorRight", "t_CursorLeft",
                                           "t_CursorDown", "t_CursorUp",  "t_Cr",          "t_CursorDraw",
                                           "t_CursorOn",   "t_CursorOff"};
      const uint8_t which = c.r.byte() % 10;
      return c.on(kNames[which], [&] { kSteps[which](c.window); });
    }},
    {[](Call& c) { return c.on("t_ClearEndOfLine", [&] { t_ClearEndOfLine(c.window); }); }},
    {[](Call& c) { return c.on("t_ClearEndOfWindow", [&] { t_ClearEndOfWindow(c.window); }); }},
    {[](Call& c) { return c.on("t_ScrollUp", [&] { t_ScrollUp(c.window); }); }},
    {[](Call& c) { return c.on("t_ScrollUp", [&] { t_ScrollUp(c.window); }); }},
    {[](Call& c) { return c.on("t_ScrollDown", [&] { t_ScrollDown(c.window); }); }},
    {[](Call& c) { return c.on("t_ScrollDown", [&] { t_ScrollDown(c.window); }); }},
    {[](Call& c) {
      const int64_t x1 = value(c.r, c.g), y1 = value(c.r, c.g), x2 = value(c.r, c.g), y2 = value(c.r, c.g);
      return c.on("t_InvertRect", [&] { t_InvertRect(c.window, x1, y1, x2, y2); });
    }},
    {[](Call& c) {
      const std::string end = pick(c.r, {0, 1, 2}) == 0 ? "" : c.r.byte() & 1 ? "\r" : "\n";
      return c.on("t_GetScreen", [&] {
        const std::string text = t_GetScreen(c.window, end);
        // With no line ends asked for, the text has to hold at least one byte per cell, 2,000 for
        // 80 x 25. It may be longer, since a character can take several bytes in UTF-8.
        if (end.empty() && c.g.text && text.size() < std::size_t(c.g.tw * c.g.th)) c.name += ": too short";
      });
    }},
    {[](Call& c) { return c.on("t_FullArea", [&] { t_FullArea(c.window); }); }},
    {[](Call& c) {
      return c.on("t_WindowImage", [&] {
        {
          // The inner braces give the lock back before t_WindowImage is called, so the picture is
          // built without the harness holding it.
          t_RuntimeGuard lock;
          if (c.window < 8) t_Windows[c.window].Visible = true;
        }
        t_ImageRef image = t_WindowImage(c.window);
        // No picture at all is an accepted answer; one that does come must have the window's size
        // as it was before the call.
        if (image && (image->Width != c.g.pw || image->Height != c.g.ph)) c.name += ": wrong size";
      });
    }},
    {[](Call& c) {
      Reader& r = c.r;
      // Beside space, "0" and the euro sign stand values that are no character: -1, the largest
      // integer and 0x110000, one past the end of Unicode.
      const int64_t fill = pick(r, {32, 48, 0x20AC, -1, kMax, 0x110000});
      const int64_t width = value(r, c.g), decimals = value(r, c.g);
      const bool grouping = r.byte() & 1;
      const double x = doubleOf(r);
      return c.pure("formatnumber", [&] { (void)formatnumber(fill, width, decimals, grouping, x); });
    }},
    {[](Call& c) {
      const int64_t mode = pick(c.r, {0, 1, 2, 3, 4, 99, 5, -1});
      return c.on("t_DisplayMode", [&] { t_DisplayMode(c.window, mode); });
    }},
    {[](Call& c) {
      static void (*const kSetters[])(uint8_t) = {t_Normal, t_Inverse, t_Reverse};
      const uint8_t which = c.r.byte() % 3;
      return c.on("t_Normal/t_Inverse/t_Reverse", [&] { kSetters[which](c.window); });
    }},
    {[](Call& c) {
      const int64_t mode = pick(c.r, {1, 1, 1, 2, 0});
      return c.on("t_RedirectOutput", [&] { t_RedirectOutput(c.window, mode); });
    }},
    {[](Call& c) {
      const int64_t colour = value(c.r, c.g);
      return c.on("t_ColorBorder", [&] { t_ColorBorder(c.window, colour); });
    }},

    // From 30 on: chosen by a byte of 240 and more, then one more byte.
    // Windows.
    {[](Call& c) {
      const int64_t item = pick(c.r, {1, 2, 3, 4, 0, 5, -1, kMax, kMin});
      return c.on("t_WindowPos", [&] { (void)t_WindowPos(c.window, item); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g), w = value(c.r, c.g), h = value(c.r, c.g);
      return c.on("t_WindowSize", [&] { t_WindowSize(c.window, x, y, w, h); });
    }},
    {[](Call& c) {
      const std::string title = printable(c.r);
      return c.on("t_WindowTitle", [&] { t_WindowTitle(c.window, title); });
    }},
    {[](Call& c) {
      const bool visible = c.r.byte() & 1;
      return c.on("t_WindowTitleVisible", [&] { t_WindowTitleVisible(c.window, visible); });
    }},
    {[](Call& c) { return c.on("t_WindowFront", [&] { t_WindowFront(c.window); }); }},
    {[](Call& c) { return c.on("t_WindowCenter", [&] { t_WindowCenter(c.window); }); }},
    {[](Call& c) {
      const bool visible = c.r.byte() & 1;
      return c.on("t_WindowVisible", [&] { t_WindowVisible(c.window, visible); });
    }},
    {[](Call& c) {
      const bool deferred = c.r.byte() & 1;
      return c.on("t_WindowUpdate", [&] { t_WindowUpdate(c.window, deferred); });
    }},
    {[](Call& c) { return c.on("t_WindowNSImage", [&] { (void)t_WindowNSImage(c.window); }); }},
    {[](Call& c) {
      const std::string path = recordingPath(c.r);
      return c.on("t_StartRecording", [&] { (void)t_StartRecording(c.window, path); });
    }},
    {[](Call& c) { return c.on("t_StopRecording", [&] { (void)t_StopRecording(c.window); }); }},
    {[](Call& c) { return c.on("t_Recording", [&] { (void)t_Recording(c.window); }); }},
    {[](Call& c) {
      const std::string path = recordingPath(c.r);
      return c.on("t_SavePicture", [&] { (void)t_SavePicture(c.window, path); });
    }},
    {[](Call& c) { return c.on("t_QuitProgram", [&] { quitOnAThread(c.window); }); }},
    // Text.
    {[](Call& c) {
      const uint8_t code = c.r.byte();
      return c.on("t_PrintChar", [&] { t_PrintChar(c.window, code); });
    }},
    {[](Call& c) {
      const int64_t n = count(c.r, c.g);
      return c.on("t_PrintSpc", [&] { t_PrintSpc(c.window, n); });
    }},
    {[](Call& c) {
      const int64_t column = count(c.r, c.g);
      const uint8_t fill = c.r.byte();
      return c.on("t_PrintTab", [&] { t_PrintTab(c.window, column, fill); });
    }},
    {[](Call& c) {
      const uint8_t code = c.r.byte();
      return c.on("t_PrintControl", [&] { t_PrintControl(c.window, code); });
    }},
    {[](Call& c) {
      const std::string title = printable(c.r), copyright = printable(c.r);
      return c.on("t_Header", [&] { t_Header(c.window, title, copyright); });
    }},
    {[](Call& c) { return c.on("t_TextLine", [&] { t_TextLine(c.window); }); }},
    {[](Call& c) {
      const int64_t from = value(c.r, c.g), line = value(c.r, c.g);
      int64_t to = value(c.r, c.g);
      // The call takes as long as the span says, so it is held to 4096 columns. The difference is
      // taken unsigned, because from the smallest to the largest integer it would overflow a
      // signed one. A span that runs backwards is passed on as it is.
      if (to > from && uint64_t(to) - uint64_t(from) > 4096) to = from + 4096;
      const uint8_t code = c.r.byte();
      return c.on("t_TextHline", [&] { t_TextHline(c.window, from, to, line, code); });
    }},
    {[](Call& c) {
      const int64_t key = value(c.r, c.g);
      return c.on("t_PausePrinting", [&] { (void)t_PausePrinting(key, false); });
    }},
    {[](Call& c) {
      static const char* const kNames[] = {"MenloBold 16x32.font",
                                           "../../../../etc/passwd",
                                           "/etc/passwd",
                                           "",
                                           "..",
                                           "Resources/../MenloBold 16x32.font",
                                           "none.font"};
      const char* font = kNames[c.r.byte() % 7];
      return c.pure("t_LoadFontResource", [&] { (void)t_LoadFontResource(font); });
    }},
    // Input: each call finds keys for whatever it waits for, and leaves none behind.
    {[](Call& c) {
      return c.on("t_GetKey", [&] {
        supplyKeys();
        (void)t_GetKey(c.window);
        dropKeys();
      });
    }},
    {[](Call& c) {
      const int64_t answer = value(c.r, c.g);
      const bool echo = c.r.byte() & 1;
      return c.on("t_GetYesNo", [&] {
        supplyKeys();
        (void)t_GetYesNo(c.window, answer, echo);
        dropKeys();
      });
    }},
    {[](Call& c) {
      const std::string prompt = typed(c.r), preset = typed(c.r), keys = typed(c.r);
      const bool noWait = c.r.byte() & 1;
      const int64_t mode = pick(c.r, {0, 1, 2, 3, 4, -1, kMax});
      const int64_t most = value(c.r, c.g);
      return c.on("t_InputForm", [&] {
        // The input's own keys go in ahead of the supplied ones, so the edits they make happen
        // first and the carriage returns behind them can still end the line.
        t_PostText(keys);
        supplyKeys();
        (void)t_InputForm(c.window, prompt, preset, noWait, mode, most);
        dropKeys();
      });
    }},
    {[](Call& c) {
      const int64_t key =
          pick(c.r, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 18, 19, 21, 22, 24, 26, 27, 31, 127, -1, kMax});
      return c.on("t_InputEdit", [&] {
        supplyKeys();
        t_InputEdit(c.window, key);
        dropKeys();
      });
    }},
    {[](Call& c) {
      const int64_t code = value(c.r, c.g);
      return c.on("t_InputInsert", [&] { t_InputInsert(c.window, code); });
    }},
    {[](Call& c) {
      const std::string text = typed(c.r);
      return c.pure("t_PostText", [&] {
        t_PostText(text);
        // t_ReadEvent answers a negative number once nothing is left, so this empties the queue
        // and no key reaches a later call.
        while (t_ReadEvent() >= 0) {}
      });
    }},
    {[](Call& c) { return c.pure("t_ReadEvent", [&] { (void)t_ReadEvent(); }); }},
    // Menus and dialogs (the headless dialogs answer "cancelled").
    {[](Call& c) {
      const std::string menu = pick(c.r, {0, 1}) ? "Datei" : printable(c.r), item = printable(c.r);
      return c.pure("t_MenuItemIndex", [&] { (void)t_MenuItemIndex(menu, item); });
    }},
    {[](Call& c) {
      const std::string menu = pick(c.r, {0, 1, 2}) ? "Fenster" : printable(c.r);
      const int64_t position = value(c.r, c.g);
      return c.pure("t_MenuItemTitle", [&] { (void)t_MenuItemTitle(menu, position); });
    }},
    {[](Call& c) {
      const std::string menu = printable(c.r);
      const int64_t position = value(c.r, c.g);
      return c.pure("t_MenuItemDelete", [&] { t_MenuItemDelete(menu, position); });
    }},
    {[](Call& c) {
      const std::string title = printable(c.r), types = printable(c.r);
      const bool multiple = c.r.byte() & 1, files = c.r.byte() & 1, folders = c.r.byte() & 1;
      return c.pure("openpanel/openfile", [&] {
        (void)openpanel(title, title, types, multiple, files, folders);
        (void)openfile(title, title, types, files, folders);
      });
    }},
    {[](Call& c) {
      const std::string name = printable(c.r), types = printable(c.r);
      return c.pure("savepanel/savefile", [&] {
        (void)savepanel(name, name, name, types);
        (void)savefile(name, name, name, types);
      });
    }},
    {[](Call& c) {
      const std::string path = printable(c.r);
      return c.pure("filenameofpath", [&] { (void)filenameofpath(path); });
    }},
    {[](Call& c) {
      const bool click = c.r.byte() & 1;
      return c.pure("playclick/playsysbeep", [&] { click ? playclick() : playsysbeep(); });
    }},
    // Tools.
    {[](Call& c) {
      const std::string line = printable(c.r);
      const bool whole = c.r.byte() & 1;
      return c.pure("t_WriteLine/t_WriteText", [&] { whole ? t_WriteLine(line) : t_WriteText(line); });
    }},
    {[](Call& c) {
      return c.pure("initzebtools/t_ThreadNumber", [&] {
        initzebtools();
        if (t_ThreadNumber() != 0 && t_ThreadNumber() != 1)
          c.name += ": thread number " + std::to_string(t_ThreadNumber());
      });
    }},
    {[](Call& c) {
      const int64_t n = value(c.r, c.g);
      return c.pure("rnd", [&] { (void)rnd(n); });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      const Bytes b = bytesOf(c.r);
      return c.pure("stringtobytes/bytestostring/bytestoint", [&] {
        // Bytes are characters of their own, so only plain ASCII comes back as it went in (UTF-8
        // above 127 becomes one character per byte, and ESC starts a written-out code).
        const bool plain = std::all_of(s.begin(), s.end(), [](char ch) { return ch >= 32 && ch <= 126; });
        if (plain && bytestostring(stringtobytes(s)) != s) c.name += ": bytes and back differ";
        (void)bytestoint(b);
      });
    }},
    {[](Call& c) {
      const int64_t n = value(c.r, c.g);
      return c.pure("inttobytes/hex2/hex4bytes/hex8bytes/hex8", [&] {
        (void)inttobytes(n);
        (void)hex2(n);
        (void)hex4bytes(n);
        (void)hex8bytes(n);
        (void)hex8(n);
      });
    }},
    {[](Call& c) {
      const double x = doubleOf(c.r);
      return c.pure("doubletostring", [&] { (void)doubletostring(x); });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      const int64_t k = value(c.r, c.g);
      return c.pure("firstscalar/lowerscalar/isvalidscalar", [&] {
        (void)firstscalar(s);
        (void)lowerscalar(k);
        (void)isvalidscalar(k);
      });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      const int64_t n = value(c.r, c.g), m = value(c.r, c.g);
      return c.pure("charat/midfrom/mid/left/right", [&] {
        // Counts four bytes, the longest UTF-8 form, for each character of the whole. The byte
        // length alone would be too strict a limit, as a malformed byte may come back as a
        // character that takes more room.
        const std::size_t most = utf8toscalars(s).size() * 4;
        for (const std::string& part : {charat(s, n), midfrom(s, n), mid(s, n, m), left(s, n), right(s, n)})
          if (part.size() > std::max(most, s.size())) c.name += ": a part longer than the whole";
      });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r), pattern = printable(c.r);
      const int64_t start = value(c.r, c.g);
      return c.pure("instr", [&] { (void)instr(s, pattern, start); });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r), other = printable(c.r);
      const int64_t n = value(c.r, c.g);
      return c.pure("repeatstring/spaces/justify", [&] {
        (void)repeatstring(s, n);
        (void)spaces(n);
        (void)justify(s, other, n);
      });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      const uint8_t separator = c.r.byte();
      return c.pure("firstline/splitbytes/joinbytes", [&] {
        (void)firstline(s);
        const Bytes b(s.begin(), s.end());
        // Must hold for any separator, also where it is missing from the bytes, stands at either
        // end or occurs twice in a row, so empty pieces may not get lost.
        if (joinbytes(splitbytes(b, separator), separator) != b) c.name += ": split and joined differ";
      });
    }},
    {[](Call& c) {
      const std::string s = printable(c.r);
      std::u32string scalars;
      // Any 32-bit value, so surrogates and numbers beyond the end of Unicode reach the encoder
      // too.
      for (int i = c.r.byte() % 8; i > 0; --i) scalars.push_back(char32_t(c.r.bytes(4)));
      return c.pure("utf8toscalars/scalarstoutf8", [&] {
        (void)scalarstoutf8(utf8toscalars(s));
        (void)utf8toscalars(scalarstoutf8(scalars));
      });
    }},
    // Pixels. A colour from the palette, any (red, green, blue) or one held to 0..255.
    {[](Call& c) {
      const int64_t index = value(c.r, c.g);
      return c.pure("t_PaletteColor", [&] {
        const t_RGBColor colour = t_PaletteColor(index);
        if (colour.Alpha != 255) c.name += ": not opaque";
        // Both checks apply to an index outside 0 to 15, so a default t_RGBColor has to be opaque
        // black for them to agree.
        if ((index < 0 || index > 15) && colour != t_RGBColor{}) c.name += ": not black";
      });
    }},
    {[](Call& c) {
      const int64_t red = value(c.r, c.g), green = value(c.r, c.g), blue = value(c.r, c.g);
      return c.pure("t_RGB", [&] {
        const t_RGBColor colour = t_RGB(red, green, blue);
        const auto held = [](int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); };
        // The fields are listed with alpha first. The call t_RGB(300, -5, 7) has to give 255, 0
        // and 7, opaque.
        if (colour != t_RGBColor{255, held(red), held(green), held(blue)}) c.name += ": not held to 0..255";
      });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      const t_RGBColor colour = colourOf(c.r);
      return c.on("t_SetPixel", [&] { t_SetPixel(c.window, x, y, colour); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      return c.on("t_GetPixel", [&] {
        const t_RGBColor colour = t_GetPixel(c.window, x, y);
        // Alpha 0 is what sets "no pixel there" apart from a black pixel. For a window that is not
        // initialised the limits are the default 1280 x 800, so coordinates inside those are not
        // judged.
        if ((x < 0 || y < 0 || x >= c.g.pw || y >= c.g.ph) && colour != t_RGBColor{0, 0, 0, 0})
          c.name += ": a colour outside the drawing area";
      });
    }},
    {[](Call& c) {
      static void (*const kShapes[])(uint8_t, int64_t, int64_t, int64_t, int64_t, t_RGBColor) = {t_DrawLine, t_DrawRect,
                                                                                                 t_FillRect};
      static const char* const kNames[] = {"t_DrawLine", "t_DrawRect", "t_FillRect"};
      const uint8_t which = c.r.byte() % 3;
      const int64_t x1 = value(c.r, c.g), y1 = value(c.r, c.g), x2 = value(c.r, c.g), y2 = value(c.r, c.g);
      const t_RGBColor colour = colourOf(c.r);
      return c.on(kNames[which], [&] { kShapes[which](c.window, x1, y1, x2, y2, colour); });
    }},
    {[](Call& c) {
      static void (*const kDisks[])(uint8_t, int64_t, int64_t, int64_t, t_RGBColor) = {t_FillCircle, t_DrawCircle};
      static const char* const kNames[] = {"t_FillCircle", "t_DrawCircle"};
      const uint8_t which = c.r.byte() % 2;
      const int64_t cx = value(c.r, c.g), cy = value(c.r, c.g), radius = value(c.r, c.g);
      const t_RGBColor colour = colourOf(c.r);
      return c.on(kNames[which], [&] { kDisks[which](c.window, cx, cy, radius, colour); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      const t_RGBColor colour = colourOf(c.r);
      return c.on("t_FloodFill", [&] { t_FloodFill(c.window, x, y, colour); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      const t_Image image = imageOf(c.r, c.g);
      return c.on("t_PutImage", [&] { t_PutImage(c.window, x, y, image); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g);
      const t_Image image = imageOf(c.r, c.g);
      const int64_t sx = value(c.r, c.g), sy = value(c.r, c.g), width = value(c.r, c.g), height = value(c.r, c.g);
      return c.on("t_PutImagePart", [&] { t_PutImagePart(c.window, x, y, image, sx, sy, width, height); });
    }},
    {[](Call& c) {
      const int64_t x = value(c.r, c.g), y = value(c.r, c.g), width = value(c.r, c.g), height = value(c.r, c.g);
      return c.on("t_GetImage", [&] {
        const t_Image image = t_GetImage(c.window, x, y, width, height);
        // The size limits stand first in the condition, so the product is computed only for sides
        // within the window and cannot overflow.
        if (image.Width < 0 || image.Height < 0 || image.Width > c.g.pw || image.Height > c.g.ph ||
            image.Pixels.size() != std::size_t(image.Width * image.Height))
          c.name += ": wrong size";
      });
    }},
    // The graphic block, opened once or twice and always closed again in the same call; a few of
    // its bytes written in between, inside the rows it describes.
    {[](Call& c) {
      const bool twice = c.r.byte() & 1;
      std::vector<std::pair<uint64_t, uint8_t>> writes;
      for (int i = c.r.byte() % 8; i > 0; --i) writes.push_back({c.r.bytes(4), c.r.byte()});
      return c.on("t_OpenGraphicBlock/t_CloseGraphicBlock", [&] {
        t_GraphicBlock outer = t_OpenGraphicBlock(c.window);
        // The second opening must lead to the same pixels as the first. Without it inner stays a
        // default block, which is not passed to the closing call, and its empty pointer meets the
        // last check below.
        t_GraphicBlock inner = twice ? t_OpenGraphicBlock(c.window) : t_GraphicBlock{};
        if (outer.Pixels != nullptr) {
          if (!insideBlock(c.window, outer) || (twice && inner.Pixels != outer.Pixels))
            c.name += ": a block that does not fit the window";
          else if (const uint64_t bytes = uint64_t(outer.BytesPerRow * outer.Height); bytes > 0)
            for (const auto& [at, byte] : writes) outer.Pixels[at % bytes] = byte;
        }
        // The inner block is closed first, in the reverse order of opening. Each closing call has
        // to clear the Pixels pointer of the block it was given, so that nobody can go on writing
        // through it.
        if (twice) t_CloseGraphicBlock(inner);
        t_CloseGraphicBlock(outer);
        if (outer.Pixels != nullptr || inner.Pixels != nullptr) c.name += ": still open after closing";
      });
    }},
    {[](Call& c) {
      // A few milliseconds at most, so that runs stay quick; now and then with a key posted first.
      const int64_t milliseconds = pick(c.r, {0, 1, 5, 0, 2, 3, kMin});
      const bool early = c.r.byte() & 1;
      const std::string text = typed(c.r);
      return c.pure("t_WaitEvent", [&] {
        // A negative time waits without limit, so a key has to be in the queue first or the call
        // would not return. An empty text is replaced by "x" for the same reason.
        if (early || milliseconds < 0) t_PostText(text.empty() ? "x" : text);
        (void)t_WaitEvent(milliseconds);
        while (t_ReadEvent() >= 0) {}
      });
    }},
};
constexpr std::size_t kFirstTable = 30;
constexpr std::size_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

// Inputs found before the table grew replay with its first part only, in which every byte
// chooses one of the first 30 (firstTableOnly); otherwise a byte of 240 and more, then one more,
// chooses among the rest.
bool g_firstTableOnly = false;

// Decodes and runs one call: the operation first, then the window, then the operation's own
// arguments. Byte 100 gives 100 % 30 = 10, t_Print(bytes); byte 240 followed by 5 gives entry 35,
// t_WindowCenter. The 240 values below that limit spread evenly, eight to each of the first 30.
std::string call(Reader& r, std::string& name) {
  const uint8_t b = r.byte();
  const std::size_t op =
      b < 240 || g_firstTableOnly ? b % kFirstTable : kFirstTable + r.byte() % (kOperationCount - kFirstTable);
  const uint8_t window = windowNumber(r);
  // The geometry is taken before the operation runs, so arguments aimed at a window's edges fit
  // the window as it is now.
  Call c{r, window, geometry(window), name};
  return kOperations[op].run(c);
}

// The windows an input can start with, so that most inputs begin with something to work on:
// small ones, for quick runs, with the game's window among them.
std::string preset(uint8_t kind) {
  struct Start {
    uint8_t window;
    int64_t depth, width, height;
    // An index into g_fonts, so 0 and 1 are the two real fonts, 2 the 32 x 64 and 3 the 8 x 16
    // one.
    std::size_t font;
  };
  static const std::vector<Start> kPresets[8] = {
      {},
      {{0, 24, 320, 192, 0}},
      {{0, 24, 320, 192, 0}, {1, 24, 320, 192, 0}},
      {{0, 24, 320, 192, 0}, {1, 8, 256, 128, 1}, {2, 4, 320, 192, 3}},
      {{0, 32, 160, 64, 3}, {1, 1, 320, 192, 0}},
      {{0, 16, 96, 64, 3}, {1, 24, 128, 128, 2}, {2, 24, 64, 64, 3}},
      {{0, 24, 1280, 800, 0}},
      {{2, 24, 64, 96, 0}, {0, 8, 640, 64, 1}},
  };
  for (const Start& s : kPresets[kind % 8]) {
    // Goes through the same checks as any other initialisation. With kind 3, setting up window 2
    // thus also proves that windows 0 and 1 kept their contents.
    const std::string broken = initWindow(s.window, initReach(s.width, s.height), [&] {
      t_InitWindow(s.window, s.depth, true, s.width, s.height, 0, 0, g_fonts[s.font], true);
    });
    if (!broken.empty()) return broken;
  }
  return "";
}

uint64_t g_clean = 0;
}  // namespace

void setUp() {
  // Has to run once before the first run. The memory exists only after the first t_InitWindow, so
  // its address is taken after that, and everything the harness does later assumes that t_Memory
  // stays at this address. Closing the pages comes last.
  if (!toolsready) initzebtools();
  // The first initialisation creates the memory and starts the refresh process; windows 0 and 1
  // as the game has them (the font-name form), later built from the font loaded once.
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
  makeFonts();
  g_base = t_Memory.data();
  g_page = uintptr_t(::sysconf(_SC_PAGESIZE));
  g_lowest = 0x10000;  // the first reset clears everything
  // Read-only from now on, but where a call or the harness itself is to write.
  protectAll(false);
}

// Replays one input: clears what the last run left, sets up the preset, then makes calls until
// something breaks, the input ends or 200 calls are done. Answers an empty string when all held,
// otherwise the number and name of the call and what broke; number 0 is the preset.
std::string run(const uint8_t* data, std::size_t size, bool firstTableOnly) {
  Reader r{data, size};
  g_firstTableOnly = firstTableOnly;
  // Recordings end while the window records still exist, since resetRuntime replaces those with
  // empty ones.
  for (uint8_t k = 0; k < 8; ++k)
    if (t_Recording(k)) t_StopRecording(k);
  dropKeys();
  resetRuntime();
  std::string broken = preset(r.byte());
  int calls = 0;
  std::string name = "preset";
  while (broken.empty() && !r.done() && calls < 200) {
    broken = call(r, name);
    // Each check is made only if the one before found nothing, so the report names the first thing
    // that went wrong. The search for a colon in the name comes last and picks up the wrong
    // answers noted by the bodies.
    if (broken.empty()) broken = checkCursors();
    if (broken.empty() && name.find(':') != std::string::npos) broken = "wrong answer";
    ++calls;
  }
  // Every 64th run serves the main queue without waiting, so that work the calls left for the main
  // thread does not pile up. The count is raised here for a broken run as well and taken back
  // below.
  if (++g_clean % 64 == 0) platform::processEvents(0);
  if (!broken.empty()) {
    --g_clean;
    return "call " + std::to_string(calls) + " (" + name + "): " + broken;
  }
  return "";
}

uint64_t cleanRuns() { return g_clean; }

// Opens the memory again. Until then its pages are read-only, and anything else in the process
// that wrote to it after the last run would fault.
void tearDown() { protectAll(true); }
}  // namespace apifuzz
