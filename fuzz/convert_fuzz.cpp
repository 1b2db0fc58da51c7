// Fuzzes the byte-string and number conversions: bytestostring, bytestoint, doubletostring and
// formatnumber, checking each result against what it must be.
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/convert.h"
#include "check.h"
#include "tools/tables.h"

namespace {
// The first input byte, modulo 4, selects one of four checks, and the remaining bytes supply its
// arguments. Each check compares the converter's result with a value worked out separately, or
// with a property the result must have, and a mismatch aborts the process. Inputs too short for
// the selected number check are accepted without testing anything.
[[noreturn]] void fail(const std::string& what) { fuzz::fail("convert_fuzz", what); }

// Skips blanks, takes one optional minus and more blanks, then reads digits up to the first other
// byte, so " - 12x" gives -12 and input without digits gives 0.
int64_t referenceInt(const Bytes& b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  bool negative = false;
  if (i < b.size() && b[i] == '-') {
    negative = true;
    ++i;
    while (i < b.size() && b[i] == ' ') ++i;
  }
  // Unsigned arithmetic lets long digit strings wrap modulo 2^64, where signed overflow would be
  // undefined; 9223372036854775808 thus becomes the smallest int64_t.
  uint64_t value = 0;
  for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) value = value * 10 + (b[i] - '0');
  return static_cast<int64_t>(negative ? 0 - value : value);
}

bool validUtf8(const std::string& s) { return scalarstoutf8(utf8toscalars(s)) == s; }

void checkBytesToString(const Bytes& b) {
  const std::string s = bytestostring(b);
  if (!validUtf8(s)) fail("bytestostring gave invalid UTF-8");
  // One scalar per byte, or one per escape sequence of six bytes.
  const std::size_t n = utf8toscalars(s).size();
  // Twelve bytes, for example, must give between 2 scalars (two full sequences) and 12 (no
  // sequence).
  if (n > b.size() || n * 6 < b.size()) fail("bytestostring length out of range");
  // Without byte 27 no escape sequence can start, so each byte must become the scalar of the same
  // number: 0xE4 gives U+00E4.
  bool plain = true;
  for (uint8_t c : b) plain = plain && c != 27;
  if (plain) {
    std::u32string want(b.begin(), b.end());
    if (utf8toscalars(s) != want) fail("bytestostring changed plain bytes");
  }
}

// Copies because p may be unaligned; the caller guarantees eight readable bytes.
double readDouble(const uint8_t* p) {
  double x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

int64_t readInt(const uint8_t* p) {
  int64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void checkDouble(double x) {
  const std::string s = doubletostring(x);
  if (s.empty()) fail("doubletostring gave nothing");
  std::string back = s;
  for (char& c : back)
    if (c == ',') c = '.';
  const double y = std::strtod(back.c_str(), nullptr);
  // NaN equals nothing, itself included, so only its being NaN is compared. The sign test
  // separates -0.0 from 0.0, which compare equal.
  if (std::isnan(x) ? !std::isnan(y) : (y != x || std::signbit(y) != std::signbit(x)))
    fail("doubletostring does not read back: " + s);
}

void checkFormat(int64_t fill, int64_t width, int64_t decimals, bool grouping, double x) {
  const std::string s = formatnumber(fill, width, decimals, grouping, x);
  if (!validUtf8(s)) fail("formatnumber gave invalid UTF-8");
  const std::string plain = doubletostring(x);
  // Digits and the minus sign lie below 64, letters above; the unsigned cast keeps bytes from 128
  // up from turning negative.
  if (static_cast<unsigned char>(plain[0]) >= 64) {
    if (s != plain) fail("formatnumber changed a non-number");
    return;
  }
  if (fill == ',') return;  // the fill would look like a decimal comma
  const std::size_t comma = s.find(',');
  const std::size_t d = static_cast<std::size_t>(decimals < 0 ? -decimals : decimals);
  // With decimals 2, "3,50" has length 4 and its comma at 1, leaving 4 - 1 - 1 = 2 digits.
  if (decimals > 0 && (comma == std::string::npos || s.size() - comma - 1 != std::min<std::size_t>(d, 32767)))
    fail("formatnumber decimals wrong: " + s);
  if (decimals == 0 && comma != std::string::npos) fail("formatnumber has decimals: " + s);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Refused files are reported on standard output; the fuzzer reports on stderr.
  if (!std::getenv("KOLVANE_FUZZ_VERBOSE")) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
  }
  initzebtools();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t op = data[0] % 4;
  ++data;
  --size;
  const Bytes bytes(data, data + size);
  switch (op) {
    case 0: checkBytesToString(bytes); break;
    case 1: {
      const int64_t got = bytestoint(bytes);
      if (got != referenceInt(bytes)) fail("bytestoint differs");
      break;
    }
    case 2:
      if (size >= 8) checkDouble(readDouble(data));
      break;
    case 3:
      // These 21 bytes are the number at 0, fill at 8, width at 16, decimals at 18 and the
      // grouping bit at 20.
      if (size >= 8 + 8 + 2 + 2 + 1) {
        const double x = readDouble(data);
        const int64_t fill = readInt(data + 8);
        // Width and decimals as a program would give them; a width of billions only asks for memory.
        const int64_t width = static_cast<int16_t>(data[16] | data[17] << 8);
        // Low byte first; the int16_t cast restores the sign, so FF FF means -1.
        const int64_t decimals = static_cast<int16_t>(data[18] | data[19] << 8);
        checkFormat(fill, width, decimals, data[20] & 1, x);
      }
      break;
  }
  return 0;
}
