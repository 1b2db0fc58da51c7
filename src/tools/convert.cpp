// Conversions between strings, byte strings and numbers (German number texts), and the
// BASIC-like string family on Unicode scalars: 1-based positions, empty results, never errors.
#include "tools/convert.h"

#include <locale.h>
#include <wctype.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
// repeatstring and spaces return nothing beyond this count; formatnumber instead reduces its width
// and its added zeros to it.
constexpr int64_t kMaxRepeat = 32767;

// The same values as the digit table, also before the tables are built.
int64_t hexValue(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

// Fills from the right, lowest four bits first, so short values get leading zeros and bits beyond
// the digits are dropped: 0x1A with 4 digits gives 001A.
Bytes hexBytes(uint64_t value, int digits) {
  Bytes out(static_cast<std::size_t>(digits));
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<uint8_t>(kHexDigits[value & 0xF]);
    value >>= 4;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int64_t length(const std::u32string& s) { return static_cast<int64_t>(s.size()); }

// Characters [from, from + count) of s, 0-based, clipped to s.
std::string slice(const std::u32string& s, int64_t from, int64_t count) {
  if (from < 0) from = 0;
  if (from >= length(s) || count <= 0) return {};
  // Compared by subtraction, because from + count could overflow for a huge count.
  if (count > length(s) - from) count = length(s) - from;
  return scalarstoutf8(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
}

// Created at the first call and kept for the rest of the run; null if it cannot be created, which
// lowerscalar handles.
locale_t caseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}
}  // namespace

bool isvalidscalar(int64_t v) { return v >= 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// Decodes without failing: a malformed sequence becomes U+FFFD. Every scalar uses up at least one
// byte, so the reserved size suffices.
std::u32string utf8toscalars(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    // Lead byte: how many continuation bytes follow and the least value that needs them.
    const int extra = (b >= 0xC2 && b <= 0xDF) ? 1 : (b >= 0xE0 && b <= 0xEF) ? 2 : (b >= 0xF0 && b <= 0xF4) ? 3 : 0;
    if (extra == 0) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    const char32_t lowest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    // Keeps the value bits of the lead byte, with mask 0x1F, 0x0F or 0x07. For E2 82 AC c is 2,
    // then 2 << 6 | 2 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
    char32_t c = b & (0x7F >> (extra + 1));
    std::size_t j = i + 1;
    bool valid = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (p[j] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (p[j] & 0x3F);
    }
    // Rejects values written with too many bytes, such as E0 80 80 for 0, as well as surrogates
    // and values above 0x10FFFF.
    if (valid && (c < lowest || !isvalidscalar(c))) valid = false;
    if (!valid) {
      // One replacement for the lead byte and the continuation bytes that followed it.
      out += U'\uFFFD';
      // Decoding resumes at the byte that broke the sequence, so that byte is not lost: C3 41
      // gives U+FFFD and then A.
      i = (j > i + 1) ? j : i + 1;
      continue;
    }
    out += c;
    i = j;
  }
  return out;
}

std::string scalarstoutf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char32_t c : s) appendUtf8(out, isvalidscalar(c) ? c : U'\0');
  return out;
}

// Copies the UTF-8 bytes as they are. bytestostring does not undo this for non-ASCII text, since
// it reads each byte as a scalar of its own.
Bytes stringtobytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string bytestostring(const Bytes& b) {
  std::string out;
  out.reserve(b.size());
  std::size_t i = 0;
  while (i < b.size()) {
    // Byte 27, four hex digits and byte 29 stand for one scalar: the digits 20AC give 0x20AC. The
    // bound covers all six bytes, and a 27 that starts no such group is an ordinary character.
    if (b[i] == 27 && i + 5 < b.size() && b[i + 5] == 29) {
      const int64_t sum =
          hexValue(b[i + 1]) * 4096 + hexValue(b[i + 2]) * 256 + hexValue(b[i + 3]) * 16 + hexValue(b[i + 4]);
      // A wrong digit counts as -1; a negative sum wraps to a huge number, fails the check and
      // becomes U+0000.
      const uint32_t v = static_cast<uint32_t>(sum);  // modulo 2^32
      appendUtf8(out, isvalidscalar(v) ? static_cast<char32_t>(v) : U'\0');
      i += 6;
      continue;
    }
    appendUtf8(out, b[i]);
    ++i;
  }
  return out;
}

// Reads leading spaces, a minus sign, more spaces and digits, and stops at the first other byte:
// 12x gives 12, and text without digits gives 0. A plus sign is not accepted, so formatnumber
// removes it first.
int64_t bytestoint(const Bytes& b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  bool negative = false;
  if (i < b.size() && b[i] == '-') {
    negative = true;
    ++i;
    while (i < b.size() && b[i] == ' ') ++i;
  }
  uint64_t value = 0;  // wraps on overflow
  while (i < b.size() && b[i] >= '0' && b[i] <= '9') {
    value = value * 10 + (b[i] - '0');
    ++i;
  }
  if (negative) value = 0 - value;
  return static_cast<int64_t>(value);
}

