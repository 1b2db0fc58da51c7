// Bitmap fonts: the .font file loader and its LZW decoder.
#include "text/font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/bundle.h"
#include "tools/log.h"
#include "tools/resources.h"

namespace {
const uint8_t kIdentifier[4] = {'z', 'e', 'b', 'f'};
// Far above any resource (a full 256-glyph font of the largest cells is under 17 MB).
constexpr off_t kMaxFileSize = off_t{64} << 20;

// A field that does not lie wholly inside a short file reads as 0.
uint64_t readBigEndian(const Bytes& file, std::size_t offset, std::size_t size) {
  if (offset + size > file.size()) return 0;
  uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value * 256 + file[offset + i];
  return value;
}

t_Font failureRecord(int64_t headerSize) {
  t_Font font;
  font.HeaderSize = headerSize;
  return font;
}
}  // namespace

Bytes getbinaryfromfile(const std::string& path) {
  auto fail = [](const char* description) {
    t_WriteLine(std::string("getbinaryfromfile: Error #") + description);
    return Bytes();
  };
  // Without blocking, so that a FIFO cannot hold the start; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  const char* refused = nullptr;
  if (::fstat(fd, &info) != 0)
    refused = std::strerror(errno);
  else if (S_ISDIR(info.st_mode))
    refused = std::strerror(EISDIR);
  else if (!S_ISREG(info.st_mode))
    refused = "Not a regular file";
  else if (info.st_size > kMaxFileSize)
    refused = std::strerror(EFBIG);
  if (refused) {
    ::close(fd);
    return fail(refused);
  }
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    if (n == 0) break;
    // A file that grows while it is read is still held to the limit.
    if (bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxFileSize)) {
      ::close(fd);
      return fail(std::strerror(EFBIG));
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

t_Font t_LoadFontResource(const std::string& fileName) {
  const std::string path = platform::resourcePath(fileName);
  // A name that leaves the resource folder is not opened.
  const Bytes bytes = path.empty() ? Bytes() : getbinaryfromfile(path);
  if (bytes.empty()) {
    t_WriteLine("t_LoadFontResource: Could not load file \u201E" + fileName + "\u201C");
    // Where a file is missing, the folders searched explain why; other faults lie in the file.
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
      t_ReportResourceSearch("t_LoadFontResource");
    return failureRecord(16);
  }
  return t_DecodeFont(bytes);
}

t_Font t_DecodeFont(const Bytes& file) {
  if (file.empty()) return failureRecord(16);
  const int64_t headerSize = file[0];
  if (file.size() < static_cast<std::size_t>(headerSize)) {
    t_WriteLine("t_LoadFontResource: Invalid header size");
    return failureRecord(headerSize);
  }
  Bytes identifier(4);
  for (std::size_t i = 0; i < 4; ++i) identifier[i] = static_cast<uint8_t>(readBigEndian(file, 1 + i, 1));
  if (std::memcmp(identifier.data(), kIdentifier, 4) != 0) {
    t_WriteLine("t_LoadFontResource: Invalid file type");
    t_Font font = failureRecord(headerSize);
    font.Identifier = identifier;
    return font;
  }
  t_Font font;
  font.HeaderSize = headerSize;
  font.Identifier = identifier;
  font.Format = static_cast<int64_t>(readBigEndian(file, 5, 1));
  font.Size = static_cast<int64_t>(readBigEndian(file, 6, 4));
  font.Start = static_cast<uint8_t>(readBigEndian(file, 10, 1));
  font.End = static_cast<uint8_t>(readBigEndian(file, 11, 1));
  font.Width = static_cast<int64_t>(readBigEndian(file, 12, 1));
  font.Height = static_cast<int64_t>(readBigEndian(file, 13, 1));
  font.Reserved = static_cast<int64_t>(readBigEndian(file, 14, 2));
  font.Data.assign(file.begin() + headerSize, file.end());
  t_DecompressFont(font);
  return font;
}

void t_DecompressFont(t_Font& font) {
  if (font.Format != 102 && font.Format != 100) return;
  if (!font.Data.empty()) {
    const unsigned width = font.Data[0];
    // More than a full 256-glyph font can only come from a corrupt stream.
    const uint64_t cells = static_cast<uint64_t>(font.Width) * static_cast<uint64_t>(font.Height);
    const std::size_t cap = static_cast<std::size_t>(256 * cells);
    const std::vector<uint32_t> codes = t_UnpackCodes(font.Data.data() + 1, font.Data.size() - 1, width, cap + 1);
    font.Data = t_LzwDecode(codes, cap);
  }
  font.Format = font.Format == 102 ? 2 : 0;
}

std::vector<uint32_t> t_UnpackCodes(const uint8_t* data, std::size_t size, unsigned width, std::size_t maxCodes) {
  std::vector<uint32_t> codes;
  if (width == 0 || maxCodes == 0) return codes;  // no code ever fills
  codes.reserve(std::min<std::size_t>(size / width * 8 + 8, maxCodes));
  if (width <= 32) {
    // Whole bytes into a bit buffer; it never holds more than width + 7 bits.
    const uint64_t mask = (uint64_t{1} << width) - 1;
    uint64_t buffer = 0;
    unsigned bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
      buffer = (buffer << 8) | data[i];
      bits += 8;
      while (bits >= width) {
        bits -= width;
        codes.push_back(static_cast<uint32_t>((buffer >> bits) & mask));
        if (codes.size() == maxCodes) return codes;
      }
    }
    return codes;
  }
  // A code above 32 bits can never be defined; it keeps its low 8 bits, which the first code
  // needs, above the dictionary's reach (0xFFFFFF00 and up).
  uint64_t accumulator = 0;
  bool wide = false;
  unsigned count = 0;
  for (std::size_t i = 0; i < size; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      accumulator = accumulator * 2 + ((data[i] >> bit) & 1);
      if (accumulator > 0xFFFFFFFFu) {
        wide = true;
        accumulator &= 0xFF;
      }
      if (++count == width) {
        codes.push_back(wide ? 0xFFFFFF00u | static_cast<uint32_t>(accumulator & 0xFF)
                             : static_cast<uint32_t>(accumulator));
        if (codes.size() == maxCodes) return codes;
        accumulator = 0;
        wide = false;
        count = 0;
      }
    }
  }
  return codes;
}

