// The .font loader on the bundle's real fonts and on small hand-made files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>

#include "platform/bundle.h"
#include "support.h"
#include "text/font.h"

namespace {
namespace fs = std::filesystem;
// Loads font data from files and from memory and checks the resulting record, its pixel data and
// the diagnostic lines. An encoder and a bit packer build compressed streams, which are put behind
// a hand-made header, written into a temporary bundle and read back through the loader. The
// fixture redirects the process-wide bundle path for the length of a test and then restores it,
// because the tests on real fonts read from the shared test bundle. Further tests hand bytes or
// codes directly to the decoding steps.
constexpr int W = 16;
// A real font holds 256 glyphs of 16 x 32 one-byte pixels, 131072 bytes in all; fixture files
// state their own cell size in the header.
constexpr int H = 32;

// The encoder the font generator uses, so that fixtures can hold real streams.
std::vector<uint32_t> encode(const Bytes& data) {
  std::vector<uint32_t> codes;
  if (data.empty()) return codes;
  // The key is the code of a known string and the byte that follows it; the value is the code of
  // the longer string. For 65 65 65 the pair (65, 65) becomes 256, and the result is 65, 256.
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> dictionary;
  // Codes 0 to 255 stand for the single bytes, so the first new one is 256. Reading data[0] relies
  // on the return for empty input above.
  uint32_t next = 256, current = data[0];
  for (std::size_t i = 1; i < data.size(); ++i) {
    auto found = dictionary.find({current, data[i]});
    if (found != dictionary.end()) {
      // While the longer string is known nothing is emitted; the match just grows by one byte.
      current = found->second;
      continue;
    }
    codes.push_back(current);
    // The numbering has no limit and no reset, so whoever packs the codes must choose a width that
    // holds the largest of them.
    dictionary[{current, data[i]}] = next++;
    current = data[i];
  }
  // The string matched last has not been emitted yet when the loop ends.
  codes.push_back(current);
  return codes;
}

// Joins the codes without gaps, highest bit first. With width 9 the codes 65 and 256 are 001000001
// 100000000, which gives the bytes 0x20 0xC0 0x00. A code must fit into the width, or its upper
// bits would be mixed into the code before it.
Bytes pack(const std::vector<uint32_t>& codes, unsigned width) {
  Bytes out;
  uint64_t acc = 0;
  unsigned bits = 0;
  for (uint32_t code : codes) {
    acc = (acc << width) | code;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
      bits -= 8;
    }
    // At most 7 bits wait here for the next code; clearing the written ones keeps the accumulator
    // small.
    acc &= (uint64_t{1} << bits) - 1;
  }
  // The last, partly filled byte is padded with zero bits on the right.
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  return out;
}

// Sixteen bytes: the header size, four identifier bytes, the format, the size 0x00010203 with its
// highest byte first, start, end, width, height and the reserved value 0xABCD. The size does not
// match the data that follows; the tests use it to see that the field is passed on as read.
Bytes header(uint8_t format, uint8_t width, uint8_t height, uint8_t end = 255) {
  return Bytes{16, 'z', 'e', 'b', 'f', format, 0x00, 0x01, 0x02, 0x03, 0, end, width, height, 0xAB, 0xCD};
}

