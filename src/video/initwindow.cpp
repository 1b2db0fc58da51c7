// Window initialisation: memory allocation from the top, re-initialisation, clearing.
#include "video/initwindow.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "app/delegate.h"
#include "app/lookups.h"
#include "platform/bundle.h"
#include "platform/dispatch.h"
#include "platform/runtime_lock.h"
#include "tools/checked.h"
#include "tools/convert.h"
#include "tools/log.h"
#include "video/area.h"
#include "video/image.h"
#include "video/memory.h"
#include "video/tracking.h"
#include "video/refresh.h"

namespace {
std::string K2(int64_t bytes) { return formatnumber(32, 1, 2, true, static_cast<double>(bytes) / 1024.0); }
std::string num(int64_t n) { return std::to_string(n); }

// Hands out a block of at least size bytes below t_HighMemory; the start is aligned down by the
// mask on its low 32 bits, so the extra bytes lie at the block's top.
void grantBlock(int64_t size, int64_t& start, int64_t& end) {
  // The end is inclusive, and the next block ends right below this start, so blocks stack
  // downwards without gaps. A first block for 1280 x 800 at 32 bit takes 0x3E8000 bytes: from a
  // t_HighMemory of 0xFFFFFF it starts at 0xC18000 and leaves 0xC17FFF.
  end = t_HighMemory;
  start = static_cast<int64_t>(static_cast<uint32_t>(t_HighMemory - size + 1) & 0xFFFFF400u);
  t_HighMemory = start - 1;
}

// A snapshot of one block's place before the move; first and last are both inclusive. The copying
// and the log work from these old addresses, while the window table is corrected afterwards.
struct Block {
  uint8_t window;
  bool text;
  int64_t first, last;
};

// Deletes the blocks of an initialised window and closes the gap: the blocks below move up.
void deleteBlocks(uint8_t window, const std::string& P) {
  t_Window& w = t_Windows[window];
  const int64_t oldEnd = w.MemoryEnd;
  w.Initialized = false;
  // Taken from the granted range rather than from the picture size, so bytes added by the
  // alignment are released too.
  int64_t D = w.MemoryEnd - w.MemoryStart + 1;
  t_WriteLine(P + " high memory = $" + hex8(oldEnd) + ", graphic block size to delete = $" + hex8(D) + ".");
  if (w.TextMemoryStart >= 0) {
    const int64_t DT = w.TextMemoryEnd - w.TextMemoryStart + 1;
    t_WriteLine(P + " high memory = $" + hex8(oldEnd) + ", text block size to delete = $" + hex8(DT) + ".");
    // The text block was granted right after the graphic block and lies directly below it, so one
    // shift by the sum closes both gaps.
    D += DT;
  }
  std::vector<Block> blocks;
  std::vector<uint8_t> moved;
  for (uint8_t k = 0; k < t_GraphicWindowCount; ++k) {
    const t_Window& o = t_Windows[k];
    // Blocks are stacked from the top down, so a window that starts above the deleted block's end
    // keeps its place.
    if (k == window || !o.Initialized || o.MemoryStart >= oldEnd) continue;
    blocks.push_back({k, false, o.MemoryStart, o.MemoryEnd});
    if (o.TextMemoryStart >= 0) blocks.push_back({k, true, o.TextMemoryStart, o.TextMemoryEnd});
    moved.push_back(k);
  }
  // Highest first, so that no block is overwritten before it has moved.
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.first > b.first; });
  for (const Block& b : blocks) {
    const int64_t count = b.last - b.first + 1;
    // A block larger than D overlaps its own destination, which memmove allows. The test keeps the
    // copy inside t_Memory.
    if (count > 0 && b.first >= 0 && b.last + D < static_cast<int64_t>(t_Memory.size()))
      std::memmove(t_Memory.data() + b.first + D, t_Memory.data() + b.first, static_cast<std::size_t>(count));
    t_NoteRawBytes(b.first + D, b.last + D + 1);
    t_WriteLine(P + (b.text ? " moving text block for win #" : " moving graphic block for win #") + num(b.window) +
                "$" + hex8(b.first) + "..." + hex8(b.last) + " to" + "$" + hex8(b.first + D) + "..." +
                hex8(b.last + D));
  }
  // Each window is listed once here though it may have two entries in blocks, so its addresses are
  // raised by D only once.
  for (uint8_t k : moved) {
    t_Window& o = t_Windows[k];
    o.MemoryStart += D;
    o.MemoryEnd += D;
    if (o.TextMemoryStart >= 0) {
      o.TextMemoryStart += D;
      o.TextMemoryEnd += D;
    }
  }
  t_HighMemory += D;
}

