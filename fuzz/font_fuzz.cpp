// Fuzzes the .font decoder: header checks, bit unpacking and LZW, against a plain reference.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/font.h"
#include "check.h"

namespace {
// The decoder written the slow, obvious way: out is empty for a corrupt or oversized stream.
void referenceLzw(const Bytes& data, std::size_t maxOutput, Bytes& out) {
  out.clear();
  if (data.empty()) return;
  const unsigned width = data[0];
  // A code with a bit set above bit 63 is marked undefined; its low 8 bits stay exact.
  struct Code {
    uint64_t low;
    bool huge;
  };
  std::vector<Code> codes;
  uint64_t acc = 0;
  bool huge = false;
  unsigned count = 0;
  for (std::size_t i = 1; i < data.size(); ++i)
    for (int bit = 7; bit >= 0; --bit) {
      huge = huge || (acc >> 63) != 0;
      acc = acc * 2 + ((data[i] >> bit) & 1);
      if (++count == width) {
        codes.push_back({acc, huge});
        acc = 0;
        huge = false;
        count = 0;
      }
    }
  if (codes.empty()) return;
  std::vector<Bytes> dict;
  for (int b = 0; b < 256; ++b) dict.push_back(Bytes{static_cast<uint8_t>(b)});
  Bytes previous{static_cast<uint8_t>(codes[0].low & 0xFF)};
  out = previous;
  if (out.size() > maxOutput) {
    out.clear();
    return;
  }
  for (std::size_t k = 1; k < codes.size(); ++k) {
    const uint64_t x = codes[k].huge ? UINT64_MAX : codes[k].low;
    Bytes entry;
    if (x < dict.size()) {
      entry = dict[x];
    } else if (x == dict.size()) {
      entry = previous;
      entry.push_back(previous[0]);
    } else {
      out.clear();
      return;
    }
    out.insert(out.end(), entry.begin(), entry.end());
    if (out.size() > maxOutput) {
      out.clear();
      return;
    }
    Bytes defined = previous;
    defined.push_back(entry[0]);
    dict.push_back(defined);
    previous = entry;
  }
}

[[noreturn]] void fail(const std::string& what) { fuzz::fail("font_fuzz", what); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Refused files are reported on standard output; the fuzzer reports on stderr.
  if (!std::getenv("KOLVANE_FUZZ_VERBOSE")) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const Bytes file(data, data + size);
  const t_Font font = t_DecodeFont(file);
  if (font.Identifier.size() != 4) fail("identifier is not four bytes");
  if (file.empty()) return 0;
  if (font.HeaderSize != file[0]) fail("header size differs from the first byte");
  const bool valid =
      file.size() >= file[0] && size >= 5 && file[1] == 'z' && file[2] == 'e' && file[3] == 'b' && file[4] == 'f';
  if (!valid) {
    if (!font.Data.empty() || font.Format != 0) fail("a refused file has data");
    return 0;
  }
  const int64_t format = size > 5 ? file[5] : 0;
  const Bytes raw(file.begin() + file[0], file.end());
  if (format != 100 && format != 102) {
    if (font.Format != format || font.Data != raw) fail("an uncompressed file changed");
    return 0;
  }
  if (font.Format != (format == 102 ? 2 : 0)) fail("compressed format not mapped");
  // The reference keeps every dictionary string; only short streams are affordable.
  if (raw.size() > 600) return 0;
  const std::size_t cells = static_cast<std::size_t>(font.Width) * static_cast<std::size_t>(font.Height);
  Bytes expected;
  referenceLzw(raw, 256 * cells, expected);
  if (font.Data != expected) fail("LZW output differs from the reference");
  return 0;
}
