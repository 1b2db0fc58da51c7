// The runtime interface driven by a byte string (see api_harness.h).
//
// Checking every byte after every call would cost a copy of the whole video memory per call, so
// the memory is kept read-only while a call runs, except the pages of the blocks of the windows
// the call names: a write anywhere else faults at once. The bytes that share a page with those
// blocks, and the memory's partial first and last pages, are compared with a snapshot instead.
#include "api_harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/application.h"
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
// Turns a byte string into at most 200 runtime calls and answers the first broken rule as text, or
// an empty string. run resets the memory and the window records, builds a preset of windows, then
// has call decode one operation after another from the Reader. Initialisations go through
// initWindow, which checks moved contents and the layout of the blocks; the other operations run
// between openFor and closeFor. setUp must come before the first run, as it sets the base address,
// the fonts and the page protection.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kTop = 0x1000000;  // one past the last address ever handed out

// Past the end byte gives 0, so an input cut short still decodes to a whole call. bytes puts the
// first byte highest: 01 02 gives 258.
struct Reader {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool done() const { return pos >= size; }
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  uint64_t bytes(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | byte();
    return v;
  }
};

// ---- Fonts: the two real ones and cells of every odd size.
std::vector<t_Font> g_fonts;

t_Font madeFont(int64_t fw, int64_t fh, int64_t format = 2, uint8_t start = 0, uint8_t end = 255) {
  t_Font f;
  f.Format = format;
  f.Start = start;
  f.End = end;
  f.Width = fw;
  f.Height = fh;
  // At most 1 MiB of glyph data: cells beyond it are drawn from what there is.
  __int128 want = __int128(256) * (fw > 0 ? fw : 1) * (fh > 0 ? fh : 1);
  // The product needs 128 bits, since both sides can be 2^40 here: 2^8 x 2^40 x 2^40 = 2^88. A
  // side of 0 or less counts as 1, so a font of -16 x 32 gets 256 x 1 x 32 = 8,192 bytes.
  f.Data.resize(std::size_t(std::min<__int128>(want, 1 << 20)));
  for (std::size_t i = 0; i < f.Data.size(); ++i) f.Data[i] = uint8_t((i * 2654435761u) >> 13);
  return f;
}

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
  g_fonts.push_back(madeFont(16, 32, 2, 65, 70));
  g_fonts.push_back(madeFont(8192, 1));
  g_fonts.push_back(madeFont(1, 8192));
}
// Must equal the number of fonts pushed before the 1 x 1 one, as call draws from this many for
// t_InitWindow. The presets name fonts 0 to 3 by index, so those must keep their places.
constexpr std::size_t kInitFonts = 14;

// ---- Arguments, biased towards the extremes and the edges of the window named.
struct Geometry {
  int64_t tw = 80, th = 25, pw = 1280, ph = 800;
  bool text = false;  // an initialised window with a text block
};

Geometry geometry(uint8_t window) {
  Geometry g;
  t_RuntimeGuard guard;
  // windowNumber also gives 8 and 255, which have no record; they keep the default sizes, as do
  // windows not initialised.
  if (window < 8 && t_Windows[window].Initialized) {
    const t_Window& w = t_Windows[window];
    g = {w.TextWidth, w.TextHeight, w.Width, w.Height, w.TextMemoryStart >= 0};
  }
  return g;
}

// One byte selects the kind of value, and some kinds read more bytes after it. Byte 30 gives 30 %
// 26 = 4, the window's width in cells.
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
    case 20: return int8_t(r.byte());
    case 21: return r.byte();
    case 22: return int16_t(r.bytes(2));
    case 23: return g.tw / 2 + int8_t(r.byte()) % 4;
    case 24: return g.th + int8_t(r.byte()) % 4;
    default: return int64_t(r.bytes(8));
  }
}

// Twelve of the 16 entries name windows 0 to 2, the ones the presets use. 3 and 7 are slots that
// no preset fills, 8 and 255 lie beyond the eight slots.
uint8_t windowNumber(Reader& r) {
  static const uint8_t kWindows[16] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2, 3, 7, 8, 255};
  return kWindows[r.byte() % 16];
}

// Repeating a value in the table raises its share: depth lists 24 twice among 13 entries. The
// table must not be empty, as its size is the divisor.
int64_t pick(Reader& r, std::initializer_list<int64_t> table) { return table.begin()[r.byte() % table.size()]; }