Bytes t_LzwDecode(const std::vector<uint32_t>& codes, std::size_t maxOutput) {
  if (codes.empty() || maxOutput < 1) return Bytes();
  // Entry c is entry prefix followed by the byte last; the one-byte entries 0 to 255 come first.
  struct Entry {
    uint32_t prefix;
    uint32_t length;
    uint8_t last;
    uint8_t first;
  };
  std::vector<Entry> dictionary;
  dictionary.reserve(256 + codes.size());
  for (uint32_t b = 0; b < 256; ++b) dictionary.push_back({0, 1, static_cast<uint8_t>(b), static_cast<uint8_t>(b)});

  // First pass: check every code and build the dictionary, so the output is sized once.
  uint64_t total = 1;
  uint32_t previous = codes[0] & 0xFF;
  for (std::size_t k = 1; k < codes.size(); ++k) {
    const uint32_t x = codes[k];
    if (x > dictionary.size()) return Bytes();
    const Entry& p = dictionary[previous];
    // When x is the entry being defined, its first byte is that of the previous entry.
    const uint8_t head = x == dictionary.size() ? p.first : dictionary[x].first;
    dictionary.push_back({previous, p.length + 1, head, p.first});
    total += dictionary[x].length;
    if (total > maxOutput) return Bytes();
    previous = x;
  }

  Bytes output(static_cast<std::size_t>(total));
  output[0] = static_cast<uint8_t>(codes[0] & 0xFF);
  uint8_t* end = output.data() + 1;
  for (std::size_t k = 1; k < codes.size(); ++k) {
    uint32_t code = codes[k];
    const uint32_t length = dictionary[code].length;
    uint8_t* out = end + length;
    end = out;
    while (code >= 256) {
      const Entry& e = dictionary[code];
      *--out = e.last;
      code = e.prefix;
    }
    *--out = static_cast<uint8_t>(code);
  }
  return output;
}