Bytes inttobytes(int64_t n) {
  // Negated as unsigned, because the lowest int64_t has no positive counterpart in the signed
  // type.
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  Bytes digits;
  do {
    digits.insert(digits.begin(), static_cast<uint8_t>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  if (n < 0) digits.insert(digits.begin(), '-');
  return digits;
}

std::string doubletostring(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  char buffer[64];
  const double magnitude = std::fabs(x);
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude <= 9007199254740992.0);
  // Without a precision argument to_chars writes the shortest text that reads back as the same
  // double: 1.5 ends as 1,5 and 1.5e20 as 1,5e+20.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                    plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  if (plain && text.find('.') == std::string::npos) text += ".0";
  for (char& c : text)
    if (c == '.') c = ',';
  if (text.size() >= 3 && text.compare(text.size() - 2, 2, ",0") == 0) text.resize(text.size() - 2);
  return text;
}

// Splits the text from doubletostring, spells out its exponent, then groups, pads and sets the
// decimals. With fill 32, width 10, 2 decimals and grouping, 1234567.891 becomes 1.234.567,89
// after one space. The width covers just the part before the comma, sign and dots included.
std::string formatnumber(int64_t fill, int64_t width, int64_t decimals, bool grouping, double x) {
  const std::string s = doubletostring(x);
  if (static_cast<unsigned char>(s[0]) >= 64) return s;

  std::string mantissa = s;
  int64_t exponent = 0;
  const std::size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string exponentText = s.substr(e + 1);
    if (!exponentText.empty() && exponentText[0] == '+') exponentText.erase(0, 1);
    exponent = bytestoint(stringtobytes(exponentText));
    mantissa = s.substr(0, e);
  }
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  std::string integer = mantissa;
  std::string fraction;
  const std::size_t comma = mantissa.find(',');
  if (comma != std::string::npos) {
    integer = mantissa.substr(0, comma);
    fraction = mantissa.substr(comma + 1);
  }
  // The text is ASCII from here on, so bytes are characters.
  if (exponent > 0) {
    const std::string digits = integer + fraction;
    // One digit stands before the comma, so exponent 20 needs 21 integer digits: 1,5e+20 gives 15
    // and 19 zeros.
    const auto wanted = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() >= wanted) {
      integer = digits.substr(0, wanted);
      fraction = digits.substr(wanted);
    } else {
      integer = digits + std::string(wanted - digits.size(), '0');
      fraction.clear();
    }
  } else if (exponent < 0) {
    // 2,5e-05 gets 4 zeros in front of 25, giving 0,000025.
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + integer + fraction;
    integer = "0";
  }
  if (grouping) {
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
      // A dot goes where a multiple of three digits is left: in 1234 before the 2. The test for an
      // empty result keeps 123 from starting with one.
      if ((integer.size() - i) % 3 == 0 && !grouped.empty()) grouped += '.';
      grouped += integer[i];
    }
    integer = grouped;
  }
  std::string number = sign + integer;
  // The width is capped as the decimals are: a huge one would take all memory.
  if (width > kMaxRepeat) width = kMaxRepeat;
  if (static_cast<int64_t>(number.size()) < width && fill >= 0) {
    std::string filler;
    appendUtf8(filler, isvalidscalar(fill) ? static_cast<char32_t>(fill) : U'\0');
    std::string padding;
    for (int64_t i = static_cast<int64_t>(number.size()); i < width; ++i) padding += filler;
    number = padding + number;
  }
  // A negative count sets a maximum, with trailing zeros removed at the end: 1,5 gives 1,500 for 3
  // but 1,5 for -3. Surplus decimals are cut, not rounded, so 0,999 with 2 gives 0,99.
  const uint64_t places = decimals < 0 ? 0 - static_cast<uint64_t>(decimals) : static_cast<uint64_t>(decimals);
  if (places >= 1) {
    if (fraction.size() > places) {
      fraction.resize(static_cast<std::size_t>(places));
    } else {
      const uint64_t missing = places - fraction.size();
      fraction.append(static_cast<std::size_t>(missing < kMaxRepeat ? missing : kMaxRepeat), '0');
    }
  } else {
    fraction.clear();
  }
  if (decimals < 0) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  return fraction.empty() ? number : number + "," + fraction;
}

std::string hex2(int64_t n) {
  const Bytes b = hexBytes(static_cast<uint64_t>(n) & 0xFF, 2);
  return std::string(b.begin(), b.end());
}

