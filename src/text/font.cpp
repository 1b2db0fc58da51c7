// Bitmap fonts: the .font file loader and its LZW decoder.
#include "text/font.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/bundle.h"
#include "tools/log.h"

namespace {
const uint8_t kIdentifier[4] = {'z', 'e', 'b', 'f'};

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
  auto fail = [](int error) {
    t_WriteLine(std::string("getbinaryfromfile: Error #") + std::strerror(error));
    return Bytes();
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  Bytes bytes;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail(error);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

t_Font t_LoadFontResource(const std::string& fileName) {
  const std::string path = platform::bundlePath() + "/Contents/Resources/" + fileName;
  const Bytes bytes = getbinaryfromfile(path);
  if (bytes.empty()) {
    t_WriteLine("t_LoadFontResource: Could not load file \u201E" + fileName + "\u201C");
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
    const std::vector<uint32_t> codes = t_UnpackCodes(font.Data.data() + 1, font.Data.size() - 1, width);
    // More than a full 256-glyph font can only come from a corrupt stream.
    const uint64_t cells = static_cast<uint64_t>(font.Width) * static_cast<uint64_t>(font.Height);
    font.Data = t_LzwDecode(codes, static_cast<std::size_t>(256 * cells));
  }
  font.Format = font.Format == 102 ? 2 : 0;
}

std::vector<uint32_t> t_UnpackCodes(const uint8_t* data, std::size_t size, unsigned width) {
  std::vector<uint32_t> codes;
  if (width == 0) return codes;  // no code ever fills
  codes.reserve(size * 8 / width);
  uint64_t accumulator = 0;
  unsigned count = 0;
  for (std::size_t i = 0; i < size; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      // Codes wider than 32 bits saturate: such a code can never be defined.
      if (accumulator <= 0xFFFFFFFFu) accumulator = accumulator * 2 + ((data[i] >> bit) & 1);
      if (++count == width) {
        codes.push_back(accumulator > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(accumulator));
        accumulator = 0;
        count = 0;
      }
    }
  }
  return codes;
}

Bytes t_LzwDecode(const std::vector<uint32_t>& codes, std::size_t maxOutput) {
  Bytes output;
  if (codes.empty()) return output;
  // Entry c >= 256 is entry prefix[c] followed by the byte last[c].
  std::vector<uint32_t> prefix;
  std::vector<uint8_t> last;
  std::vector<uint8_t> first;
  std::vector<uint32_t> length;
  prefix.reserve(codes.size());
  last.reserve(codes.size());
  first.reserve(codes.size());
  length.reserve(codes.size());
  auto firstByte = [&](uint32_t code) { return code < 256 ? static_cast<uint8_t>(code) : first[code - 256]; };
  auto lengthOf = [&](uint32_t code) { return code < 256 ? uint32_t{1} : length[code - 256]; };

  if (maxOutput < 1) return Bytes();
  uint32_t previous = codes[0] & 0xFF;
  output.push_back(static_cast<uint8_t>(previous));
  for (std::size_t k = 1; k < codes.size(); ++k) {
    const uint32_t x = codes[k];
    const uint64_t next = 256 + (k - 1);
    if (x > next) return Bytes();
    // The entry being defined is known before x is written, so x == next needs no special case.
    const uint8_t head = x == next ? firstByte(previous) : firstByte(x);
    prefix.push_back(previous);
    last.push_back(head);
    first.push_back(firstByte(previous));
    length.push_back(lengthOf(previous) + 1);
    const uint32_t size = lengthOf(x);
    if (output.size() + size > maxOutput) return Bytes();
    output.resize(output.size() + size);
    uint8_t* out = output.data() + output.size();
    uint32_t code = x;
    while (code >= 256) {
      *--out = last[code - 256];
      code = prefix[code - 256];
    }
    *--out = static_cast<uint8_t>(code);
    previous = x;
  }
  return output;
}