// The first byte after the header gives the code width, and the packed codes follow it.
Bytes compressedFile(uint8_t format, uint8_t width, uint8_t height, const std::vector<uint32_t>& codes,
                     unsigned codeWidth) {
  Bytes file = header(format, width, height);
  file.push_back(static_cast<uint8_t>(codeWidth));
  const Bytes packed = pack(codes, codeWidth);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// A refused font keeps just its header size and identifier; the other fields must be zero and the
// data empty.
void expectFailureRecord(const t_Font& f, int64_t headerSize, const Bytes& identifier) {
  EXPECT_EQ(f.HeaderSize, headerSize);
  EXPECT_EQ(f.Identifier, identifier);
  EXPECT_EQ(f.Format, 0);
  EXPECT_EQ(f.Size, 0);
  EXPECT_EQ(f.Start, 0);
  EXPECT_EQ(f.End, 0);
  EXPECT_EQ(f.Width, 0);
  EXPECT_EQ(f.Height, 0);
  EXPECT_EQ(f.Reserved, 0);
  EXPECT_TRUE(f.Data.empty());
}

const Bytes kZebf{'z', 'e', 'b', 'f'};

// A bundle of its own whose resource folder holds the fixtures.
class FontFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folder.
    bundle_ = fs::temp_directory_path() / ("kolvane-font-test-" + std::to_string(::getpid()));
    fs::create_directories(bundle_ / "Contents" / "Resources");
    platform::setBundlePath(bundle_.string());
  }
  void TearDown() override {
    // The path goes back before the folder is deleted, so that later tests do not look for fonts
    // in a removed bundle.
    platform::setBundlePath(KOLVANE_TEST_BUNDLE);
    fs::remove_all(bundle_);
  }
  void write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(bundle_ / "Contents" / "Resources" / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Each call overwrites the same file, and write closes its stream on return, so the loader sees
  // the complete new content.
  t_Font load(const Bytes& bytes) {
    write("fixture.font", bytes);
    return t_LoadFontResource("fixture.font");
  }
  fs::path bundle_;
};

TEST(RealFonts, BothLoadAsFullGreyFonts) {
  for (const char* name : {"MenloBold 16x32.font", "MenloRegular 16x32.font"}) {
    test::OutputCapture out;
    const t_Font f = t_LoadFontResource(name);
    EXPECT_TRUE(out.lines().empty()) << name;
    EXPECT_EQ(f.HeaderSize, 16) << name;
    EXPECT_EQ(f.Identifier, kZebf);
    EXPECT_EQ(f.Format, 2) << name;
    EXPECT_EQ(f.Start, 0);
    EXPECT_EQ(f.End, 255);
    EXPECT_EQ(f.Width, W);
    EXPECT_EQ(f.Height, H);
    EXPECT_EQ(f.Data.size(), 256u * W * H) << name;
  }
}

// Glyphs follow one another, each stored row by row: code 65 at x 3, y 2 is byte (65 x 32 + 2) x
// 16 + 3 = 33315. The index is not checked here; the callers assert the data size first.
uint8_t pixel(const t_Font& f, int code, int x, int y) { return f.Data[(code * H + y) * W + x]; }

TEST(RealFonts, QuarterBlocksAreExact) {
  for (const char* name : {"MenloBold 16x32.font", "MenloRegular 16x32.font"}) {
    const t_Font f = t_LoadFontResource(name);
    ASSERT_EQ(f.Data.size(), 256u * W * H);
    for (int code = 0; code <= 14; ++code) {
      // A clear bit in the code means a filled quarter. Code 0 gives 15, all four quarters, and
      // code 14 gives 1, the lower right one alone.
      const int m = 15 ^ code;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // Quarters count 0 and 1 in the upper half, 2 and 3 in the lower, left before right; 8
          // >> q then selects bit 3 for the upper left down to bit 0 for the lower right.
          const int q = (x >= W / 2 ? 1 : 0) + (y >= H / 2 ? 2 : 0);
          const bool set = m & (8 >> q);
          ASSERT_EQ(pixel(f, code, x, y), set ? 255 : 0) << name << " code " << code << " at " << x << "," << y;
        }
    }
  }
}

