// Conversions between strings (UTF-8 std::string), byte strings and numbers, German number
// format, and the BASIC-like string family (positions count Unicode scalars from 1).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes stringtobytes(const std::string& s);
std::string bytestostring(const Bytes& b);
int64_t bytestoint(const Bytes& b);
Bytes inttobytes(int64_t n);
std::string doubletostring(double x);
std::string formatnumber(int64_t fill, int64_t width, int64_t decimals, bool grouping, double x);
std::string hex2(int64_t n);
Bytes hex4bytes(int64_t n);
Bytes hex8bytes(int64_t n);
std::string hex8(int64_t n);

int64_t firstscalar(const std::string& s);
int64_t lowerscalar(int64_t k);
std::string charat(const std::string& s, int64_t n);
std::string midfrom(const std::string& s, int64_t n);
std::string mid(const std::string& s, int64_t start, int64_t length);
std::string left(const std::string& s, int64_t n);
std::string right(const std::string& s, int64_t n);
int64_t instr(const std::string& s, const std::string& pattern, int64_t start);
std::string repeatstring(const std::string& s, int64_t n);
std::string spaces(int64_t n);
std::string justify(const std::string& left, const std::string& right, int64_t width);
std::string firstline(const std::string& s);
std::vector<Bytes> splitbytes(const Bytes& b, uint8_t separator);
Bytes joinbytes(const std::vector<Bytes>& pieces, uint8_t separator);

// Unicode helpers shared by the runtime.
std::u32string utf8toscalars(const std::string& s);  // invalid sequences give U+FFFD
std::string scalarstoutf8(const std::u32string& s);  // invalid scalars give U+0000
bool isvalidscalar(int64_t v);
