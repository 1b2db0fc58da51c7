// Makes the bundle's two 16 x 32 grey bitmap fonts (format 102) from DejaVu Sans Mono.
// Usage: kolvane_resgen <resources folder> [regular.ttf bold.ttf]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
// Draws 256 grey cells for a typeface and writes them as one compressed font file; main does this
// for a regular and a bold face. Each code takes one path: quarter blocks and symbols are painted
// on a Canvas by arithmetic, text characters are rendered by FreeType, and the remaining codes
// stay blank. fitFace must run before textGlyph, because it leaves the face set to the chosen size
// and supplies the baseline shared by the text cells. The cells are joined in code order, turned
// into LZW codes by lzwEncode and packed into bytes by packCodes behind a 16-byte header.
constexpr int W = 16;
constexpr int H = 32;
constexpr int kCodes = 256;

using Cell = std::vector<uint8_t>;  // W x H grey levels, row after row from the top

// One cell being drawn, blank at first. Coordinates outside the cell are dropped, so the drawing
// routines need no bounds checks of their own.
struct Canvas {
  Cell pixels = Cell(W * H, 0);
  void fill(int x0, int y0, int x1, int y1) {  // inclusive, clipped
    for (int y = std::max(0, y0); y <= std::min(H - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(W - 1, x1); ++x) pixels[y * W + x] = 255;
  }
  // Takes a coverage from 0 to 1 and keeps the brighter of the old and new grey, so overlapping
  // shapes never darken each other. A level of 0.5 becomes 128.
  void ink(int x, int y, double level) {
    if (x < 0 || x >= W || y < 0 || y >= H) return;
    const int v = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
    pixels[y * W + x] = static_cast<uint8_t>(std::max<int>(pixels[y * W + x], v));
  }
};

// Box-drawing geometry: a thin line is 2 px wide through the cell's centre; doubles sit 3 px off.
constexpr int kCx = W / 2 - 1;  // left column of a vertical line
constexpr int kCy = H / 2 - 1;  // top row of a horizontal line
// With kCx 7 and kCy 15, single lines cover columns 7 and 8 or rows 15 and 16. Double strokes
// start 3 px either side: columns 4 and 10, rows 12 and 18, each 2 px thick.
constexpr int kGap = 3;

// Bits for the directions in which a line leaves the cell's centre; they are combined with |, so
// kRight | kDown is a top-left corner.
enum Arm { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };

// Each arm runs from the cell's edge through the whole 2 x 2 centre square, so any combination
// meets without a notch and lines up with the neighbouring cell.
void singleArms(Canvas& c, int arms) {
  if (arms & kLeft) c.fill(0, kCy, kCx + 1, kCy + 1);
  if (arms & kRight) c.fill(kCx, kCy, W - 1, kCy + 1);
  if (arms & kUp) c.fill(kCx, 0, kCx + 1, kCy + 1);
  if (arms & kDown) c.fill(kCx, kCy, kCx + 1, H - 1);
}

// Double lines: two parallel strokes per arm, joined where arms meet.
void doubleArms(Canvas& c, int arms) {
  const int xa = kCx - kGap, xb = kCx + kGap;  // the two vertical strokes (left column of each)
  const int ya = kCy - kGap, yb = kCy + kGap;  // the two horizontal strokes (top row of each)
  // These tell whether a crossing arm exists at all; only then can a stroke have to run on to the
  // far side to close an outer corner.
  const bool h = arms & (kLeft | kRight), v = arms & (kUp | kDown);
  if (arms & kLeft) {
    c.fill(0, ya, (v && !(arms & kUp)) ? xb + 1 : xa + 1, ya + 1);
    c.fill(0, yb, (v && !(arms & kDown)) ? xb + 1 : xa + 1, yb + 1);
  }
  // Worked example for kRight | kDown: there is no up arm, so the upper stroke starts at column 4
  // and forms the outer corner with the left vertical stroke. The down arm exists, so the lower
  // stroke starts at column 10 and forms the inner corner at row 18.
  if (arms & kRight) {
    c.fill((v && !(arms & kUp)) ? xa : xb, ya, W - 1, ya + 1);
    c.fill((v && !(arms & kDown)) ? xa : xb, yb, W - 1, yb + 1);
  }
  if (arms & kUp) {
    c.fill(xa, 0, xa + 1, (h && !(arms & kLeft)) ? yb + 1 : ya + 1);
    c.fill(xb, 0, xb + 1, (h && !(arms & kRight)) ? yb + 1 : ya + 1);
  }
  // The same rule turned by 90 degrees: a missing left or right arm makes the stroke on that side
  // start at row 12 instead of 18, so it meets the outer horizontal stroke.
  if (arms & kDown) {
    c.fill(xa, (h && !(arms & kLeft)) ? ya : yb, xa + 1, H - 1);
    c.fill(xb, (h && !(arms & kRight)) ? ya : yb, xb + 1, H - 1);
  }
}

// Draws a filled disc, or with `outline` a ring 2 px thick inside radius `r`. The centre is in
// pixel edges, so (8, 16) is the exact middle of the cell, between columns 7 and 8.
void disc(Canvas& c, double cx, double cy, double r, bool outline) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // 4 x 4 supersampling for smooth edges
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions; the number of
          // hits out of 16 becomes its grey level.
          const double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
          const double d = std::sqrt(px * px + py * py);
          if (outline ? (d <= r && d >= r - 2.0) : d <= r) ++hits;
        }
      c.ink(x, y, hits / 16.0);
    }
}

