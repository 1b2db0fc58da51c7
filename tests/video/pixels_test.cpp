// Pixel drawing: every operation at every depth against a model built from the rules alone,
// clipping at all edges and far beyond, lines and circles pixel by pixel, coordinates at the ends
// of the 64-bit range, flood fill, pictures put and taken, the direct access and the checks' lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <climits>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "kolvane/pixels.h"
#include "video/image.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
const int64_t kDepths[] = {1, 4, 8, 16, 24, 32};

const uint8_t kRed[16] = {0, 255, 0, 255, 0, 84, 0, 0, 128, 255, 168, 255, 0, 255, 0, 255};
const uint8_t kGreen[16] = {0, 0, 0, 0, 128, 84, 0, 128, 64, 128, 168, 128, 255, 255, 255, 255};
const uint8_t kBlue[16] = {0, 0, 128, 255, 0, 84, 255, 255, 0, 0, 168, 128, 0, 0, 255, 255};

uint32_t rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// What the picture shows for a colour drawn at a depth, from the rules as written.
uint32_t shown(int64_t depth, t_RGBColor c) {
  const int sum = c.Red + c.Green + c.Blue;
  switch (depth) {
    case 1: return sum >= 384 ? 0xFFFFFF : 0;
    case 4: {
      int index = 0;
      if (c.Red == c.Green && c.Green == c.Blue) {
        index = sum < 192 ? 0 : sum <= 383 ? 5 : sum < 576 ? 10 : 15;
      } else {
        long best = LONG_MAX;
        for (int i = 0; i < 16; ++i) {
          const long d = long(kRed[i] - c.Red) * (kRed[i] - c.Red) + long(kGreen[i] - c.Green) * (kGreen[i] - c.Green) +
                         long(kBlue[i] - c.Blue) * (kBlue[i] - c.Blue);
          if (d < best) best = d, index = i;
        }
      }
      return rgb(kRed[index], kGreen[index], kBlue[index]);
    }
    case 8:
    case 16: return uint32_t(sum / 3) * 0x010101u;
    default: return rgb(c.Red, c.Green, c.Blue);
  }
}

// The whole picture as the runtime's own read-back gives it (alpha dropped).
std::vector<uint32_t> picture(uint8_t window) {
  const t_Window w = record(window);
  const t_Image image = t_GetImage(window, 0, 0, w.Width, w.Height);
  EXPECT_EQ(image.Width, w.Width);
  EXPECT_EQ(image.Height, w.Height);
  std::vector<uint32_t> out;
  for (uint32_t p : image.Pixels) out.push_back(p & 0xFFFFFF);
  return out;
}

// The same from the memory by the converter's scalar formula: t_GetImage itself is checked too.
std::vector<uint32_t> converted(uint8_t window) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  std::vector<uint32_t> out(std::size_t(w.Width * w.Height));
  t_ConvertPixels(0, w.BitDepth, t_Memory.data() + w.MemoryStart, out.data(), w.Width * w.Height);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

// A picture the model expects: pixels set by the rules' own formulas, clipped by hand.
struct Model {
  int64_t width, height, depth;
  std::vector<uint32_t> pixels;
  Model(int64_t w, int64_t h, int64_t d) : width(w), height(h), depth(d), pixels(std::size_t(w * h), 0) {}
  void set(__int128 x, __int128 y, t_RGBColor c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[std::size_t(y * width + x)] = shown(depth, c);
  }
};

