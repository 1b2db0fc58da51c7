/// \file
/// Tools: output lines, character tables, random numbers, number and string conversion.
/// Strings are UTF-8; byte strings hold the runtime's 8-bit character set (codes 0 to 255 are
/// U+0000 to U+00FF; ESC, four hexadecimal digits and GS stand for any other character).
/// Positions count characters from 1. Number texts are German (decimal comma).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A byte string.
using Bytes = std::vector<uint8_t>;

/// Writes one whole line to standard output (a line end is added); safe from any thread, and
/// never waits for the reader: lines arrive whole and in call order, and when a reader falls far
/// behind, whole lines are dropped and one line then says how many.
void t_WriteLine(std::string_view line);
/// Writes text to standard output without a line end, in the same order as the lines.
void t_WriteText(std::string_view text);

/// Upper-case form of each byte of the character set.
extern uint8_t uppercasetable[256];
/// Lower-case form of each byte of the character set.
extern uint8_t lowercasetable[256];
/// The characters "0" to "9" and "A" to "F".
extern uint8_t hexdigits[16];
/// The value of each hexadecimal digit byte, -1 for other bytes.
extern int64_t digitvalues[256];
/// The tables above are built (the launch does it).
extern bool toolsready;

/// Builds the tables and seeds the random numbers; the launch calls it before the program runs.
void initzebtools();
/// Returns the calling thread's number: 1 the main thread, 2 the program thread, 0 unknown.
int64_t t_ThreadNumber();
/// Returns a random number from 0 to `n`; for n = 0 the previous result again.
int64_t rnd(int64_t n);

/// Returns the UTF-8 bytes of `s`.
Bytes stringtobytes(const std::string& s);
/// Returns the string of a byte string of the character set.
std::string bytestostring(const Bytes& b);
/// Returns the decimal number at the start of `b` (after blanks, with an optional sign); 0 when none.
int64_t bytestoint(const Bytes& b);
/// Returns the decimal digits of `n`, with "-" in front when negative.
Bytes inttobytes(int64_t n);
/// Returns `x` as German decimal text.
std::string doubletostring(double x);
/// Returns `x` with `decimals` decimals (decimal comma; `grouping`: full stops between
/// thousands), right-aligned in `width` characters with the character `fill` in front.
std::string formatnumber(int64_t fill, int64_t width, int64_t decimals, bool grouping, double x);
/// Returns the two upper-case hexadecimal digits of the low byte of `n`.
std::string hex2(int64_t n);
/// Returns the four hexadecimal digits of the low 16 bits of `n`.
Bytes hex4bytes(int64_t n);
/// Returns the eight hexadecimal digits of the low 32 bits of `n`.
Bytes hex8bytes(int64_t n);
/// Returns the eight hexadecimal digits of the low 32 bits of `n` as a string.
std::string hex8(int64_t n);

/// Returns the Unicode scalar of the first character of `s`; 0 when it is empty.
int64_t firstscalar(const std::string& s);
/// Returns the first scalar of the lower-case form of the character `k`; 0 for k < 0.
int64_t lowerscalar(int64_t k);
/// Returns the `n`-th character of `s`; "" outside it.
std::string charat(const std::string& s, int64_t n);
/// Returns `s` from its `n`-th character on.
std::string midfrom(const std::string& s, int64_t n);
/// Returns at most `length` characters of `s` from its `start`-th character on.
std::string mid(const std::string& s, int64_t start, int64_t length);
/// Returns the first `n` characters of `s`.
std::string left(const std::string& s, int64_t n);
/// Returns the last `n` characters of `s`.
std::string right(const std::string& s, int64_t n);
/// Returns the position of `pattern` in `s`, searching from character `start`; 0 when not found.
int64_t instr(const std::string& s, const std::string& pattern, int64_t start);
/// Returns `s` repeated `n` times (n from 1 to 32,767, else "").
std::string repeatstring(const std::string& s, int64_t n);
/// Returns `n` blanks (n from 1 to 32,767, else "").
std::string spaces(int64_t n);
/// Returns `left` and `right` in one line of `width` characters, blanks between them.
std::string justify(const std::string& left, const std::string& right, int64_t width);
/// Returns the text before the first carriage return (or line feed).
std::string firstline(const std::string& s);
/// Returns the pieces of `b` between the bytes `separator`; none for an empty `b`.
std::vector<Bytes> splitbytes(const Bytes& b, uint8_t separator);
/// Returns the pieces joined with one `separator` between each two.
Bytes joinbytes(const std::vector<Bytes>& pieces, uint8_t separator);

/// Returns the Unicode scalars of UTF-8 text; invalid sequences give U+FFFD.
std::u32string utf8toscalars(const std::string& s);
/// Returns the UTF-8 text of Unicode scalars; invalid scalars give U+0000.
std::string scalarstoutf8(const std::u32string& s);
/// Tells whether `v` is a Unicode scalar (0 to 0x10FFFF without the surrogates).
bool isvalidscalar(int64_t v);