// Numbers outside the range keep their low bits: 65537 gives 0001 and -1 gives FFFF.
Bytes hex4bytes(int64_t n) { return hexBytes(static_cast<uint64_t>(n) & 0xFFFF, 4); }

Bytes hex8bytes(int64_t n) { return hexBytes(static_cast<uint64_t>(n) & 0xFFFFFFFFu, 8); }

std::string hex8(int64_t n) {
  const Bytes b = hex8bytes(n);
  return std::string(b.begin(), b.end());  // hex digits are valid UTF-8 as they are
}

int64_t firstscalar(const std::string& s) {
  const std::u32string scalars = utf8toscalars(s);
  return scalars.empty() ? 0 : static_cast<int64_t>(scalars[0]);
}

int64_t lowerscalar(int64_t k) {
  if (k < 0) return 0;
  if (!isvalidscalar(k)) return 0;
  const locale_t locale = caseLocale();
  if (locale == static_cast<locale_t>(nullptr)) {
    // Without a Unicode locale: ASCII and Latin-1 only.
    if ((k >= 'A' && k <= 'Z') || (k >= 0xC0 && k <= 0xDE && k != 0xD7)) return k + 32;
    return k;
  }
  return static_cast<int64_t>(towlower_l(static_cast<wint_t>(k), locale));
}

std::string charat(const std::string& s, int64_t n) {
  if (n < 1) return {};
  return slice(utf8toscalars(s), n - 1, 1);
}

std::string midfrom(const std::string& s, int64_t n) {
  if (n < 2) return s;
  const std::u32string scalars = utf8toscalars(s);
  return slice(scalars, n - 1, length(scalars));
}

std::string mid(const std::string& s, int64_t start, int64_t count) {
  if (count < 1) return {};
  const std::u32string scalars = utf8toscalars(s);
  // A start below 1 counts as 1 without shortening count. From abcdef, start 3 and count 2 give
  // cd.
  if (start < 2) return length(scalars) <= count ? s : slice(scalars, 0, count);
  return slice(scalars, start - 1, count);
}

std::string left(const std::string& s, int64_t n) {
  const std::u32string scalars = utf8toscalars(s);
  if (n >= length(scalars)) return s;
  return slice(scalars, 0, n);
}

std::string right(const std::string& s, int64_t n) {
  const std::u32string scalars = utf8toscalars(s);
  if (n >= length(scalars)) return s;
  // Needed before the subtraction below, which could overflow for a very negative n.
  if (n < 1) return {};
  return slice(scalars, length(scalars) - n, n);
}

// The search runs on the rest of the text, so start is added back: na in banana from 4 is found at
// offset 1 of ana, giving 5. An empty pattern gives 0, as does one not found.
int64_t instr(const std::string& s, const std::string& pattern, int64_t start) {
  const std::u32string haystack = utf8toscalars(midfrom(s, start));
  const std::u32string needle = utf8toscalars(pattern);
  if (needle.empty()) return 0;
  const std::size_t at = haystack.find(needle);
  if (at == std::u32string::npos) return 0;
  return start + static_cast<int64_t>(at);
}

std::string repeatstring(const std::string& s, int64_t n) {
  if (n < 1 || n > kMaxRepeat || s.empty()) return {};
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int64_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string spaces(int64_t n) {
  if (n < 1 || n > kMaxRepeat) return {};
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string justify(const std::string& leftText, const std::string& rightText, int64_t width) {
  // Lengths count scalars, not bytes. ab and cd at width 6 get 2 spaces between them; at width 3
  // they are joined and cut to abc.
  const int64_t gap = width - length(utf8toscalars(leftText)) - length(utf8toscalars(rightText));
  if (gap >= 1) return leftText + spaces(gap) + rightText;
  if (width < 1) return {};
  return left(leftText + rightText, width);
}

std::string firstline(const std::string& s) {
  std::size_t end = s.find('\r');
  if (end == std::string::npos) end = s.find('\n');
  if (end == std::string::npos) return s;
  return s.substr(0, end);
}

// Empty input gives no pieces; otherwise there is one piece more than separators, and empty ones
// are kept, also at either end.
std::vector<Bytes> splitbytes(const Bytes& b, uint8_t separator) {
  std::vector<Bytes> pieces;
  if (b.empty()) return pieces;
  auto from = b.begin();
  for (auto it = b.begin(); it != b.end(); ++it) {
    if (*it == separator) {
      pieces.emplace_back(from, it);
      from = it + 1;
    }
  }
  pieces.emplace_back(from, b.end());
  return pieces;
}

// Undoes splitbytes for the same separator. A single empty piece joins to empty bytes, just as no
// pieces do.
Bytes joinbytes(const std::vector<Bytes>& pieces, uint8_t separator) {
  Bytes out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out.insert(out.end(), pieces[i].begin(), pieces[i].end());
  }
  return out;
}
