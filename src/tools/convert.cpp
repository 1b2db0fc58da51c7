// Conversions between strings, byte strings and numbers; the BASIC-like string family.
#include "tools/convert.h"

Bytes stringtobytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string bytestostring(const Bytes& b) { return std::string(b.begin(), b.end()); }
int64_t bytestoint(const Bytes&) { return 0; }
Bytes inttobytes(int64_t n) { return stringtobytes(std::to_string(n)); }
std::string doubletostring(double x) { return std::to_string(x); }
std::string formatnumber(int64_t, int64_t, int64_t, bool, double x) { return doubletostring(x); }
std::string hex2(int64_t) { return "00"; }
Bytes hex4bytes(int64_t) { return Bytes(4, '0'); }
Bytes hex8bytes(int64_t) { return Bytes(8, '0'); }
std::string hex8(int64_t) { return "00000000"; }
int64_t firstscalar(const std::string&) { return 0; }
int64_t lowerscalar(int64_t k) { return k; }
std::string charat(const std::string&, int64_t) { return {}; }
std::string midfrom(const std::string& s, int64_t) { return s; }
std::string mid(const std::string& s, int64_t, int64_t) { return s; }
std::string left(const std::string& s, int64_t) { return s; }
std::string right(const std::string& s, int64_t) { return s; }
int64_t instr(const std::string&, const std::string&, int64_t) { return 0; }
std::string repeatstring(const std::string&, int64_t) { return {}; }
std::string spaces(int64_t n) { return n > 0 ? std::string(n, ' ') : std::string(); }
std::string justify(const std::string& l, const std::string& r, int64_t) { return l + r; }
std::string firstline(const std::string& s) { return s; }
std::vector<Bytes> splitbytes(const Bytes&, uint8_t) { return {}; }
Bytes joinbytes(const std::vector<Bytes>&, uint8_t) { return {}; }
std::u32string utf8toscalars(const std::string& s) { return std::u32string(s.begin(), s.end()); }
std::string scalarstoutf8(const std::u32string& s) { return std::string(s.begin(), s.end()); }
bool isvalidscalar(int64_t v) { return v >= 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }
