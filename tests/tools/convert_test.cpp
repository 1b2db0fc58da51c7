// Conversions between strings, byte strings and numbers, and the string family.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/convert.h"
#include "tools/tables.h"

namespace {
// Both helpers copy through iterators, byte for byte, so a NUL or a byte above 127 held in the
// argument survives. A string literal handed to b still ends at its first NUL, because it becomes
// a std::string first.
Bytes b(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string s(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class Convert : public testing::Test {
 protected:
  // Runs before each TEST_F of the suite, so initzebtools is called many times in one process and
  // must tolerate the repetition.
  void SetUp() override { initzebtools(); }
};

TEST_F(Convert, StringToBytesIsUtf8) {
  EXPECT_EQ(stringtobytes("ä"), (Bytes{195, 164}));
  EXPECT_EQ(stringtobytes(""), Bytes{});
  EXPECT_EQ(stringtobytes("A\xE2\x82\xAC"), (Bytes{65, 0xE2, 0x82, 0xAC}));
}

// A plain byte stands for the scalar of the same value, so 228 becomes ä. The sequence 27, four
// hex digits of either case, 29 stands for one scalar. Without the closing 29 the 27 and the
// digits stay as text, and of two 27s in a row only the second opens a sequence. A character that
// is no hex digit counts as -1 in its place: "10x0" is 0x1000 - 0x10 = 0x0FF0. A result that is no
// valid scalar, such as -1 or 0xD800, becomes NUL.
TEST_F(Convert, BytesToString) {
  const struct {
    Bytes in;
    std::string out;
  } cases[] = {
      {{}, ""},
      {{65, 66}, "AB"},
      {{228}, "ä"},
      {{128, 255}, "\u0080ÿ"},
      {{27, '0', '0', 'E', '4', 29}, "ä"},
      {{27, '0', '0', 'e', '4', 29}, "ä"},
      {{27, '0', '0', 'E', '4'},
       "\x1B"
       "00E4"},
      {{27, '2', '0', 'A', 'C', 29, 'x'}, "€x"},
      {{27, '1', '0', 'x', '0', 29}, "\u0FF0"},
      {{27, '0', '0', '0', 'x', 29}, std::string(1, '\0')},
      {{27, 'D', '8', '0', '0', 29}, std::string(1, '\0')},
      {{27, '0', '0', 'E', '4', 30},
       "\x1B"
       "00E4\x1E"},
      {{'a', 27, 27, '0', '0', '4', '1', 29},
       "a\x1B"
       "A"},
      {{27, '0', '0', '4', '1', 29, 27, '0', '0', '4', '2', 29}, "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(bytestostring(c.in), c.out) << testing::PrintToString(c.in);
}

// Blanks are skipped before and after a single minus, a plus sign is not accepted, and reading
// stops at the first character that is no digit, so "12 3" gives 12. Too many digits wrap modulo
// 2^64 instead of saturating: 2^63 becomes INT64_MIN and 18446744073709551617, which is 2^64 + 1,
// becomes 1.
TEST_F(Convert, BytesToInt) {
  const std::pair<std::string, int64_t> cases[] = {
      {"", 0},
      {"  -  42x", -42},
      {"+5", 0},
      {"12 3", 12},
      {"   ", 0},
      {"-", 0},
      {"  - ", 0},
      {"007", 7},
      {"x1", 0},
      {"-0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", INT64_MIN},
      {"18446744073709551617", 1},
      {"--1", 0},
  };
  for (const auto& [in, value] : cases) EXPECT_EQ(bytestoint(b(in)), value) << "'" << in << "'";
}

// INT64_MIN is the edge case here: its magnitude does not fit in int64_t, so taking the digits
// from a plainly negated value would overflow.
TEST_F(Convert, IntToBytes) {
  const std::pair<int64_t, std::string> cases[] = {{0, "0"},
                                                   {-5, "-5"},
                                                   {1000, "1000"},
                                                   {9, "9"},
                                                   {10, "10"},
                                                   {-10, "-10"},
                                                   {INT64_MAX, "9223372036854775807"},
                                                   {INT64_MIN, "-9223372036854775808"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(s(inttobytes(n)), text);
}

// The decimal sign is a comma and the digits are the fewest that identify the value. Exponent form
// begins below 0.0001 and above 2^53 = 9007199254740992: that number is still written out, while
// the next double, 9007199254740994, becomes 9,007199254740994e+15. Negative zero keeps its sign.
TEST_F(Convert, DoubleToString) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::string> cases[] = {
      {2.0, "2"},
      {2.5, "2,5"},
      {0.25, "0,25"},
      {-2.5, "-2,5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0,1"},
      {1.0 / 3, "0,3333333333333333"},
      {0.00001, "1e-05"},
      {0.0001, "0,0001"},
      {0.000099, "9,9e-05"},
      {-0.00001, "-1e-05"},
      {1.5e16, "1,5e+16"},
      {1.2345e16, "1,2345e+16"},
      {1e16, "1e+16"},
      {9007199254740992.0, "9007199254740992"},
      {9007199254740994.0, "9,007199254740994e+15"},
      {-9007199254740992.0, "-9007199254740992"},
      {16384.0, "16384"},
      {123456.789, "123456,789"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      {1e100, "1e+100"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(doubletostring(x), text) << x;
}

// Surplus decimals are cut off, not rounded: 2.999 with two decimals gives 2,99. A negative count
// means at most that many, with trailing zeros dropped, so -2 turns 2.5 into 2,5 and 3.0 into 3.
// The width covers only the part before the comma, including sign and dots: -12.5 at width 6 is
// "-12" behind three fill characters, then ",5". The fill is a scalar value, goes before the sign,
// and -1 turns padding off.
TEST_F(Convert, FormatNumber) {
  const struct {
    int64_t fill, width, decimals;
    bool grouping;
    double x;
    std::string out;
  } cases[] = {
      {32, 1, 2, true, 16384, "16.384,00"},
      {32, 1, 2, true, 0.5, "0,50"},
      {32, 1, 2, true, 1234.5678, "1.234,56"},
      {32, 1, -2, true, 2.5, "2,5"},
      {32, 1, -2, true, 3.0, "3"},
      {32, 1, -2, true, 2.999, "2,99"},
      {32, 8, 2, true, 1234.5, "   1.234,50"},
      {32, 1, 0, true, 1.5e16, "15.000.000.000.000.000"},
      {32, 1, 2, false, 1.5e16, "15000000000000000,00"},
      {32, 1, 2, true, 2.999, "2,99"},
      {32, 1, 0, true, 2.999, "2"},
      {32, 1, 3, false, 0.00001, "0,000"},
      {32, 1, 6, false, 0.00001, "0,000010"},
      {32, 1, -8, false, 0.00001, "0,00001"},
      {32, 1, 2, false, -1.25e-5, "-0,00"},
      {48, 6, 1, false, -12.5, "000-12,5"},
      {48, 6, 1, false, 12.5, "000012,5"},
      {-1, 6, 1, false, 12.5, "12,5"},
      {0x2022, 4, 0, false, 7, "•••7"},
      {32, 1, 2, true, 123, "123,00"},
      {32, 1, 2, true, 1234, "1.234,00"},
      {32, 1, 2, true, 123456, "123.456,00"},
      {32, 1, 2, true, 1234567, "1.234.567,00"},
      {32, 1, 2, true, -1234567, "-1.234.567,00"},
      {32, 1, 2, true, 1.25e20, "125.000.000.000.000.000.000,00"},
      {32, 1, 2, true, 1.2345678e17, "123.456.780.000.000.000,00"},
      {32, 1, 2, true, 9.007199254740994e15, "9.007.199.254.740.994,00"},
      {32, 5, 2, true, std::numeric_limits<double>::infinity(), "inf"},
      {32, 5, 2, true, std::nan(""), "nan"},
      {32, 6, 2, true, -std::numeric_limits<double>::infinity(), "  -inf,00"},
      {32, 1, 2, true, -0.0, "-0,00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatnumber(c.fill, c.width, c.decimals, c.grouping, c.x), c.out)
        << c.fill << " " << c.width << " " << c.decimals << " " << c.grouping << " " << c.x;
}

TEST_F(Convert, FormatNumberAppendsAtMost32767Zeros) {
  EXPECT_EQ(formatnumber(32, 1, 40000, false, 1.0), "1," + std::string(32767, '0'));
  // INT64_MIN has no positive counterpart in int64_t, so the "at most" count cannot be had by
  // negating it. The expected text shows it is still taken as a very large limit that leaves just
  // the digits present.
  EXPECT_EQ(formatnumber(32, 1, INT64_MIN, false, 1.5), "1,5");
}

// The width is capped as the decimals are: a width of 10^13 neither throws nor builds 10 TB.
TEST_F(Convert, FormatNumberWidthIsCappedAt32767) {
  EXPECT_EQ(formatnumber(32, 10000000000000, 0, false, 7.0), std::string(32766, ' ') + "7");
  // The sign and the 1 take two of the 32767 places, which leaves 32765 zeros; ",50" comes on top
  // because the decimals are outside the width.
  EXPECT_EQ(formatnumber(48, INT64_MAX, 2, false, -1.5), std::string(32765, '0') + "-1,50");
  EXPECT_EQ(formatnumber(32, 32767, 0, false, 7.0).size(), 32767u);
}

// Each writer keeps only the low digits it has room for and pads with zeros on the left: 0x1F5 in
// two digits is F5, 0xE4 in four is 00E4. Negative numbers show their two's complement bits, so -2
// in eight digits is FFFFFFFE.
TEST_F(Convert, HexWriters) {
  EXPECT_EQ(hex2(0), "00");
  EXPECT_EQ(hex2(0xAB), "AB");
  EXPECT_EQ(hex2(0x1F5), "F5");
  EXPECT_EQ(hex2(-1), "FF");
  EXPECT_EQ(s(hex4bytes(0x12345)), "2345");
  EXPECT_EQ(s(hex4bytes(0xE4)), "00E4");
  EXPECT_EQ(s(hex4bytes(-1)), "FFFF");
  EXPECT_EQ(s(hex8bytes(0x1234ABCD)), "1234ABCD");
  EXPECT_EQ(s(hex8bytes(0x1FFFFFFFF)), "FFFFFFFF");
  EXPECT_EQ(s(hex8bytes(0x10000)), "00010000");
  EXPECT_EQ(hex8(0x40000000), "40000000");
  EXPECT_EQ(hex8(-2), "FFFFFFFE");
  EXPECT_EQ(hex8(0), "00000000");
}

TEST_F(Convert, ScalarHelpers) {
  EXPECT_EQ(firstscalar(""), 0);
  EXPECT_EQ(firstscalar("a"), 97);
  EXPECT_EQ(firstscalar("äb"), 0xE4);
  EXPECT_EQ(firstscalar("\xF0\x9F\x98\x80"), 0x1F600);
  EXPECT_EQ(firstscalar("\xFF"), 0xFFFD);
  // Values that are no scalar (negative, surrogate, above 0x10FFFF) map to 0, and characters
  // without a lower case, such as the digit 49, map to themselves. 0x130 must become the plain i,
  // a single scalar.
  const std::pair<int64_t, int64_t> lower[] = {{-1, 0},      {65, 97},       {97, 97},    {0xC4, 0xE4},
                                               {0xDE, 0xFE}, {0x391, 0x3B1}, {0xD800, 0}, {0x110000, 0},
                                               {49, 49},     {0x130, 'i'},   {0, 0}};
  for (auto [k, v] : lower) EXPECT_EQ(lowerscalar(k), v) << k;
  EXPECT_EQ(utf8toscalars("aä€\xF0\x9F\x98\x80"), (std::u32string{U'a', U'ä', U'€', U'\U0001F600'}));
  // Malformed input never fails; it yields U+FFFD and decoding goes on. How many replacements
  // appear depends on the sequence: the three bytes of a surrogate give one, whereas C0 80 gives
  // two.
  EXPECT_EQ(utf8toscalars("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
  EXPECT_EQ(utf8toscalars("\xED\xA0\x80"), std::u32string{U'\uFFFD'});  // a surrogate
  EXPECT_EQ(utf8toscalars("\xC0\x80x"), (std::u32string{U'\uFFFD', U'\uFFFD', U'x'}));
  EXPECT_EQ(utf8toscalars("\xEF\xBF\xBF\xF4\x8F\xBF\xBF"), (std::u32string{U'\uFFFF', U'\U0010FFFF'}));
  EXPECT_EQ(utf8toscalars("\xF4\x90\x80\x80"), std::u32string{U'\uFFFD'});  // above U+10FFFF
  EXPECT_EQ(utf8toscalars("\xE0\x9F\xBF"), std::u32string{U'\uFFFD'});      // overlong
  // The broken sequence ends before the x, which must not be swallowed as if it were the third
  // byte.
  EXPECT_EQ(utf8toscalars("\xE2\x82x"), (std::u32string{U'\uFFFD', U'x'}));
  // Invalid scalars are written as a NUL byte. The explicit length 5 (one byte for a, two for ä,
  // two NULs) is needed because the constructor without it would stop at the first NUL.
  EXPECT_EQ(scalarstoutf8({U'a', U'ä', static_cast<char32_t>(0xD800), static_cast<char32_t>(0x110000)}),
            std::string("aä\0\0", 5));
  EXPECT_TRUE(isvalidscalar(0));
  EXPECT_TRUE(isvalidscalar(0x10FFFF));
  EXPECT_FALSE(isvalidscalar(0xDFFF));
  EXPECT_FALSE(isvalidscalar(-1));
}

// Positions start at 1 and count characters, not bytes: ä takes two bytes in "Hällo", yet position
// 5 is the o. charat gives the empty string outside 1 to 5, while midfrom treats a start below 1
// as 1.
TEST_F(Convert, CharAtMidFromLeftRight) {
  EXPECT_EQ(charat("Hällo", 2), "ä");
  EXPECT_EQ(charat("Hällo", 0), "");
  EXPECT_EQ(charat("Hällo", 5), "o");
  EXPECT_EQ(charat("Hällo", 6), "");
  EXPECT_EQ(midfrom("Hällo", -3), "Hällo");
  EXPECT_EQ(midfrom("Hällo", 1), "Hällo");
  EXPECT_EQ(midfrom("Hällo", 2), "ällo");
  EXPECT_EQ(midfrom("Hällo", 5), "o");
  EXPECT_EQ(midfrom("Hällo", 6), "");
  EXPECT_EQ(left("Hällo", 2), "Hä");
  EXPECT_EQ(left("Hällo", 0), "");
  EXPECT_EQ(left("Hällo", -1), "");
  EXPECT_EQ(left("Hällo", 9), "Hällo");
  EXPECT_EQ(right("Hällo", 4), "ällo");
  EXPECT_EQ(right("Hällo", 0), "");
  EXPECT_EQ(right("Hällo", 9), "Hällo");
  EXPECT_EQ(right("", 1), "");
}

// A start below 1 is moved to 1 without shortening the length: start 0 with length 2 still gives
// "Ha". A length past the end is cut, and a length of zero or less gives the empty string.
TEST_F(Convert, Mid) {
  const struct {
    std::string in;
    int64_t start, length;
    std::string out;
  } cases[] = {
      {"Hallo", 2, 3, "all"},   {"Hallo", 4, 10, "lo"}, {"Hallo", 0, 2, "Ha"}, {"Hallo", 1, 5, "Hallo"},
      {"Hallo", 1, 9, "Hallo"}, {"Hallo", -7, 1, "H"},  {"Hallo", 1, 0, ""},   {"Hallo", 3, 0, ""},
      {"Hallo", 3, -1, ""},     {"Hallo", 5, 1, "o"},   {"Hallo", 6, 1, ""},   {"Grüße", 3, 2, "üß"},
      {"", 1, 1, ""},           {"", 2, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mid(c.in, c.start, c.length), c.out) << c.in << " " << c.start << " " << c.length;
}

// The result is a position in the whole string, counted in characters from 1, not relative to
// start: the second c of "äbcäbc" searched from 4 is at 6. An empty pattern is reported as not
// found, with 0.
TEST_F(Convert, Instr) {
  const struct {
    std::string in, pattern;
    int64_t start, out;
  } cases[] = {
      {"abcabc", "c", 4, 6}, {"abc", "x", 1, 0},  {"abcabc", "c", 1, 3}, {"abcabc", "abc", 2, 4},
      {"äbcäbc", "c", 4, 6}, {"abc", "c", 3, 3},  {"abc", "c", 4, 0},    {"abc", "", 1, 0},
      {"abc", "a", 0, 0},    {"abc", "b", -1, 0}, {"abc", "c", 0, 2},    {"", "a", 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(instr(c.in, c.pattern, c.start), c.out) << c.in << " " << c.pattern << " " << c.start;
}

TEST_F(Convert, RepeatAndSpaces) {
  EXPECT_EQ(repeatstring("ab", 3), "ababab");
  EXPECT_EQ(repeatstring("ä", 2), "ää");
  EXPECT_EQ(repeatstring("ab", 0), "");
  EXPECT_EQ(repeatstring("ab", -1), "");
  EXPECT_EQ(repeatstring("", 5), "");
  EXPECT_EQ(repeatstring("x", 32767).size(), 32767u);
  // Beyond 32767 the result is empty rather than cut to the limit, unlike the capped width and
  // decimals of formatnumber. spaces keeps the same boundary.
  EXPECT_EQ(repeatstring("x", 32768), "");
  EXPECT_EQ(spaces(3), "   ");
  EXPECT_EQ(spaces(0), "");
  EXPECT_EQ(spaces(-2), "");
  EXPECT_EQ(spaces(32767).size(), 32767u);
  EXPECT_EQ(spaces(32768), "");
}

// The first text goes to the left edge, the second to the right, with blanks between them up to
// the width in characters: 10 is 5 for Titel, 4 blanks, 1 for X. When the width is shorter than
// the first text, that text is cut and the second is dropped.
TEST_F(Convert, Justify) {
  EXPECT_EQ(justify("Titel", "X", 10), "Titel    X");
  EXPECT_EQ(justify("Titel", "X", 4), "Tite");
  EXPECT_EQ(justify("Titel", "X", 7), "Titel X");
  EXPECT_EQ(justify("Titel", "X", 6), "TitelX");
  EXPECT_EQ(justify("Titel", "X", 0), "");
  EXPECT_EQ(justify("Titel", "X", -3), "");
  EXPECT_EQ(justify("Größe", "ü", 8), "Größe  ü");
  EXPECT_EQ(justify("Größe", "ü", 3), "Grö");
}

// A carriage return has priority over a line feed even when it comes later, so "ab\ncd\ref" gives
// "ab\ncd". The line feed ends the line only if there is no carriage return.
TEST_F(Convert, FirstLine) {
  EXPECT_EQ(firstline("ab\rcd\nef"), "ab");
  EXPECT_EQ(firstline("ab\ncd\ref"), "ab\ncd");
  EXPECT_EQ(firstline("ab\ncd"), "ab");
  EXPECT_EQ(firstline("abc"), "abc");
  EXPECT_EQ(firstline("\rabc"), "");
  EXPECT_EQ(firstline("\nabc"), "");
  EXPECT_EQ(firstline(""), "");
}

// Empty input gives no parts at all, but otherwise n separators give n + 1 parts, so a lone comma
// yields two empty ones. Empty parts must be kept, or joining could not restore leading, doubled
// and trailing separators.
TEST_F(Convert, SplitAndJoinBytes) {
  EXPECT_TRUE(splitbytes({}, ',').empty());
  EXPECT_EQ(splitbytes(b("a,bc,d"), ','), (std::vector<Bytes>{b("a"), b("bc"), b("d")}));
  EXPECT_EQ(splitbytes(b("a,,b,"), ','), (std::vector<Bytes>{b("a"), b(""), b("b"), b("")}));
  EXPECT_EQ(splitbytes(b(","), ','), (std::vector<Bytes>{b(""), b("")}));
  EXPECT_EQ(splitbytes(b("abc"), ','), (std::vector<Bytes>{b("abc")}));
  EXPECT_EQ(joinbytes({}, ','), Bytes{});
  EXPECT_EQ(joinbytes({b("a")}, ','), b("a"));
  EXPECT_EQ(joinbytes({b("a"), b(""), b("bc")}, 13), (Bytes{'a', 13, 13, 'b', 'c'}));
  for (const std::string text : {"a,bc,d", "a,,b,", ",", "xyz", ",a"}) {
    const Bytes joined = joinbytes(splitbytes(b(text), ','), ',');
    // Compared as text so that a failure prints readable strings instead of byte values.
    EXPECT_EQ(s(joined), text);
  }
}
}  // namespace