void triangle(Canvas& c, bool pointsLeft) {
  // A filled triangle 12 px wide and 16 px high, centred in the cell.
  const double x0 = 2, x1 = 14, yTop = 8, yBottom = 24, yMid = 16;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
          if (py < yTop || py > yBottom || px < x0 || px > x1) continue;
          // `t` grows from 0 at the tip to 1 at the upright side, and the allowed distance from
          // the middle row grows with it. At px = 8, t is 0.5, so samples from 12 to 20 down the
          // cell are inside.
          const double t = pointsLeft ? (px - x0) / (x1 - x0) : (x1 - px) / (x1 - x0);
          if (std::fabs(py - yMid) <= t * (yBottom - yMid)) ++hits;
        }
      c.ink(x, y, hits / 16.0);
    }
}

// The glyphs 127 to 159, each resembling the character the plain screen text gives for it.
Cell symbolGlyph(int code) {
  Canvas c;
  switch (code) {
    case 127:  // '#': a checkerboard shade
      // The squares are 2 px wide and the cell's sides are multiples of 4, so the pattern
      // continues unbroken across neighbouring cells.
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (((x / 2) + (y / 2)) % 2 == 0) c.ink(x, y, 1.0);
      break;
    case 129:  // '#': a grid
      for (int i = 1; i < W; i += 5) c.fill(i, 0, i, H - 1);
      for (int i = 2; i < H; i += 5) c.fill(0, i, W - 1, i);
      break;
    case 128: disc(c, W / 2.0, H / 2.0, 5.0, false); break;  // '*': a bullet
    case 130: triangle(c, true); break;                      // '<'
    case 132: triangle(c, false); break;                     // '>'
    case 133: disc(c, W / 2.0, H / 2.0, 7.0, true); break;   // 'O': a ring
    case 131: doubleArms(c, kLeft | kRight); break;          // '=': double rule
    case 159:
      c.fill(2, 11, 13, 12);
      c.fill(2, 19, 13, 20);
      break;                                                       // '=': equals sign
    case 134: singleArms(c, kRight | kDown); break;                // top-left corner
    case 135: singleArms(c, kLeft | kDown); break;                 // top-right corner
    case 136: singleArms(c, kRight | kUp); break;                  // bottom-left corner
    case 137: singleArms(c, kLeft | kUp); break;                   // bottom-right corner
    case 138: singleArms(c, kUp | kDown); break;                   // '|'
    case 139: doubleArms(c, kUp | kDown); break;                   // '|' double
    case 157: c.fill(kCx - 1, 0, kCx + 2, H - 1); break;           // '|' heavy
    case 140: singleArms(c, kLeft | kRight); break;                // '-'
    case 141: c.fill(0, kCy - 1, W - 1, kCy + 2); break;           // '-' heavy
    case 154: c.fill(0, 0, W - 1, 1); break;                       // '-' along the top
    case 155: c.fill(0, H - 2, W - 1, H - 1); break;               // '-' along the bottom
    case 142: singleArms(c, kUp | kDown | kRight); break;          // left tee
    case 143: singleArms(c, kUp | kDown | kLeft); break;           // right tee
    case 144: singleArms(c, kLeft | kRight | kDown); break;        // top tee
    case 145: singleArms(c, kLeft | kRight | kUp); break;          // bottom tee
    case 146: singleArms(c, kLeft | kRight | kUp | kDown); break;  // cross
    case 147: doubleArms(c, kRight | kDown); break;                // double corners
    case 148: doubleArms(c, kLeft | kDown); break;
    case 149: doubleArms(c, kRight | kUp); break;
    case 150: doubleArms(c, kLeft | kUp); break;
    case 151: doubleArms(c, kUp | kDown | kRight); break;  // double tees
    case 152: doubleArms(c, kUp | kDown | kLeft); break;
    case 153: doubleArms(c, kLeft | kRight | kUp | kDown); break;  // double cross
    case 158:
      c.fill(3, kCy, 12, kCy + 1);
      c.fill(kCx, 11, kCx + 1, 20);
      break;                                          // small plus
    case 156: c.fill(0, kCy, W - 1, kCy + 1); break;  // the rule under a header, edge to edge
    default: break;
  }
  return c.pixels;
}