TEST(RealFonts, BlankRuleAndLettersHaveTheirShapes) {
  for (const char* name : {"MenloBold 16x32.font", "MenloRegular 16x32.font"}) {
    const t_Font f = t_LoadFontResource(name);
    ASSERT_EQ(f.Data.size(), 256u * W * H);
    auto ink = [&](int code) {
      int sum = 0;
      for (int i = 0; i < W * H; ++i) sum += f.Data[code * W * H + i];
      return sum;
    };
    EXPECT_EQ(ink(32), 0);
    // The header rule runs from edge to edge, so that a line of them joins up.
    bool fullRow = false;
    // It is enough that one row, at whatever height, is fully set across the cell.
    for (int y = 0; y < H; ++y) {
      bool all = true;
      for (int x = 0; x < W; ++x) all = all && pixel(f, 156, x, y) == 255;
      fullRow = fullRow || all;
    }
    EXPECT_TRUE(fullRow) << name;
    for (int code = 33; code <= 126; ++code) EXPECT_GT(ink(code), 0) << name << " code " << code;
    for (int code = 127; code <= 159; ++code) EXPECT_GT(ink(code), 0) << name << " code " << code;
    // Code 160 lies between the two ranges and is left unchecked.
    for (int code = 161; code <= 255; ++code) EXPECT_GT(ink(code), 0) << name << " code " << code;
    // Vertical bars touch top and bottom, horizontal bars both sides.
    for (int code : {138, 139, 157}) {
      int top = 0, bottom = 0;
      for (int x = 0; x < W; ++x) top += pixel(f, code, x, 0), bottom += pixel(f, code, x, H - 1);
      EXPECT_GT(top, 0) << code;
      EXPECT_GT(bottom, 0) << code;
    }
    for (int code : {140, 141, 154, 155, 156}) {
      int l = 0, r = 0;
      for (int y = 0; y < H; ++y) l += pixel(f, code, 0, y), r += pixel(f, code, W - 1, y);
      EXPECT_GT(l, 0) << code;
      EXPECT_GT(r, 0) << code;
    }
    EXPECT_NE(ink('A'), ink('B'));
    // Different shapes can have the same sum of ink, so these two glyphs are compared byte by
    // byte.
    EXPECT_NE(std::vector<uint8_t>(f.Data.begin() + 'a' * W * H, f.Data.begin() + ('a' + 1) * W * H),
              std::vector<uint8_t>(f.Data.begin() + 0xE4 * W * H, f.Data.begin() + (0xE4 + 1) * W * H));
  }
}

TEST(RealFonts, BoldHasMoreInkThanRegular) {
  const t_Font bold = t_LoadFontResource("MenloBold 16x32.font");
  const t_Font regular = t_LoadFontResource("MenloRegular 16x32.font");
  long b = 0, r = 0;
  // The range runs over the codes from 'A' to 'z' and so includes the six signs between 'Z' and
  // 'a'. The sum is taken over the whole range, so a single glyph may break the rule.
  for (int i = 'A' * W * H; i < ('z' + 1) * W * H; ++i) b += bold.Data[i], r += regular.Data[i];
  EXPECT_GT(b, r);
}

TEST_F(FontFiles, MissingFileWritesBothLinesAndGivesTheFailureRecord) {
  test::OutputCapture out;
  const t_Font f = t_LoadFontResource("Fehlt 16x32.font");
  const auto lines = out.lines();
  // Two lines belong to every missing file and the third is written once per process, so no
  // earlier test in the same process may have asked the loader for a missing file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("getbinaryfromfile: Error #", 0), 0u) << lines[0];
  EXPECT_GT(lines[0].size(), std::string("getbinaryfromfile: Error #").size());
  EXPECT_EQ(lines[1], "t_LoadFontResource: Could not load file \u201EFehlt 16x32.font\u201C");
  // The first missing file of the process also says where it was looked for.
  EXPECT_EQ(lines[2],
            "t_LoadFontResource: Ressourcen gesucht in: \u201E" + (bundle_ / "Contents/Resources").string() +
                "\u201C (eigenes B\u00FCndel: gew\u00E4hlt); KOLVANE_RESOURCES gilt nur f\u00FCr Programme ohne "
                "eigenes B\u00FCndel.");
  expectFailureRecord(f, 16, kZebf);
  // Later ones only name themselves; a file in a folder that is not there is missing as well.
  out.clear();
  t_LoadFontResource("Ordner/Fehlt 16x32.font");
  // A plain file takes the place of a folder in the next path, so opening it fails for another
  // reason.
  write("Datei", {1});
  t_LoadFontResource("Datei/Fehlt 16x32.font");
  // Two loads with two lines each; the hint about the search path is not repeated.
  EXPECT_EQ(out.lines().size(), 4u) << out.text();
}