int64_t depth(Reader& r) { return pick(r, {24, 32, 8, 16, 4, 1, 24, 32, 0, 2, -8, 7, kMax}); }

int64_t pictureSize(Reader& r) {
  const uint8_t b = r.byte();
  // Bytes from 200 up read two more for a size of 0 to 8,999. The others index the table, which
  // has values on both sides of the limits 32 and 8192 that initReach uses.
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

// The mask needs a page size that is a power of two. With pages of 4096, 0x12345 goes down to
// 0x12000 and up to 0x13000; an address on a boundary stays where it is.
uintptr_t pageDown(uintptr_t a) { return a & ~(g_page - 1); }
uintptr_t pageUp(uintptr_t a) { return pageDown(a + g_page - 1); }
// The part of the memory whose pages it has to itself.
uintptr_t innerFirst() { return pageUp(uintptr_t(g_base)); }
// Rounded inwards like the start, because mprotect works on whole pages: a page shared with other
// data must stay writable, or writes to that data would fault.
uintptr_t innerEnd() { return pageDown(uintptr_t(g_base) + uintptr_t(t_MemorySize)); }

// Ranges may reach over either end of the memory and are cut to the inner pages; an empty one does
// nothing. Inside the memory the start must lie on a page boundary, as mprotect accepts no other.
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
    if (k > 7) continue;
    const t_Window& w = t_Windows[k];
    if (w.MemoryStart >= 0 && w.MemoryEnd >= w.MemoryStart) out.push_back({w.MemoryStart, w.MemoryEnd + 1});
    if (w.TextMemoryStart >= 0 && w.TextMemoryEnd >= w.TextMemoryStart)
      out.push_back({w.TextMemoryStart, w.TextMemoryEnd + 1});
  }
  for (Range& b : out) {
    // Keeps a record that points outside the memory from leading openFor to addresses beyond it.
    // The start is clamped first, as it is the lower limit for the end.
    b.first = std::clamp<int64_t>(b.first, 0, t_MemorySize);
    b.end = std::clamp<int64_t>(b.end, b.first, t_MemorySize);
  }
  return out;
}