__int128 floorDiv(__int128 a, __int128 b) {
  if (b < 0) a = -a, b = -b;
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The line's pixels by its definition: along the longer axis, the other coordinate rounded with
// halves upward, from the first end's values.
std::vector<std::pair<__int128, __int128>> linePixels(__int128 x1, __int128 y1, __int128 x2, __int128 y2) {
  std::vector<std::pair<__int128, __int128>> out;
  const __int128 dx = x2 - x1, dy = y2 - y1;
  const __int128 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (dx == 0 && dy == 0) return {{x1, y1}};
  if (adx >= ady) {
    for (__int128 x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      out.push_back({x, y1 + floorDiv(2 * (x - x1) * dy + dx, 2 * dx)});
  } else {
    for (__int128 y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      out.push_back({x1 + floorDiv(2 * (y - y1) * dx + dy, 2 * dy), y});
  }
  return out;
}

bool inDisk(__int128 dx, __int128 dy, __int128 r) { return dx * dx + dy * dy <= r * r + r; }
bool onCircle(__int128 dx, __int128 dy, __int128 r) {
  return inDisk(dx, dy, r) &&
         (!inDisk(dx - 1, dy, r) || !inDisk(dx + 1, dy, r) || !inDisk(dx, dy - 1, r) || !inDisk(dx, dy + 1, r));
}

std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int64_t width) {
  if (got.size() != want.size()) return "size " + std::to_string(got.size()) + " != " + std::to_string(want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return "at " + std::to_string(int64_t(i) % width) + ", " + std::to_string(int64_t(i) / width) + ": " +
             std::to_string(got[i]) + " != " + std::to_string(want[i]);
  return "";
}

t_RGBColor randomColour(std::mt19937& random) {
  if (random() % 3 == 0) return t_PaletteColor(int64_t(random() % 16));
  return t_RGB(random() % 256, random() % 256, random() % 256);
}
}  // namespace

// Each colour stored at each depth shows as the rules say: threshold, grey bands, nearest palette
// colour, grey, or itself.
TEST(Pixels, EveryColourAtEveryDepthShowsByTheRules) {
  std::vector<t_RGBColor> colours;
  for (int i = 0; i < 16; ++i) colours.push_back(t_PaletteColor(i));
  for (int g : {0, 63, 64, 127, 128, 191, 192, 255}) colours.push_back(t_RGB(g, g, g));
  for (auto c : {t_RGB(128, 128, 127), t_RGB(128, 128, 128), t_RGB(200, 10, 10), t_RGB(42, 42, 43), t_RGB(0, 64, 128),
                 t_RGB(128, 96, 32), t_RGB(1, 2, 3)})
    colours.push_back(c);
  for (int64_t depth : kDepths) {
    initWindow(0, depth, 64, 40, false);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const int64_t x = int64_t(i % 64), y = int64_t(i / 64);
      t_SetPixel(0, x, y, colours[i]);
      const t_RGBColor got = t_GetPixel(0, x, y);
      EXPECT_EQ(got.Alpha, 255);
      EXPECT_EQ(rgb(got.Red, got.Green, got.Blue), shown(depth, colours[i]))
          << "depth " << depth << " colour " << int(colours[i].Red) << "," << int(colours[i].Green) << ","
          << int(colours[i].Blue);
    }
    // The neighbours that share the pixel's byte kept their values.
    EXPECT_EQ(firstDifference(picture(0), converted(0), 64), "") << "depth " << depth;
  }
  // Palette colours keep their index at 4 bits, and out-of-range channels are held to 0 to 255.
  initWindow(0, 4, 64, 40, false);
  for (int i = 0; i < 16; ++i) {
    t_SetPixel(0, i, 0, t_PaletteColor(i));
    EXPECT_EQ(memoryAt(record(0).MemoryStart + i / 2) >> (i % 2 ? 0 : 4) & 15, i);
  }
  EXPECT_EQ(t_RGB(-5, 300, INT64_MIN), t_RGB(0, 255, 0));
  EXPECT_EQ(t_PaletteColor(16), (t_RGBColor{255, 0, 0, 0}));
}

// The byte a 16-bit or 32-bit pixel does not show keeps its value, as under printed text.
TEST(Pixels, TheByteNotShownKeepsItsValue) {
  for (int64_t depth : {16, 32}) {
    initWindow(0, depth, 64, 32, false);
    const int64_t start = record(0).MemoryStart, bytes = depth / 8;
    for (int64_t x = 0; x < 64; ++x) setMemory(start + x * bytes, uint8_t(x + 1));
    t_SetPixel(0, 3, 0, t_RGB(10, 20, 30));
    t_FillRect(0, 0, 0, 63, 0, t_RGB(200, 100, 50));
    t_PutImage(0, 0, 0, t_Image{64, 1, std::vector<uint32_t>(64, 0xFF123456u)});
    for (int64_t x = 0; x < 64; ++x) EXPECT_EQ(memoryAt(start + x * bytes), uint8_t(x + 1)) << depth << " " << x;
    EXPECT_EQ(t_GetPixel(0, 5, 0), depth == 32 ? t_RGB(0x12, 0x34, 0x56) : t_RGB(0x34, 0x34, 0x34));
  }
}

// Random shapes, many reaching beyond every edge, at every depth: the picture equals the model
// after every operation, and the converter's read of the memory agrees with t_GetImage.
TEST(Pixels, ShapesAtEveryDepthEqualTheirFormulas) {
  std::mt19937 random(25);
  const int64_t W = 96, H = 40;
  for (int64_t depth : kDepths) {
    initWindow(0, depth, W, H, false);
    Model model(W, H, depth);
    auto coordinate = [&](int64_t size) { return int64_t(random() % uint64_t(size + 60)) - 30; };
    for (int step = 0; step < 300; ++step) {
      const t_RGBColor c = randomColour(random);
      const int64_t x1 = coordinate(W), y1 = coordinate(H), x2 = coordinate(W), y2 = coordinate(H);
      const int kind = int(random() % 7);
      std::string what;
      int64_t r = 0;
      switch (kind) {
        case 0:
          what = "pixel";
          t_SetPixel(0, x1, y1, c);
          model.set(x1, y1, c);
          break;
        case 1:
          what = "filled rectangle";
          t_FillRect(0, x1, y1, x2, y2, c);
          for (int64_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int64_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) model.set(x, y, c);
          break;
        case 2:
          what = "rectangle";
          t_DrawRect(0, x1, y1, x2, y2, c);
          for (int64_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int64_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
              if (x == x1 || x == x2 || y == y1 || y == y2) model.set(x, y, c);
          break;
        case 3:
          what = "line";
          t_DrawLine(0, x1, y1, x2, y2, c);
          for (auto [x, y] : linePixels(x1, y1, x2, y2)) model.set(x, y, c);
          break;
        case 4:
        case 5: {
          r = int64_t(random() % 30) - 2;
          what = kind == 4 ? "circle" : "disk";
          if (kind == 4)
            t_DrawCircle(0, x1, y1, r, c);
          else
            t_FillCircle(0, x1, y1, r, c);
          for (int64_t y = 0; y < H && r >= 0; ++y)
            for (int64_t x = 0; x < W; ++x)
              if (kind == 4 ? onCircle(x - x1, y - y1, r) : inDisk(x - x1, y - y1, r)) model.set(x, y, c);
          break;
        }
        default: {
          what = "image";
          const int64_t w = 1 + int64_t(random() % 40), h = 1 + int64_t(random() % 20);
          t_Image image{w, h, {}};
          for (int64_t i = 0; i < w * h; ++i) {
            const t_RGBColor p = randomColour(random);
            const bool hole = random() % 5 == 0;
            image.Pixels.push_back((hole ? 0u : 0xFF000000u) | rgb(p.Red, p.Green, p.Blue));
          }
          t_PutImage(0, x1, y1, image);
          for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
              const uint32_t p = image.Pixels[std::size_t(y * w + x)];
              if (p >> 24) model.set(x1 + x, y1 + y, t_RGB(p >> 16 & 255, p >> 8 & 255, p & 255));
            }
          break;
        }
      }
      const std::vector<uint32_t> got = picture(0);
      ASSERT_EQ(firstDifference(got, model.pixels, W), "")
          << "depth " << depth << " step " << step << " " << what << " " << x1 << "," << y1 << " " << x2 << "," << y2
          << " radius " << r;
      ASSERT_EQ(firstDifference(got, converted(0), W), "") << "depth " << depth << " step " << step;
    }
  }
}

// Rows of every length from every start, with one hole or none, clipped at both edges: wide
// opaque rows go through the packing in blocks, their rest and the rows with holes pixel by pixel.
TEST(Pixels, PutRowsOfEveryLengthKeepTheirEdgesAndHoles) {
  const int64_t W = 96, H = 40;
  struct Case {
    int64_t x, width, hole;  // hole: the pixel of the first row with alpha 0, or -1
  };
  const Case cases[] = {{0, 1, -1},   {3, 5, -1},   {0, 15, -1},    {0, 16, -1},  {1, 17, -1}, {2, 21, -1}, {0, 31, -1},
                        {5, 32, -1},  {0, 33, -1},  {7, 48, -1},    {0, 63, -1},  {1, 64, -1}, {0, 65, -1}, {0, 96, -1},
                        {-7, 70, -1}, {40, 70, -1}, {-20, 130, -1}, {0, 32, 0},   {0, 32, 15}, {0, 32, 16}, {0, 33, 32},
                        {3, 40, 20},  {-5, 60, 4},  {30, 64, 63},   {-16, 64, 17}};
  std::mt19937 random(11);
  for (int64_t depth : kDepths) {
    initWindow(0, depth, W, H, false);
    Model model(W, H, depth);
    for (const Case& k : cases) {
      t_Image image{k.width, 2, {}};
      for (int64_t i = 0; i < 2 * k.width; ++i) {
        const t_RGBColor p = randomColour(random);
        image.Pixels.push_back((i == k.hole ? 0u : 0xFF000000u) | rgb(p.Red, p.Green, p.Blue));
      }
      t_PutImage(0, k.x, 1, image);
      for (int64_t y = 0; y < 2; ++y)
        for (int64_t x = 0; x < k.width; ++x) {
          const uint32_t p = image.Pixels[std::size_t(y * k.width + x)];
          if (p >> 24) model.set(k.x + x, 1 + y, t_RGB(p >> 16 & 255, p >> 8 & 255, p & 255));
        }
      ASSERT_EQ(firstDifference(picture(0), model.pixels, W), "")
          << "depth " << depth << " at " << k.x << " width " << k.width << " hole " << k.hole;
    }
  }
}

// Lines pixel by pixel: flat, steep, single points, reversed ends, diagonals, clipped ends.
TEST(Pixels, LinesTouchExactlyTheirPixels) {
  using P = std::pair<int64_t, int64_t>;
  struct Case {
    const char* what;
    int64_t x1, y1, x2, y2;
    std::vector<P> want;
  };
  const Case cases[] = {
      {"single point", 3, 4, 3, 4, {{3, 4}}},
      {"flat", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"flat reversed", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"steep reversed", 2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"flat upward", 0, 3, 6, 1, {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 1}}},
      {"diagonal", 5, 5, 2, 8, {{2, 8}, {3, 7}, {4, 6}, {5, 5}}},
      {"horizontal", 1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {"vertical", 7, 3, 7, 0, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
      {"from beyond the left edge", -4, 0, 4, 4, {{0, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 4}}},
      {"beyond the bottom right", 30, 30, 34, 34, {{30, 30}, {31, 31}}},
      {"outside", -10, -10, -1, -5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initWindow(0, 8, 32, 32, false);
    t_DrawLine(0, c.x1, c.y1, c.x2, c.y2, t_PaletteColor(15));
    std::set<P> got, want(c.want.begin(), c.want.end());
    for (int64_t y = 0; y < 32; ++y)
      for (int64_t x = 0; x < 32; ++x)
        if (t_GetPixel(0, x, y).Red == 255) got.insert({x, y});
    EXPECT_EQ(got, want);
  }
}

// Coordinates at the ends of the 64-bit range: no overflow, and the visible part is the part
// the formulas give.
TEST(Pixels, CoordinatesAtTheEndsOfTheRange) {
  const int64_t lo = INT64_MIN, hi = INT64_MAX, W = 40, H = 32;
  const t_RGBColor white = t_PaletteColor(15);
  auto lit = [&] {
    std::set<std::pair<int64_t, int64_t>> out;
    for (int64_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < W; ++x)
        if (t_GetPixel(0, x, y).Red == 255) out.insert({x, y});
    return out;
  };
  auto visible = [&](const std::vector<std::pair<__int128, __int128>>& pixels) {
    std::set<std::pair<int64_t, int64_t>> out;
    for (auto [x, y] : pixels)
      if (x >= 0 && y >= 0 && x < W && y < H) out.insert({int64_t(x), int64_t(y)});
    return out;
  };
  // Lines whose visible part lies in the window; their pixels are computed over the visible
  // columns only (the model's formula at those positions).
  struct LineCase {
    int64_t x1, y1, x2, y2;
  };
  for (const LineCase& l :
       {LineCase{lo, lo, hi, hi}, LineCase{hi, hi, lo, lo}, LineCase{lo, 0, hi, 10}, LineCase{hi, 10, lo, 0},
        LineCase{5, lo, 6, hi}, LineCase{lo, hi, hi, lo}, LineCase{0, 0, hi, 3}, LineCase{hi, lo, hi, hi}}) {
    initWindow(0, 8, W, H, false);
    t_DrawLine(0, l.x1, l.y1, l.x2, l.y2, white);
    std::vector<std::pair<__int128, __int128>> want;
    const __int128 dx = __int128(l.x2) - l.x1, dy = __int128(l.y2) - l.y1;
    const bool flat = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // The formula at each visible position of the longer axis.
    for (__int128 a = 0; a < (flat ? W : H); ++a) {
      const __int128 a1 = flat ? l.x1 : l.y1, a2 = flat ? l.x2 : l.y2, b1 = flat ? l.y1 : l.x1, b2 = flat ? l.y2 : l.x2;
      if (a < std::min(a1, a2) || a > std::max(a1, a2)) continue;
      // b = b1 + floor(t·db/da + 1/2) from the magnitudes' quotient and remainder: each
      // magnitude is below 2^64, so their product fits 128 bits unsigned.
      const __int128 da = a2 - a1, db = b2 - b1, t = a - a1;
      const unsigned __int128 at = t < 0 ? -t : t, adb = db < 0 ? -db : db, ada = da < 0 ? -da : da;
      const unsigned __int128 q = at * adb / ada, r = at * adb % ada;
      // Orient as the definition does: the sign of t·db/da.
      const int sign = ((t < 0) ^ (db < 0) ^ (da < 0)) ? -1 : 1;
      __int128 offset;
      if (sign > 0)
        offset = __int128(q + (2 * r >= ada));
      else
        offset = -__int128(q + (2 * r > ada));
      want.push_back(flat ? std::make_pair(a, b1 + offset) : std::make_pair(b1 + offset, a));
    }
    EXPECT_EQ(lit(), visible(want)) << int64_t(l.x1) << "," << l.y1 << " " << l.x2 << "," << l.y2;
  }
  // The diagonal from corner to corner of the range is the window's diagonal.
  initWindow(0, 8, W, H, false);
  t_DrawLine(0, lo, lo, hi, hi, white);
  for (int64_t i = 0; i < H; ++i) EXPECT_EQ(t_GetPixel(0, i, i).Red, 255) << i;
  // Rectangles and disks over the whole range cover the window; their outlines lie outside it.
  for (int kind = 0; kind < 4; ++kind) {
    initWindow(0, 8, W, H, false);
    switch (kind) {
      case 0: t_FillRect(0, hi, hi, lo, lo, white); break;
      case 1: t_FillCircle(0, 0, 0, hi, white); break;
      case 2: t_DrawRect(0, lo, lo, hi, hi, white); break;
      default: t_DrawCircle(0, 20, 15, hi, white); break;
    }
    EXPECT_EQ(lit().size(), std::size_t(kind < 2 ? W * H : 0)) << kind;
  }
  // A disk far to the left whose edge crosses the window: its visible pixels by the formula.
  initWindow(0, 8, W, H, false);
  const int64_t cx = -(int64_t(1) << 61), r = (int64_t(1) << 61) + 10;
  t_DrawCircle(0, cx, 15, r, white);
  std::vector<std::pair<__int128, __int128>> want;
  for (__int128 y = 0; y < H; ++y)
    for (__int128 x = 0; x < W; ++x)
      if (onCircle(x - cx, y - 15, r)) want.push_back({x, y});
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(lit(), visible(want));
  // Pictures taken and put at the far ends of the range.
  EXPECT_EQ(t_GetImage(0, lo, lo, hi, hi).Pixels.size(), 0u);
  EXPECT_EQ(t_GetImage(0, 0, 0, hi, hi).Pixels.size(), std::size_t(W * H));
  EXPECT_EQ(t_GetImage(0, 10, 10, -5, 3).Pixels.size(), 0u);
  const t_Image one{1, 1, {0xFFFFFFFFu}};
  t_PutImage(0, hi, hi, one);
  t_PutImage(0, lo, lo, one);
  t_PutImagePart(0, 0, 0, one, lo, lo, hi, hi);
  t_PutImagePart(0, 0, 0, one, hi, hi, hi, hi);
  t_PutImagePart(0, lo, 0, one, 0, 0, hi, hi);
}

// Flood fill: the area of equal pixels inside an outline, and nothing beyond it.
TEST(Pixels, FloodFillStopsAtTheOutline) {
  for (int64_t depth : kDepths) {
    initWindow(0, depth, 64, 32, false);
    t_DrawCircle(0, 20, 15, 10, t_PaletteColor(15));
    t_DrawRect(0, 40, 2, 60, 30, t_PaletteColor(15));
    t_FloodFill(0, 20, 15, t_PaletteColor(15));
    for (int64_t y = 0; y < 32; ++y)
      for (int64_t x = 0; x < 64; ++x) {
        const bool want = inDisk(x - 20, y - 15, 10) ||
                          (x >= 40 && x <= 60 && y >= 2 && y <= 30 && (x == 40 || x == 60 || y == 2 || y == 30));
        ASSERT_EQ(t_GetPixel(0, x, y).Red == 255, want) << depth << " at " << x << "," << y;
      }
    // Outside everything: the rest of the window, around both shapes.
    t_FloodFill(0, 0, 0, t_PaletteColor(15));
    t_FloodFill(0, 50, 10, t_PaletteColor(15));
    EXPECT_EQ(t_GetImage(0, 0, 0, 64, 32).Pixels, std::vector<uint32_t>(64 * 32, 0xFFFFFFFFu)) << depth;
    // Beyond the window and in the colour it has already: nothing.
    t_FloodFill(0, -1, 0, t_PaletteColor(0));
    t_FloodFill(0, 0, 0, t_PaletteColor(15));
    EXPECT_EQ(t_GetPixel(0, 0, 0), t_PaletteColor(15));
  }
}

// A picture taken and put back is the same; parts of it go where asked; holes are left out;
// an image with too few pixels is refused with a line.
TEST(Pixels, PicturesPutAndTaken) {
  std::mt19937 random(3);
  for (int64_t depth : kDepths) {
    initWindow(0, depth, 48, 32, false);
    for (int i = 0; i < 40; ++i)
      t_FillRect(0, int64_t(random() % 48), int64_t(random() % 32), int64_t(random() % 48), int64_t(random() % 32),
                 randomColour(random));
    const t_Image all = t_GetImage(0, 0, 0, 48, 32);
    const t_Image part = t_GetImage(0, 40, 28, 100, 100);
    EXPECT_EQ(part.Width, 8);
    EXPECT_EQ(part.Height, 4);
    EXPECT_EQ(part.Pixels[0], all.Pixels[28 * 48 + 40]);
    t_FillRect(0, 0, 0, 47, 31, t_PaletteColor(0));
    t_PutImage(0, 0, 0, all);
    EXPECT_EQ(t_GetImage(0, 0, 0, 48, 32).Pixels, all.Pixels) << depth;
    // A 3 x 2 part from (1, 1) of a 4 x 3 image, put at (-1, 30): two of each row land.
    t_FillRect(0, 0, 0, 47, 31, t_PaletteColor(0));
    t_Image small{4, 3, {}};
    for (int i = 0; i < 12; ++i) small.Pixels.push_back(0xFF000000u | rgb(kRed[i], kGreen[i], kBlue[i]));
    t_PutImagePart(0, -1, 30, small, 1, 1, 3, 2);
    auto at = [](int64_t x, int64_t y) {
      const t_RGBColor p = t_GetPixel(0, x, y);
      return rgb(p.Red, p.Green, p.Blue);
    };
    EXPECT_EQ(at(0, 30), shown(depth, t_PaletteColor(6))) << depth;
    EXPECT_EQ(at(1, 30), shown(depth, t_PaletteColor(7))) << depth;
    EXPECT_EQ(at(0, 31), shown(depth, t_PaletteColor(10))) << depth;
    EXPECT_EQ(at(1, 31), shown(depth, t_PaletteColor(11))) << depth;
    EXPECT_EQ(at(2, 30), 0u) << depth;
    // Holes: alpha 0 keeps what was there.
    t_PutImage(0, 0, 0, t_Image{2, 1, {0x00FFFFFFu, 0x80FFFFFFu}});
    EXPECT_EQ(t_GetPixel(0, 0, 0), t_PaletteColor(0));
    EXPECT_EQ(t_GetPixel(0, 1, 0), t_PaletteColor(15));
  }
  const test::OutputCapture out;
  t_PutImage(0, 0, 0, t_Image{10, 10, std::vector<uint32_t>(99, 0xFFFFFFFFu)});
  t_PutImagePart(0, 0, 0, t_Image{-1, 5, {}}, 0, 0, 1, 1);
  EXPECT_EQ(lines(out), (std::vector<std::string>{"t_PutImage: Image has fewer pixels than its size.",
                                                  "t_PutImagePart: Image has fewer pixels than its size."}));
  EXPECT_EQ(t_GetPixel(0, 0, 0), t_PaletteColor(0));
}

// Bad window numbers and uninitialised windows: each operation's line, and nothing done.
TEST(Pixels, TheCommonChecksAndTheirLines) {
  initWindow(0, 24, 32, 32, false);
  const t_Image one{1, 1, {0xFFFFFFFFu}};
  struct Op {
    const char* name;
    std::function<void(uint8_t)> call;
  };
  const t_RGBColor c = t_PaletteColor(1);
  const Op ops[] = {
      {"t_SetPixel", [&](uint8_t w) { t_SetPixel(w, 0, 0, c); }},
      {"t_GetPixel",
       [&](uint8_t w) {
         EXPECT_EQ(t_GetPixel(w, 0, 0), (t_RGBColor{0, 0, 0, 0}));
       }},
      {"t_DrawLine", [&](uint8_t w) { t_DrawLine(w, 0, 0, 5, 5, c); }},
      {"t_DrawRect", [&](uint8_t w) { t_DrawRect(w, 0, 0, 5, 5, c); }},
      {"t_FillRect", [&](uint8_t w) { t_FillRect(w, 0, 0, 5, 5, c); }},
      {"t_DrawCircle", [&](uint8_t w) { t_DrawCircle(w, 5, 5, 3, c); }},
      {"t_FillCircle", [&](uint8_t w) { t_FillCircle(w, 5, 5, 3, c); }},
      {"t_FloodFill", [&](uint8_t w) { t_FloodFill(w, 0, 0, c); }},
      {"t_PutImage", [&](uint8_t w) { t_PutImage(w, 0, 0, one); }},
      {"t_PutImagePart", [&](uint8_t w) { t_PutImagePart(w, 0, 0, one, 0, 0, 1, 1); }},
      {"t_GetImage", [&](uint8_t w) { EXPECT_TRUE(t_GetImage(w, 0, 0, 5, 5).Pixels.empty()); }},
      {"t_OpenGraphicBlock", [&](uint8_t w) { EXPECT_EQ(t_OpenGraphicBlock(w).Pixels, nullptr); }},
  };
  for (const Op& op : ops) {
    const test::OutputCapture out;
    op.call(8);
    op.call(255);
    op.call(3);
    const std::string name = op.name;
    EXPECT_EQ(lines(out), (std::vector<std::string>{name + ": Window is not a graphic window.",
                                                    name + ": Window is not a graphic window.",
                                                    name + ": Window #3 not initialized."}));
  }
  // Window 0 was not touched by any of the refused calls.
  EXPECT_EQ(t_GetImage(0, 0, 0, 32, 32).Pixels, std::vector<uint32_t>(32 * 32, 0xFF000000u));
}

// Direct access: bytes written through the block are the picture's; the lock is held while it is
// open, so another thread's operation waits for the close; a close on another thread is refused.
TEST(Pixels, DirectAccessHoldsTheWindowUntilClosed) {
  for (int64_t depth : kDepths) {
    initWindow(0, depth, 64, 32, false);
    t_GraphicBlock block = t_OpenGraphicBlock(0);
    ASSERT_NE(block.Pixels, nullptr);
    EXPECT_EQ(block.BitDepth, depth);
    EXPECT_EQ(block.Width, 64);
    EXPECT_EQ(block.Height, 32);
    EXPECT_EQ(block.BytesPerRow, 64 * depth / 8);
    EXPECT_EQ(block.Pixels, t_Memory.data() + record(0).MemoryStart);
    // Pixel (9, 3) white by the layout the header documents.
    uint8_t* row = block.Pixels + 3 * block.BytesPerRow;
    switch (depth) {
      case 1: row[1] |= 0x40; break;
      case 4: row[4] |= 0x0F; break;
      case 8: row[9] = 255; break;
      case 16: row[19] = 255; break;
      case 24: row[27] = row[28] = row[29] = 255; break;
      default: row[37] = row[38] = row[39] = 255; break;
    }
    std::atomic<bool> read{false};
    t_RGBColor seen;
    std::thread other([&] {
      seen = t_GetPixel(0, 9, 3);
      read = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(read.load()) << "the block is open";
    t_CloseGraphicBlock(block);
    other.join();
    EXPECT_EQ(block.Pixels, nullptr);
    EXPECT_EQ(seen, t_PaletteColor(15)) << depth;
    EXPECT_EQ(t_GetPixel(0, 8, 3), t_PaletteColor(0)) << depth;
    EXPECT_EQ(t_GetPixel(0, 10, 3), t_PaletteColor(0)) << depth;
  }
  // Nested blocks close one by one; a close on a thread that opened none is refused.
  t_GraphicBlock a = t_OpenGraphicBlock(0), b = t_OpenGraphicBlock(0);
  {
    const test::OutputCapture out;
    std::thread([copy = a]() mutable { t_CloseGraphicBlock(copy); }).join();
    EXPECT_EQ(lines(out), std::vector<std::string>{"t_CloseGraphicBlock: Block is not open on this thread."});
  }
  t_CloseGraphicBlock(b);
  EXPECT_TRUE(t_RuntimeHeldByMe());
  t_CloseGraphicBlock(a);
  t_CloseGraphicBlock(a);  // closed already: nothing
  EXPECT_FALSE(t_RuntimeHeldByMe());
  {
    t_GraphicAccess access(0);
    EXPECT_NE(access.Block().Pixels, nullptr);
    EXPECT_TRUE(t_RuntimeHeldByMe());
  }
  EXPECT_FALSE(t_RuntimeHeldByMe());
}