// The ending is compared in lower case: "Demo.APP" becomes "Demo" with a text plane and
// "Demo-Grafik" without one. A name without that ending is returned unchanged in both cases.
std::string windowTitleFor(bool hasText) {
  const std::string name = platform::programName();
  if (name.size() >= 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (tail == ".app") return name.substr(0, name.size() - 4) + (hasText ? "" : "-Grafik");
  }
  return name;
}
// The process sets t_AutoUpdateRunning only once it runs: a second window initialised before
// that must not start another one, so the start itself is one test-and-set.
void startRefreshProcessOnce() {
  static std::atomic<bool> started{false};
  if (t_AutoUpdateRunning.load() || started.exchange(true)) return;
  startbackgroundprocess([] {
    t_WindowAutoUpdateProcess();
    started.store(false);  // it ended: the next window starts it anew
  });
}
}  // namespace

void t_InitWindow(uint8_t window, int64_t bitDepth, bool autoUpdate, int64_t W, int64_t H, int64_t BW, int64_t BH,
                  const t_Font& font, bool titleVisible) {
  if (window >= t_GraphicWindowCount) {
    t_WriteLine("t_InitWindow: Window is not a graphic window.");
    return;
  }
  const std::string P = "t_InitWindow: GraphicWindow #" + num(window);
  t_WriteLine(P + " Start.");
  // Creates the memory and the window table, or waits for the thread that is doing so; everything
  // below indexes t_Windows.
  t_EnsureMemory();
  uint8_t none = 255;
  // Only the first window to get here replaces the initial 255; for later ones the exchange fails
  // and the value stays.
  t_ProgramWindow.compare_exchange_strong(none, window);
  startRefreshProcessOnce();
  t_ReleaseImageBuffers(window);

  t_RuntimeGuard guard;
  // The old blocks go before the space is measured, so a window can reuse its own memory. A
  // refusal further down therefore leaves it uninitialised.
  if (t_Windows[window].Initialized) deleteBlocks(window, P);
  // The 64K held back also cover the alignment, since the mask in grantBlock can take up to 0xBFF
  // bytes per block beyond the sizes checked below.
  const int64_t available = t_HighMemory - 0x10000;
  // An unusable width or height is replaced, not refused. The limits also keep the size products
  // small: 8192 x 8192 x 32 is 2^31, far inside 64 bits.
  if (W < 32 || W > 8192) {
    t_WriteLine(P + " cannot display " + num(W) + " horizontal pixel.");
    W = 1280;
  }
  if (H < 32 || H > 8192) {
    t_WriteLine(P + " cannot display " + num(H) + " vertical pixel.");
    H = 800;
  }
  int64_t S = 0;
  switch (bitDepth) {
    case 8:
    case 16:
    case 24:
    case 32: S = (H * bitDepth * W) / 8; break;
    case 4:
      if (W % 4 != 0) {
        t_WriteLine(P + " width with 4 bit depth must be a multiple of 4.");
        W = ((W + 1) / 4) * 4;
      }
      S = (H * W) / 2;
      break;
    case 1:
      if (W % 8 != 0) {
        t_WriteLine(P + " width with 1 bit depth must be a multiple of 8.");
        // Rounds up so that a row fills whole bytes: 1001 becomes (1008 / 8) * 8 = 1008.
        W = ((W + 7) / 8) * 8;
      }
      S = (H * W) / 8;
      break;
    default: t_WriteLine(P + " unsupported " + num(bitDepth) + " bit depth."); return;
  }
  if (S > available) {
    t_WriteLine(P + " has not enough graphic-video-memory (" + num(available / 1024) + "K available).");
    t_WriteLine("t_InitWindow: Displaying " + num(W) + " x " + num(H) + " pixel x " + num(bitDepth) + " bit needs " +
                K2(S) + "K video-memory.");
    return;
  }
  if (!titleVisible) {
    t_WindowTitleVisible(window, false);
    t_WriteLine(P + " title will be invisible.");
  }
  // A negative border is derived from the final W and H, so this has to follow the corrections
  // above.
  if (BW < 0) BW = t_WindowPos(window, 15) - W;
  if (BH < 0) BH = t_WindowPos(window, 16) - H;

  int64_t columns = -1, lines = -1, T = 0;
  if (!font.Data.empty() && font.Width > 0 && font.Height > 0) {
    columns = W / font.Width;
    lines = H / font.Height;
    // Two bytes per cell, one for the character plane and one for the colour plane. An 8 x 16 font
    // in 1280 x 800 gives 160 x 50 cells and 16000 bytes. Partial cells at the edge are dropped,
    // and without a font T stays 0.
    T = columns * lines * 2;
  }
  if (T > available - S) {
    t_WriteLine(P + " has not enough text-video-memory (" + num((available - S) / 1024) + "K available).");
    t_WriteLine("t_InitWindow: Displaying " + num(columns) + " x " + num(lines) + " characters needs " + K2(T) +
                "K text-video-memory.");
    return;
  }

  {
    t_Window& w = t_Windows[window];
    w.UpdateStarted = 0;
    w.UpdateFinished = 0;
    w.VerticalBlank = true;
    w.IgnoreEvents = false;
    w.RefreshRate = 30;
    w.AutoUpdate = autoUpdate;
    w.QuickUpdate = true;
    w.ScrollLock = false;
    w.BitDepth = bitDepth;
    w.Width = W;
    w.Height = H;
    w.BorderWidth = BW;
    w.BorderHeight = BH;
    w.TitleHeight = titleVisible ? t_TitleBarHeight : 0;
    w.RGBColor = t_PaletteColor(0);
    w.RGBColorBorder = t_PaletteColor(5);
    w.DrawingMode = 0;
    w.PositionX = 0;
    w.PositionY = 0;
    // The graphic block must be granted before the text block: deleteBlocks takes MemoryEnd as the
    // top of the pair.
    grantBlock(S, w.MemoryStart, w.MemoryEnd);
    t_WriteLine(P + " = " + num(W) + " x " + num(H) + " pixel x " + num(bitDepth) + " bit = " + K2(S) +
                "K video-memory = $" + hex8(w.MemoryStart) + ".");
    w.TextWidth = columns;
    w.TextHeight = lines;
    w.TextFirstColumn = 1;
    w.TextLastColumn = columns;
    w.TextFirstLine = 1;
    w.TextLastLine = lines;
    w.TextHpos = 1;
    w.TextVpos = 1;
    // The high four bits are the ink, here 12, which t_Color replaces; the low four bits are 0.
    w.TextColor = 192;
    w.LoResOffsetX = 0;
    w.LoResOffsetY = 0;
    w.LoResMode = 0;
    if (T > 0) {
      grantBlock(T, w.TextMemoryStart, w.TextMemoryEnd);
    } else {
      // A negative start marks a window without a text plane; deleteBlocks and t_ClearWindowMemory
      // test for it.
      w.TextMemoryStart = -1;
      w.TextMemoryEnd = -1;
    }
  }

  NativeView* view = t_NativeView(window);
  if (!view) {
    t_Window& w = t_Windows[window];
    w.Initialized = false;
    w.Font = t_Font{};
    t_WriteLine(P + " could not be initialized, resource undefined.");
    t_WriteLine(P + " End.");
    return;
  }
  NativeWindow* nativeWindow = t_NativeWindow(window);
  bool hasText = false;
  {
    t_Window& w = t_Windows[window];
    // Set only once the record is filled, the blocks are granted and the view exists.
    w.Initialized = true;
    w.View = view;
    w.Window = nativeWindow;
    w.Font = font;
    hasText = w.TextMemoryStart >= 0;
  }
  t_ClearWindowMemory(window);
  t_WakeRefreshProcess();
  t_WindowTitle(window, windowTitleFor(hasText));
  t_WindowSize(window, -1, -1, W, H);
  t_ColorBorder(window, 5);
  t_WriteLine(P + " End.");
}