// Files the loader refuses: its one line, and the failure record keeping the header size and
// the identifier bytes found (missing bytes read as zero).
TEST_F(FontFiles, RefusedFilesGiveOneLineAndTheFailureRecord) {
  Bytes beyond = header(2, 1, 1);
  // The header claims 40 bytes, but the file has 16.
  beyond[0] = 40;
  Bytes wrongType = header(2, 1, 1);
  wrongType[1] = 'Z';
  wrongType[4] = '!';
  const struct {
    const char* what;
    Bytes file;
    std::string line;
    // This is the file's first byte, reported even when the file is refused; the empty file has
    // none and gets 16.
    int64_t headerSize;
    Bytes identifier;
  } cases[] = {
      {"empty", {}, "t_LoadFontResource: Could not load file \u201Efixture.font\u201C", 16, kZebf},
      {"header size beyond the file", beyond, "t_LoadFontResource: Invalid header size", 40, kZebf},
      {"wrong identifier", wrongType, "t_LoadFontResource: Invalid file type", 16, {'Z', 'e', 'b', '!'}},
      {"three bytes", {3, 'z', 'e'}, "t_LoadFontResource: Invalid file type", 3, {'z', 'e', 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::OutputCapture out;
    const t_Font f = load(c.file);
    EXPECT_EQ(out.lines(), std::vector<std::string>{c.line});
    expectFailureRecord(f, c.headerSize, c.identifier);
  }
}

TEST_F(FontFiles, ShortFilesReadMissingFieldsAsZero) {
  const struct {
    Bytes file;
    // A field counts only when it lies inside the header size. In the second row the header ends
    // after the format, so the 9 is data and not the start of the size. In the fifth row only one
    // of the two reserved bytes is inside, and the field reads 0.
    int64_t format, size, end, width, height, reserved;
    Bytes data;
  } cases[] = {
      {{5, 'z', 'e', 'b', 'f'}, 0, 0, 0, 0, 0, 0, {}},
      {{6, 'z', 'e', 'b', 'f', 2, 9}, 2, 0, 0, 0, 0, 0, {9}},
      {{12, 'z', 'e', 'b', 'f', 7, 0, 0, 1, 0, 0, 200}, 7, 256, 200, 0, 0, 0, {}},
      {{14, 'z', 'e', 'b', 'f', 2, 0, 0, 0, 5, 0, 1, 4, 8, 0xFF}, 2, 5, 1, 4, 8, 0, {0xFF}},
      {{15, 'z', 'e', 'b', 'f', 2, 0, 0, 0, 5, 0, 1, 4, 8, 0x12}, 2, 5, 1, 4, 8, 0, {}},
      {{16, 'z', 'e', 'b', 'f', 2, 0xFF, 0xFF, 0xFF, 0xFF, 3, 4, 1, 1, 0x12, 0x34, 7},
       2,
       0xFFFFFFFF,
       4,
       1,
       1,
       0x1234,
       {7}},
  };
  for (const auto& c : cases) {
    test::OutputCapture out;
    const t_Font f = load(c.file);
    EXPECT_TRUE(out.lines().empty());
    EXPECT_EQ(f.HeaderSize, c.file[0]);
    EXPECT_EQ(f.Identifier, kZebf);
    EXPECT_EQ(f.Format, c.format);
    // The size is unsigned in the file: 0xFFFFFFFF must arrive as 4294967295, not as -1.
    EXPECT_EQ(f.Size, c.size);
    EXPECT_EQ(f.End, c.end);
    EXPECT_EQ(f.Width, c.width);
    EXPECT_EQ(f.Height, c.height);
    EXPECT_EQ(f.Reserved, c.reserved);
    EXPECT_EQ(f.Data, c.data) << "file of " << c.file.size() << " bytes";
  }
}

TEST_F(FontFiles, UncompressedAndUnknownFormatsAreStoredAsRead) {
  // 101 lies between the compressed formats 100 and 102, yet it is kept with its data unchanged.
  for (uint8_t format : {2, 0, 7, 101}) {
    Bytes file = header(format, 2, 1);
    file.insert(file.end(), {1, 2, 3});
    const t_Font f = load(file);
    EXPECT_EQ(f.Format, format);
    EXPECT_EQ(f.Size, 0x00010203);
    EXPECT_EQ(f.Reserved, 0xABCD);
    EXPECT_EQ(f.Width, 2);
    EXPECT_EQ(f.Height, 1);
    EXPECT_EQ(f.Data, (Bytes{1, 2, 3}));
  }
}

TEST_F(FontFiles, CompressedWithoutDataOrWithOnlyTheWidthByte) {
  // Decompression lowers the format by 100, even when there is nothing to unpack.
  for (auto [format, after] : {std::pair{102, 2}, std::pair{100, 0}}) {
    test::OutputCapture out;
    const t_Font empty = load(header(static_cast<uint8_t>(format), 16, 32));
    EXPECT_EQ(empty.Format, after);
    EXPECT_TRUE(empty.Data.empty());
    Bytes file = header(static_cast<uint8_t>(format), 16, 32);
    file.push_back(9);
    const t_Font widthOnly = load(file);
    EXPECT_EQ(widthOnly.Format, after);
    EXPECT_TRUE(widthOnly.Data.empty());
    EXPECT_EQ(widthOnly.Size, 0x00010203);
    EXPECT_TRUE(out.lines().empty());
  }
}

TEST_F(FontFiles, CodeEqualToTheOneBeingDefined) {
  Bytes file = header(102, 16, 32);
  // Width 9, then the codes 65 and 256. The decoder meets 256 while it is still defining it, so it
  // stands for the previous string plus that string's own first byte, 65 65.
  file.insert(file.end(), {9, 0x20, 0xC0, 0x00});
  const t_Font f = load(file);
  EXPECT_EQ(f.Format, 2);
  EXPECT_EQ(f.Data, (Bytes{65, 65, 65}));
}

TEST_F(FontFiles, UndefinedCodeEmptiesDataWithoutALine) {
  test::OutputCapture out;
  const t_Font f = load(compressedFile(102, 16, 32, {65, 66, 258}, 9));  // 257 is the next
  // The bytes decoded before the bad code are dropped as well, so the caller gets no partial font,
  // although the format is already 2.
  EXPECT_TRUE(f.Data.empty());
  EXPECT_EQ(f.Format, 2);
  EXPECT_TRUE(out.lines().empty());
  // 257 is the code being defined at that point, 66 followed by 66, which makes 65 66 66 66.
  const t_Font ok = load(compressedFile(100, 16, 32, {65, 66, 257}, 9));
  EXPECT_EQ(ok.Format, 0);
  EXPECT_EQ(ok.Data, (Bytes{65, 66, 66, 66}));
}

TEST_F(FontFiles, StreamLongerThanAFullFontIsCorrupt) {
  // A 1 x 1 font holds at most 256 bytes.
  std::vector<uint32_t> full(256, 7), over(257, 7);
  // The limit is 256 x width x height. Exactly 256 bytes pass; one more empties the data instead
  // of cutting it off.
  const t_Font fits = load(compressedFile(102, 1, 1, full, 9));
  EXPECT_EQ(fits.Data, Bytes(256, 7));
  const t_Font tooLong = load(compressedFile(102, 1, 1, over, 9));
  EXPECT_EQ(tooLong.Format, 2);
  EXPECT_TRUE(tooLong.Data.empty());
  // A short code list that would expand far beyond the limit stops early.
  std::vector<uint32_t> growing{1};
  // Each code is the one just being defined, so each string is a byte longer than the last. The
  // 2001 codes would expand to 2003001 bytes, while the limit of 131072 is passed at the 512th.
  for (uint32_t k = 0; k < 2000; ++k) growing.push_back(256 + k);
  const t_Font bomb = load(compressedFile(102, 16, 32, growing, 12));
  EXPECT_TRUE(bomb.Data.empty());
}

TEST_F(FontFiles, GeneratedStreamRoundTrips) {
  // The fixed seed gives the same glyphs on each run.
  std::mt19937 random(7);
  Bytes glyphs(256 * 4 * 8);
  // About three quarters of the bytes are zero, so the encoder finds long repeats and uses many
  // codes above 255.
  for (auto& g : glyphs) g = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
  const auto codes = encode(glyphs);
  for (unsigned width : {13u, 16u, 21u}) {
    // 256 x 4 x 8 = 8192 bytes is also the exact limit for this cell size, so a full font must
    // pass.
    const t_Font f = load(compressedFile(102, 4, 8, codes, width));
    EXPECT_EQ(f.Data, glyphs) << "width " << width;
  }
}

TEST(FontDecode, DecodeFontOfNothingIsTheFailureRecord) {
  test::OutputCapture out;
  // The decoder itself stays silent on empty input; the line for an empty file comes from the
  // loader.
  expectFailureRecord(t_DecodeFont({}), 16, kZebf);
  EXPECT_TRUE(out.lines().empty());
}

TEST(FontDecode, DecompressLeavesOtherFieldsAlone) {
  t_Font f;
  f.HeaderSize = 20;
  f.Format = 102;
  f.Size = 5;
  f.Width = 2;
  f.Height = 2;
  f.Reserved = 3;
  f.Data = {9, 0x20, 0xC0, 0x00};
  t_DecompressFont(f);
  EXPECT_EQ(f.Format, 2);
  EXPECT_EQ(f.Data, (Bytes{65, 65, 65}));
  EXPECT_EQ(f.HeaderSize, 20);
  // The size field stays 5 although the data now has 3 bytes: it is not recalculated.
  EXPECT_EQ(f.Size, 5);
  EXPECT_EQ(f.Reserved, 3);
  t_Font plain = f;
  plain.Format = 0;
  // In an uncompressed font the leading 9 is pixel data and must not be taken for a code width.
  plain.Data = {9, 1};
  t_DecompressFont(plain);
  EXPECT_EQ(plain.Data, (Bytes{9, 1}));
}

TEST(FontDecode, UnpackCodes) {
  const uint8_t stream[] = {0x20, 0xC0, 0x00};
  // 24 bits hold two codes of 9; the 6 bits left over are dropped.
  EXPECT_EQ(t_UnpackCodes(stream, 3, 9), (std::vector<uint32_t>{65, 256}));
  EXPECT_EQ(t_UnpackCodes(stream, 3, 8), (std::vector<uint32_t>{0x20, 0xC0, 0x00}));
  EXPECT_EQ(t_UnpackCodes(stream, 3, 12), (std::vector<uint32_t>{0x20C, 0x000}));
  // A code wider than the whole stream gives no code, while a width of 24 just fits.
  EXPECT_EQ(t_UnpackCodes(stream, 3, 25), std::vector<uint32_t>{});
  EXPECT_EQ(t_UnpackCodes(stream, 3, 24), std::vector<uint32_t>{0x20C000});
  EXPECT_EQ(t_UnpackCodes(stream, 3, 0), std::vector<uint32_t>{});
  EXPECT_EQ(t_UnpackCodes(stream, 0, 9), std::vector<uint32_t>{});
  const uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(t_UnpackCodes(ones, 9, 3).size(), 24u);
  EXPECT_EQ(t_UnpackCodes(ones, 9, 3)[0], 7u);
  // Wider than 32 bits: never a code that can be defined.
  EXPECT_EQ(t_UnpackCodes(ones, 9, 40), std::vector<uint32_t>{0xFFFFFFFFu});
  const uint8_t zeros[9] = {};
  // What counts is the value, not the width: a zero of 64 bits still fits into 32 and is returned
  // as 0.
  EXPECT_EQ(t_UnpackCodes(zeros, 9, 64), std::vector<uint32_t>{0});
  // A wide first code still gives its low 8 bits as the first byte.
  const uint8_t wideFirst[] = {0x80, 0, 0, 0, 0x41};
  const auto wideCodes = t_UnpackCodes(wideFirst, 5, 40);
  ASSERT_EQ(wideCodes.size(), 1u);
  // The value 0x8000000041 needs 40 bits, but its low byte has to survive unpacking, because the
  // decoder takes the first byte from there.
  EXPECT_EQ(t_LzwDecode(wideCodes, 100), Bytes{0x41});
  const uint8_t small[] = {0, 0, 0, 0, 0x41};
  EXPECT_EQ(t_UnpackCodes(small, 5, 40), std::vector<uint32_t>{0x41});
}

TEST(FontDecode, LzwDecode) {
  EXPECT_TRUE(t_LzwDecode({}, 100).empty());
  EXPECT_EQ(t_LzwDecode({0x141}, 100), Bytes{0x41});  // the first code's low 8 bits
  EXPECT_EQ(t_LzwDecode({65, 256}, 100), (Bytes{65, 65, 65}));
  // 66 defines 256 as 65 66. When 258 arrives it is the code being defined, 65 66 plus its first
  // byte 65, so it adds three bytes.
  EXPECT_EQ(t_LzwDecode({65, 66, 256, 258}, 100), (Bytes{65, 66, 65, 66, 65, 66, 65}));
  // After a single code only 256 can be defined, so 257 is refused.
  EXPECT_TRUE(t_LzwDecode({65, 257}, 100).empty());
  EXPECT_TRUE(t_LzwDecode({65, 0xFFFFFFFFu}, 100).empty());
  // The limit is inclusive: three bytes fit a limit of 3, and with a limit of 2 the result is
  // empty, not shortened.
  EXPECT_EQ(t_LzwDecode({65, 256}, 3), (Bytes{65, 65, 65}));
  EXPECT_TRUE(t_LzwDecode({65, 256}, 2).empty());
  EXPECT_TRUE(t_LzwDecode({65}, 0).empty());
  const Bytes text{'T', 'O', 'B', 'E', 'O', 'R', 'N', 'O', 'T', 'T', 'O', 'B',
                   'E', 'O', 'R', 'T', 'O', 'B', 'E', 'O', 'R', 'N', 'O', 'T'};
  EXPECT_EQ(t_LzwDecode(encode(text), 1000), text);
}

TEST_F(FontFiles, GetBinaryFromFile) {
  write("three", {1, 2, 3});
  write("empty", {});
  test::OutputCapture out;
  EXPECT_EQ(getbinaryfromfile((bundle_ / "Contents/Resources/three").string()), (Bytes{1, 2, 3}));
  // An empty file and a failed read both return no bytes; only the diagnostic line tells them
  // apart.
  EXPECT_TRUE(getbinaryfromfile((bundle_ / "Contents/Resources/empty").string()).empty());
  EXPECT_TRUE(out.lines().empty());
  EXPECT_TRUE(getbinaryfromfile((bundle_ / "nothing here").string()).empty());
  EXPECT_TRUE(getbinaryfromfile(bundle_.string()).empty());  // a folder
  const auto lines = out.lines();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_EQ(line.rfind("getbinaryfromfile: Error #", 0), 0u) << line;
}
}  // namespace