// The address ranges [first, end) minus the blocks.
std::vector<Range> minus(std::vector<Range> ranges, const std::vector<Range>& blocks) {
  // Cuts one block after another from what is left. [0, 4096) minus [100, 200) leaves [0, 100) and
  // [200, 4096); a block that covers a range leaves nothing of it.
  for (const Range& b : blocks) {
    std::vector<Range> next;
    for (const Range& r : ranges) {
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

// Passes the state from openFor to closeFor. before holds the bytes of the compared ranges end to
// end in the same order, so closeFor can walk both with one running index.
struct Guarded {
  std::vector<Range> pages;     // pages opened for writing (addresses)
  std::vector<Range> compared;  // bytes to compare: in those pages or the partial ones, not in the blocks
  std::vector<uint8_t> before;
};

Guarded openFor(const std::vector<uint8_t>& windows) {
  Guarded g;
  const std::vector<Range> blocks = blocksOf(windows);
  // The partial first and last pages are never protected, so they are compared even when the call
  // names no window.
  const int64_t headEnd = int64_t(innerFirst() - uintptr_t(g_base));
  const int64_t tailFirst = int64_t(innerEnd() - uintptr_t(g_base));
  std::vector<Range> touched = {{0, headEnd}, {tailFirst, t_MemorySize}};
  for (const Range& b : blocks) {
    if (b.first >= b.end) continue;
    // Whole pages are opened. With the base on a boundary and pages of 4096, a block [5000, 9000)
    // opens [4096, 12288), which leaves [4096, 5000) and [9000, 12288) to compare.
    const int64_t first = int64_t(pageDown(uintptr_t(g_base + b.first)) - uintptr_t(g_base));
    const int64_t end = int64_t(pageUp(uintptr_t(g_base + b.end)) - uintptr_t(g_base));
    g.pages.push_back({first, end});
    // A page can begin before the memory or end after it, and the snapshot must not read there.
    // The entry in pages needs no such limit, since protect cuts it.
    touched.push_back({std::max<int64_t>(first, 0), std::min<int64_t>(end, t_MemorySize)});
  }
  // All blocks are cut from all ranges, because a window's graphic and text blocks can share a
  // page and a write to one must not count as damage beside the other.
  g.compared = minus(touched, blocks);
  t_RuntimeGuard guard;
  for (const Range& r : g.compared) g.before.insert(g.before.end(), g_base + r.first, g_base + r.end);
  for (const Range& p : g.pages) protect(uintptr_t(g_base + p.first), uintptr_t(g_base + p.end), true);
  return g;
}

std::string closeFor(const Guarded& g) {
  t_RuntimeGuard guard;
  // The pages are closed before the comparison, so the early return with a report also leaves the
  // memory read-only.
  for (const Range& p : g.pages) protect(uintptr_t(g_base + p.first), uintptr_t(g_base + p.end), false);
  std::size_t i = 0;
  for (const Range& r : g.compared) {
    const std::size_t n = std::size_t(r.end - r.first);
    if (std::memcmp(g_base + r.first, g.before.data() + i, n) != 0)
      for (int64_t a = r.first; a < r.end; ++a)
        if (g_base[a] != g.before[i + std::size_t(a - r.first)])
          return "byte at " + std::to_string(a) + " outside the blocks changed from " +
                 std::to_string(g.before[i + std::size_t(a - r.first)]) + " to " + std::to_string(g_base[a]);
    i += n;
  }
  return "";
}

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

// The least a graphic block must hold: 320 x 192 takes 160 x 192 = 30,720 bytes at depth 4 and 960
// x 192 = 184,320 at depth 24. Any depth not listed gives 0, so checkBlocks then asks for no size.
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
      // The end is inclusive, hence the + 1. A text block needs two bytes for each cell, 4,000 for
      // 80 x 25.
      if (w.TextMemoryStart < 0x10000 || w.TextMemoryEnd >= kTop ||
          w.TextMemoryEnd - w.TextMemoryStart + 1 < 2 * w.TextWidth * w.TextHeight)
        return n + "'s text block is out of place";
      all.push_back({w.TextMemoryStart, w.TextMemoryEnd + 1});
    }
  }
  // Once sorted by start, neighbours are enough to compare: if any two blocks overlap, some
  // neighbouring pair does too. Blocks that only touch pass, as the end is exclusive.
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

// The pointers lead into g_contents, so the next call of this function overwrites what they show.
// The window being initialised is left out, since its own contents may change.
std::vector<const Contents*> contentsBesides(uint8_t window) {
  std::vector<const Contents*> out;
  t_RuntimeGuard guard;
  for (uint8_t k = 0; k < 8; ++k) {
    const t_Window& w = t_Windows[k];
    if (k == window || !w.Initialized) continue;
    Contents& c = g_contents[k];
    c.window = k;
    c.graphic.assign(g_base + w.MemoryStart, g_base + w.MemoryEnd + 1);
    c.text.clear();
    if (w.TextMemoryStart >= 0) c.text.assign(g_base + w.TextMemoryStart, g_base + w.TextMemoryEnd + 1);
    out.push_back(&c);
  }
  return out;
}

// Reads each window's present addresses, so a block may have moved. std::equal with both ends
// given also fails when the length has changed.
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

void noteLowest() {
  t_RuntimeGuard guard;
  // The minimum over the run is kept, so that resetRuntime still clears the deepest block if
  // t_HighMemory rises again later.
  g_lowest = std::min(g_lowest, t_HighMemory + 1);
}

// Every run starts from the memory as t_InitMemory leaves it, with no window initialised.
void resetRuntime() {
  t_RuntimeGuard guard;
  // Clears from the lowest block of the last run upwards, so that runs with small windows reset
  // quickly. The range is read-only between calls and must be opened for the memset.
  if (g_lowest < kTop) {
    protect(pageDown(uintptr_t(g_base + g_lowest)), uintptr_t(g_base + kTop), true);
    std::memset(g_base + g_lowest, 255, std::size_t(kTop - g_lowest));
    protect(pageDown(uintptr_t(g_base + g_lowest)), uintptr_t(g_base + kTop), false);
  }
  g_lowest = kTop;
  t_HighMemory = 0xFFFFFF;
  for (t_Window& w : t_Windows) w = t_Window{};
}

// ---- The calls.
// The lowest address an initialisation of width x height pixels (before its corrections) can
// write: its new blocks lie below the high memory as it is now, and the blocks it moves lie above
// the lowest block of this run.
int64_t initReach(int64_t width, int64_t height) {
  // Sizes outside 32 to 8192 are reckoned as 1280 x 800.
  const int64_t W = width >= 32 && width <= 8192 ? width + 8 : 1280 + 8;
  const int64_t H = height >= 32 && height <= 8192 ? height : 800;
  t_RuntimeGuard guard;
  // Reckoned generously, since too high an address would make a rightful write fault. For 320 x
  // 192 in fresh memory: 16,777,216 - 6 x 328 x 192 - 8,192 = 16,391,168. The largest sizes would
  // go below 0 and open everything from address 0.
  return std::max<int64_t>(0, std::min(g_lowest, t_HighMemory + 1 - 6 * W * H - 8192));
}

// Opens everything from reach upwards, as both new and moved blocks are written, and so checks
// contents and layout instead of the bytes around the blocks. The copies must be taken before the
// call, and noteLowest must follow it, or the next reset would leave bytes of this run behind. The
// memory is closed again after a failure too.
std::string initWindow(uint8_t window, int64_t reach, const std::function<void()>& call) {
  const std::vector<const Contents*> before = contentsBesides(window);
  const uintptr_t first = uintptr_t(g_base + reach), end = uintptr_t(g_base + kTop);
  protect(pageDown(first), end, true);
  call();
  noteLowest();
  std::string broken = compareContents(before);
  if (broken.empty()) broken = checkBlocks();
  protect(pageDown(first), end, false);
  return broken;
}

// Gives 0 to 63 bytes of any value, so control codes and broken UTF-8 reach t_Print as well.
std::string printable(Reader& r) {
  std::string s(std::size_t(r.byte() % 64), '\0');
  for (char& c : s) c = char(r.byte());
  return s;
}

// One call; answers what broke.
std::string call(Reader& r, std::string& name) {
  // Each argument below is read in its own declaration before the call. Inside an argument list
  // the order of the reads would be left to the compiler, and the same input could then mean
  // different calls.
  const uint8_t op = r.byte() % 30;
  const uint8_t window = windowNumber(r);
  const Geometry g = geometry(window);
  auto guarded = [&](const char* what, std::vector<uint8_t> windows, const std::function<void()>& body) {
    // Set before the body runs, because some bodies append to it what was wrong with an answer.
    name = what;
    const Guarded guard = openFor(windows);
    body();
    return closeFor(guard);
  };
  auto on = [&](const char* what, const std::function<void()>& body) { return guarded(what, {window}, body); };
  switch (op) {
    case 0: {
      static const char* const kNames[] = {"MenloBold 16x32.font", "MenloRegular 16x32.font", "none.font"};
      const int64_t d = depth(r);
      const int64_t columns = pick(r, {80, 25, 20, 6, 1, 0, -1, 2, 10, 40, 512, 513, kMax, kMin, int64_t(1) << 31});
      const int64_t lines = pick(r, {25, 6, 12, 1, 0, -1, 2, 256, 257, kMax, kMin, int64_t(1) << 31});
      const int64_t border = pick(r, {16, 0, -1, 2, kMin, kMax});
      const std::string font = kNames[r.byte() % 3];
      name = "t_InitWindow(font name)";
      const bool known = font != kNames[2];
      // This form counts cells, so initReach needs them as pixels: 80 x 25 cells of 16 x 32 make
      // 1280 x 800. An unknown font or a count outside 1 to 8192 gives 0, which initReach takes
      // for the default size; the limit also keeps the product from overflowing.
      const int64_t W = known && columns > 0 && columns <= 8192 ? 16 * columns : 0;
      const int64_t H = known && lines > 0 && lines <= 8192 ? 32 * lines : 0;
      return initWindow(window, initReach(W, H), [&] { t_InitWindow(window, d, columns, lines, border, font); });
    }
    case 1: {
      const int64_t d = depth(r);
      const bool autoUpdate = r.byte() & 1;
      const int64_t W = pictureSize(r), H = pictureSize(r);
      const int64_t BW = pick(r, {0, 16, -1, kMin, kMax, 3}), BH = pick(r, {0, 16, -1, kMin, kMax, 5});
      const t_Font& font = g_fonts[r.byte() % kInitFonts];
      const bool title = !(r.byte() % 5 == 0);
      name = "t_InitWindow";
      return initWindow(window, initReach(W, H),
                        [&] { t_InitWindow(window, d, autoUpdate, W, H, BW, BH, font, title); });
    }
    case 2: {
      const t_Font& font = g_fonts[r.byte() % g_fonts.size()];
      return on("t_WindowFont", [&] { t_WindowFont(window, font); });
    }
    case 3: {
      const int64_t x = value(r, g), y = value(r, g);
      return on("t_Plot", [&] { t_Plot(window, x, y); });
    }
    case 4: {
      const int64_t x = value(r, g), y = value(r, g);
      return on("t_Scrn", [&] {
        // Accepts the colours 0 to 15 and -1.
        const int64_t c = t_Scrn(window, x, y);
        if (c < -1 || c > 15) name += ": answered " + std::to_string(c);
      });
    }
    case 5: {
      const int64_t x = value(r, g), y = value(r, g);
      const bool set = r.byte() & 1;
      return on("t_PlotHalfSize", [&] { t_PlotHalfSize(window, x, y, set); });
    }
    case 6: {
      const int64_t c = value(r, g);
      return on("t_Color", [&] { t_Color(window, c); });
    }
    case 7: {
      const int64_t mode = pick(r, {0, 1, 2, 3, 1, 2, 4, -1, kMax, kMin});
      return on("t_LoResMode", [&] { t_LoResMode(window, mode); });
    }
    case 8: {
      const int64_t x = value(r, g), y = value(r, g);
      return on("t_LoResOffset", [&] { t_LoResOffset(window, x, y); });
    }
    case 9: {
      const uint8_t code = r.byte(), colour = r.byte();
      const int64_t x = value(r, g), y = value(r, g);
      return on("t_PrintSymbol", [&] { t_PrintSymbol(window, code, colour, x, y); });
    }
    case 10: {
      const std::string s = printable(r);
      return on("t_Print(bytes)", [&] { t_Print(window, std::vector<uint8_t>(s.begin(), s.end())); });
    }
    case 11: {
      const std::string s = printable(r);
      return on("t_Print", [&] { t_Print(window, s); });
    }
    case 12: {
      const int64_t n = value(r, g);
      return on("t_Htab", [&] { t_Htab(window, n); });
    }
    case 13: {
      const int64_t n = value(r, g);
      return on("t_Vtab", [&] { t_Vtab(window, n); });
    }
    case 14: {
      // Both tables are read with the same index, so a new step needs its name at the same place
      // in the other one, and the divisor below raised.
      static void (*const kSteps[])(uint8_t) = {t_CursorHome, t_CursorEnd, t_CursorRight, t_CursorLeft, t_CursorDown,
                                                t_CursorUp,   t_Cr,        t_CursorDraw,  t_CursorOn,   t_CursorOff};
      static const char* const kNames[] = {"t_CursorHome", "t_CursorEnd", "t_CursorRight", "t_CursorLeft",
                                           "t_CursorDown", "t_CursorUp",  "t_Cr",          "t_CursorDraw",
                                           "t_CursorOn",   "t_CursorOff"};
      const uint8_t which = r.byte() % 10;
      return on(kNames[which], [&] { kSteps[which](window); });
    }
    case 15: return on("t_ClearEndOfLine", [&] { t_ClearEndOfLine(window); });
    case 16: return on("t_ClearEndOfWindow", [&] { t_ClearEndOfWindow(window); });
    // Two numbers each give scrolling up and down twice the share of the other operations.
    case 17:
    case 18: return on("t_ScrollUp", [&] { t_ScrollUp(window); });
    case 19:
    case 20: return on("t_ScrollDown", [&] { t_ScrollDown(window); });
    case 21: {
      const int64_t x1 = value(r, g), y1 = value(r, g), x2 = value(r, g), y2 = value(r, g);
      return on("t_InvertRect", [&] { t_InvertRect(window, x1, y1, x2, y2); });
    }
    case 22: {
      const std::string end = pick(r, {0, 1, 2}) == 0 ? "" : r.byte() & 1 ? "\r" : "\n";
      return on("t_GetScreen", [&] {
        const std::string text = t_GetScreen(window, end);
        // Without line ends there must be at least one byte for each cell, 2,000 for 80 x 25. This
        // is a lower limit, so a longer text passes.
        if (end.empty() && g.text && text.size() < std::size_t(g.tw * g.th)) name += ": too short";
      });
    }
    case 23: return on("t_FullArea", [&] { t_FullArea(window); });
    case 24:
      return on("t_WindowImage", [&] {
        {
          t_RuntimeGuard lock;
          if (window < 8) t_Windows[window].Visible = true;
        }
        t_ImageRef image = t_WindowImage(window);
        // No picture is accepted as an answer; one that comes must have the pixel size read before
        // the call.
        if (image && (image->Width != g.pw || image->Height != g.ph)) name += ": wrong size";
      });
    case 25: {
      const int64_t fill = pick(r, {32, 48, 0x20AC, -1, kMax, 0x110000});
      const int64_t width = value(r, g), decimals = value(r, g);
      const bool grouping = r.byte() & 1;
      double x;
      const uint64_t raw = r.bytes(8);
      // Takes the eight bytes as the bits of a double, so infinities, NaNs and denormal numbers
      // occur too.
      std::memcpy(&x, &raw, sizeof x);
      // Names no window, so no page is opened and a write to the inner pages faults.
      return guarded("formatnumber", {}, [&] { (void)formatnumber(fill, width, decimals, grouping, x); });
    }
    case 26: {
      const int64_t mode = pick(r, {0, 1, 2, 3, 4, 99, 5, -1});
      return on("t_DisplayMode", [&] { t_DisplayMode(window, mode); });
    }
    case 27: {
      static void (*const kSetters[])(uint8_t) = {t_Normal, t_Inverse, t_Reverse};
      const uint8_t which = r.byte() % 3;
      return on("t_Normal/t_Inverse/t_Reverse", [&] { kSetters[which](window); });
    }
    case 28: {
      const int64_t mode = pick(r, {1, 1, 1, 2, 0});
      return on("t_RedirectOutput", [&] { t_RedirectOutput(window, mode); });
    }
    default: {
      const int64_t c = value(r, g);
      return on("t_ColorBorder", [&] { t_ColorBorder(window, c); });
    }
  }
}

// The windows an input can start with, so that most inputs begin with something to work on:
// small ones, for quick runs, with the game's window among them.
std::string preset(uint8_t kind) {
  struct Start {
    uint8_t window;
    int64_t depth, width, height;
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
  // Kind 0 builds nothing, so the input's own calls start without a window. The others go through
  // initWindow, which checks them like any call and keeps g_lowest right for the next reset.
  for (const Start& s : kPresets[kind % 8]) {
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
  if (!toolsready) initzebtools();
  // The first initialisation creates the memory and starts the refresh process; windows 0 and 1
  // as the game has them (the font-name form), later built from the font loaded once.
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
  makeFonts();
  // Valid only after the t_InitWindow above, which creates the memory. The address is taken once,
  // so t_Memory must not be reallocated afterwards. protectAll needs both it and the page size.
  g_base = t_Memory.data();
  g_page = uintptr_t(::sysconf(_SC_PAGESIZE));
  g_lowest = 0x10000;  // the first reset clears everything
  // Read-only from now on, but where a call or the harness itself is to write.
  protectAll(false);
}

std::string run(const uint8_t* data, std::size_t size) {
  Reader r{data, size};
  resetRuntime();
  std::string broken = preset(r.byte());
  int calls = 0;
  std::string name = "preset";
  while (broken.empty() && !r.done() && calls < 200) {
    broken = call(r, name);
    if (broken.empty()) broken = checkCursors();
    // A colon in the name is the sign of a wrong answer, so no operation's own name may contain
    // one.
    if (broken.empty() && name.find(':') != std::string::npos) broken = "wrong answer";
    ++calls;
  }
  // Counted up before the outcome is looked at and taken back on a failure, so cleanRuns gives the
  // runs that broke nothing. At each multiple of 64 the main thread's waiting events are
  // processed.
  if (++g_clean % 64 == 0) platform::processEvents(0);
  if (!broken.empty()) {
    --g_clean;
    return "call " + std::to_string(calls) + " (" + name + "): " + broken;
  }
  return "";
}

uint64_t cleanRuns() { return g_clean; }

// run leaves the inner pages read-only, so this must come before anything else writes to the video
// memory.
void tearDown() { protectAll(true); }
}  // namespace apifuzz