// Codes 0 to 14: exact quarter blocks, the set quarters of mask 15 XOR code in full ink.
Cell quarterGlyph(int code) {
  Canvas c;
  // Bits 8, 4, 2 and 1 stand for top left, top right, bottom left and bottom right. Code 0 gives
  // mask 15, a full block; code 5 gives 10, the left half; code 14 gives 1, the bottom right
  // quarter alone.
  const int m = 15 ^ code;
  if (m & 8) c.fill(0, 0, W / 2 - 1, H / 2 - 1);
  if (m & 4) c.fill(W / 2, 0, W - 1, H / 2 - 1);
  if (m & 2) c.fill(0, H / 2, W / 2 - 1, H - 1);
  if (m & 1) c.fill(W / 2, H / 2, W - 1, H - 1);
  return c.pixels;
}

// Picks the codes drawn from the typeface. The blanks 32 and 160 are left out, as are 127 to 159,
// which symbolGlyph draws.
bool isTextCode(int code) { return (code >= 33 && code <= 126) || (code >= 161 && code <= 255); }

// A copy of a rendered glyph. `left` is the offset from the pen position to the first column,
// `top` the height of the first row above the baseline; `bits` holds `width` x `rows` greys
// without padding.
struct Rendered {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> bits;
};

bool renderChar(FT_Face face, int code, Rendered& out) {
  // Codes up to 255 equal their Unicode values, so they need no translation. Index 0 means that
  // the typeface lacks the character.
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.width = static_cast<int>(bm.width);
  out.rows = static_cast<int>(bm.rows);
  // The greys are copied because the face has a single glyph slot, which the next load overwrites.
  // FreeType's rows may be padded, so the source steps by `pitch` and the copy by `width`.
  out.bits.assign(static_cast<std::size_t>(out.width * out.rows), 0);
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < out.width; ++x) out.bits[y * out.width + x] = bm.buffer[y * bm.pitch + x];
  return true;
}

// The largest size at which every text glyph fits the cell; the baseline that centres them.
bool fitFace(FT_Face face, int& baseline) {
  // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel. The search goes down from 28
  // to 16 in steps of 1/8, so the first size that fits is the largest.
  for (int size64 = 28 * 64; size64 >= 16 * 64; size64 -= 8) {
    if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0) return false;
    // Scales the widest advance from font units to pixels, which rejects a size before any glyph
    // is rendered. An advance of 0.6 em, for example, first passes at 26.625, giving 15.975 px.
    const double advance = face->max_advance_width * (size64 / 64.0) / face->units_per_EM;
    if (advance > W) continue;
    int maxTop = -1000, minBottom = 1000;
    bool fits = true;
    for (int code = 0; code < kCodes && fits; ++code) {
      if (!isTextCode(code)) continue;
      Rendered r;
      if (!renderChar(face, code, r)) continue;
      if (r.width > W) fits = false;
      // A glyph without ink must not affect the vertical extent.
      if (r.rows == 0) continue;
      maxTop = std::max(maxTop, r.top);
      minBottom = std::min(minBottom, r.top - r.rows);
    }
    if (!fits || maxTop - minBottom > H) continue;
    // With maxTop 22 and minBottom -6 the ink is 28 rows high and the baseline becomes 24: the
    // tallest glyph starts at row 2 and the lowest ends at row 29, leaving two blank rows at each
    // end.
    baseline = maxTop + (H - (maxTop - minBottom)) / 2;  // row below the baseline, from the top
    return true;
  }
  return false;
}

Cell textGlyph(FT_Face face, int code, int baseline) {
  Canvas c;
  Rendered r;
  if (!renderChar(face, code, r)) return c.pixels;
  // The advance is in 64ths of a pixel and belongs to the glyph loaded last, so it has to be read
  // after renderChar.
  const int advance = static_cast<int>(face->glyph->advance.x >> 6);
  int x0 = (W - advance) / 2 + r.left;
  // Centring uses the advance, not the ink, so a glyph's own side spacing is kept. The clamp then
  // shifts ink that would overhang the cell back inside instead of letting it be cut off.
  x0 = std::clamp(x0, 0, std::max(0, W - r.width));
  const int y0 = baseline - r.top;
  for (int y = 0; y < r.rows; ++y)
    for (int x = 0; x < r.width; ++x) c.ink(x0 + x, y0 + y, r.bits[y * r.width + x] / 255.0);
  return c.pixels;
}