// Sizes the window from a character grid: 80 columns of an 8 pixel wide font ask for 640 pixels.
// If the font is missing it returns before the other overload runs, so an existing window keeps
// its blocks and contents.
void t_InitWindow(uint8_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  const std::string& fontName) {
  t_EnsureMemory();
  const t_Font font = t_LoadFontResource(fontName);
  if (font.Data.empty()) {
    t_WriteLine("t_InitWindow: Font '" + fontName + "' not found.");
    return;
  }
  // A product beyond the 64-bit range stops at its end and is refused as a size like any other.
  t_InitWindow(window, bitDepth, true, satmul(font.Width, columns), satmul(font.Height, lines), border, border, font,
               true);
}

void t_ClearWindowMemory(uint8_t window) {
  if (window >= t_GraphicWindowCount) return;
  // t_InitWindow calls this while holding its own guard, so the guard has to nest on one thread.
  t_RuntimeGuard guard;
  // The table is empty until t_InitMemory has filled it.
  if (t_Windows.size() < t_GraphicWindowCount) return;
  const t_Window& w = t_Windows[window];
  uint8_t* const memory = t_Memory.data();
  const int64_t size = static_cast<int64_t>(t_Memory.size());
  int64_t rowBytes = 0;
  switch (w.BitDepth) {
    case 1: rowBytes = w.Width / 8; break;
    case 4: rowBytes = w.Width / 2; break;
    case 8: rowBytes = w.Width; break;
    case 16: rowBytes = w.Width * 2; break;
    case 24: rowBytes = w.Width * 3; break;
    case 32: rowBytes = w.Width * 4; break;
    // An unknown depth leaves rowBytes at 0, which skips the graphic part below; the text plane is
    // still cleared.
    default: break;
  }
  const int64_t bytes = rowBytes * w.Height;
  if (bytes > 0 && w.MemoryStart >= 0 && w.MemoryStart + bytes <= size) {
    if (w.BitDepth == 32) {
      // The byte that is not shown is 255, the colour black.
      static const uint8_t pixel[4] = {255, 0, 0, 0};
      for (int64_t a = w.MemoryStart; a < w.MemoryStart + bytes; a += 4) std::memcpy(memory + a, pixel, 4);
    } else {
      std::memset(memory + w.MemoryStart, 0, static_cast<std::size_t>(bytes));
    }
  }
  if (w.TextMemoryStart >= 0) {
    const int64_t cells = w.TextWidth * w.TextHeight;
    const int64_t colours = t_ColorPlaneStart(w);
    if (cells > 0 && colours + cells <= size) {
      // Character 32 is the blank cell, which t_PlotHalfSize also takes as having no quarter set.
      // The colour plane gets the current TextColor, so clearing keeps a colour chosen with
      // t_Color.
      std::memset(memory + w.TextMemoryStart, 32, static_cast<std::size_t>(cells));
      std::memset(memory + colours, w.TextColor, static_cast<std::size_t>(cells));
    }
  }
  // The bytes were written directly, not through t_PrintSymbol, so the change has to be reported
  // to the tracking here.
  t_NoteRawWrite(window);
}