// LZW as the loader decodes it: no clear code, an unbounded dictionary of (prefix, byte) pairs.
std::vector<uint32_t> lzwEncode(const std::vector<uint8_t>& data) {
  std::vector<uint32_t> codes;
  if (data.empty()) return codes;
  // Maps a known sequence's code plus one more byte to the longer sequence's code. Codes 0 to 255
  // are the single bytes, and new entries count up from 256 in the order they are made, which a
  // decoder must repeat exactly.
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> dictionary;
  uint32_t next = 256;
  uint32_t current = data[0];
  for (std::size_t i = 1; i < data.size(); ++i) {
    const auto key = std::make_pair(current, data[i]);
    const auto found = dictionary.find(key);
    if (found != dictionary.end()) {
      current = found->second;
      continue;
    }
    // The longest known sequence ends here: its code goes out, the sequence plus this byte becomes
    // an entry, and matching restarts at this byte. Four bytes of 65 give 65, 256, 65.
    codes.push_back(current);
    dictionary.emplace(key, next++);
    current = data[i];
  }
  // The last match is still pending when the data ends.
  codes.push_back(current);
  return codes;
}

// Writes every code with the same `width`, highest bit first, regardless of byte borders. At width
// 9, the codes 65 and 256 become the bytes 0x20, 0xC0, 0x00.
std::vector<uint8_t> packCodes(const std::vector<uint32_t>& codes, unsigned width) {
  std::vector<uint8_t> out;
  uint64_t acc = 0;
  unsigned bits = 0;
  for (const uint32_t code : codes) {
    acc = (acc << width) | code;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
      bits -= 8;
    }
    // Keeps just the bits not yet written, at most seven, for the next code.
    acc &= (uint64_t{1} << bits) - 1;
  }
  // Fills the last byte with zero bits on the right.
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  return out;
}

bool writeFont(const std::string& ttf, const std::string& outPath) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face;
  if (FT_New_Face(library, ttf.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "cannot open %s\n", ttf.c_str());
    return false;
  }
  int baseline = 0;
  if (!fitFace(face, baseline)) {
    std::fprintf(stderr, "no size of %s fits a %dx%d cell\n", ttf.c_str(), W, H);
    return false;
  }
  std::vector<uint8_t> glyphs;
  glyphs.reserve(kCodes * W * H);
  for (int code = 0; code < kCodes; ++code) {
    Cell cell;
    if (code <= 14) {
      cell = quarterGlyph(code);
    } else if (code >= 127 && code <= 159) {
      cell = symbolGlyph(code);
    } else if (isTextCode(code)) {
      // A missing character stops the whole font with a message; textGlyph alone would leave a
      // blank cell unnoticed.
      if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) {
        std::fprintf(stderr, "%s has no glyph for U+%04X\n", ttf.c_str(), code);
        return false;
      }
      cell = textGlyph(face, code, baseline);
    } else {
      cell = Cell(W * H, 0);  // blanks: 15 to 32 and the no-break space
    }
    glyphs.insert(glyphs.end(), cell.begin(), cell.end());
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const std::vector<uint32_t> codes = lzwEncode(glyphs);
  const uint32_t highest = *std::max_element(codes.begin(), codes.end());
  // One width serves all codes, at least 9 bits, and grows until the highest code fits: a highest
  // code of 3000 needs 12 bits.
  unsigned width = 9;
  while ((uint64_t{1} << width) <= highest) ++width;

  std::vector<uint8_t> file = {16, 'z', 'e', 'b', 'f', 102};
  const uint32_t size = static_cast<uint32_t>(glyphs.size());
  // The size is that of the unpacked cells, high byte first: 256 x 512 = 131,072 is written as 0,
  // 2, 0, 0.
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(size >> shift));
  // First and last code, cell width and height, and two zero bytes complete the 16 header bytes
  // announced by the first byte. Each value must fit in one byte.
  file.insert(file.end(), {0, 255, W, H, 0, 0});
  // The code width stands between header and packed codes, since unpacking depends on it.
  file.push_back(static_cast<uint8_t>(width));
  const std::vector<uint8_t> packed = packCodes(codes, width);
  file.insert(file.end(), packed.begin(), packed.end());

  std::ofstream out(outPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
    return false;
  }
  std::printf("%s: %zu bytes, %zu codes of %u bits, baseline %d\n", outPath.c_str(), file.size(), codes.size(), width,
              baseline);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // Either both typeface files are given or neither; a single one is refused with exit status 2.
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s <resources folder> [regular.ttf bold.ttf]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  const std::string regular = argc == 4 ? argv[2] : dejavu + "DejaVuSansMono.ttf";
  const std::string bold = argc == 4 ? argv[3] : dejavu + "DejaVuSansMono-Bold.ttf";
  // The bold font is attempted only after the regular one succeeds; either failure gives exit
  // status 1.
  const bool ok =
      writeFont(regular, folder + "/MenloRegular 16x32.font") && writeFont(bold, folder + "/MenloBold 16x32.font");
  return ok ? 0 : 1;
}
