// The animated WebP container written by hand around frames that libwebp encodes one at a time:
// its own animation encoder keeps every frame until the end, which grows with the recording.
// Layout: RIFF header, VP8X (canvas, animation and alpha flags), ANIM (loop forever), then one
// ANMF chunk per frame holding a lossless VP8L bitstream; the RIFF size is filled in last.
#include "platform/qt/animation.h"

#include <webp/encode.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"

namespace platform::qt {
namespace {
constexpr int64_t kLongestDuration = 0xFFFFFF;           // ms, the field's 24 bits
constexpr uint64_t kLargestFile = 0xFFFFFFFFull - 4096;  // RIFF counts in 32 bits

void put24(uint8_t* at, uint32_t v) { at[0] = uint8_t(v), at[1] = uint8_t(v >> 8), at[2] = uint8_t(v >> 16); }
void put32(uint8_t* at, uint32_t v) {
  put24(at, v);
  at[3] = uint8_t(v >> 24);
}

std::string reason(int error) { return std::strerror(error); }

bool fail(AnimationFile& file, const std::string& why) {
  if (file.error.empty()) file.error = why;
  return false;
}

bool writeAll(AnimationFile& file, const uint8_t* data, size_t size) {
  if (file.bytes + size > kLargestFile) return fail(file, "the file would exceed 4 GiB");
  while (size > 0) {
    const ssize_t n = ::write(file.fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(file, reason(n < 0 ? errno : ENOSPC));
    data += n, size -= size_t(n), file.bytes += uint64_t(n);
  }
  return true;
}

// A file removed from its folder while written cannot be given its name: said at once.
bool stillThere(AnimationFile& file) {
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return fail(file, reason(errno));
  if (st.st_nlink == 0) return fail(file, "the file was removed while recording");
  return true;
}

// The VP8L chunk (header, data, padding) of a lossless picture of w x h words.
bool encode(AnimationFile& file, uint32_t* argb, int w, int h, WebPMemoryWriter& out) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) return fail(file, "libwebp does not match its headers");
  config.lossless = 1;
  config.method = 0;  // fastest: frames come 30 times a second
  config.quality = 0;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return fail(file, "libwebp does not match its headers");
  picture.use_argb = 1;
  picture.width = w;
  picture.height = h;
  picture.argb = argb;  // ours: the encoder may change it (transparent pixels), never frees it
  picture.argb_stride = w;
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &out;
  const bool done = WebPEncode(&config, &picture) != 0;
  const WebPEncodingError why = picture.error_code;
  WebPPictureFree(&picture);
  if (!done) return fail(file, why == VP8_ENC_ERROR_OUT_OF_MEMORY ? reason(ENOMEM) : "the frame could not be encoded");
  if (out.size < 20 || std::memcmp(out.mem + 12, "VP8L", 4) != 0) return fail(file, "the frame could not be encoded");
  return true;
}

// One ANMF chunk: the rectangle (x, y even) of the canvas with its duration.
bool writeFrame(AnimationFile& file, uint32_t* argb, int x, int y, int w, int h, int64_t duration) {
  WebPMemoryWriter out;
  WebPMemoryWriterInit(&out);
  bool done = encode(file, argb, w, h, out);
  if (done) {
    const size_t payload = out.size - 12;  // the VP8L chunk after the encoder's RIFF header
    uint8_t header[24];
    std::memcpy(header, "ANMF", 4);
    put32(header + 4, uint32_t(16 + payload));
    put24(header + 8, uint32_t(x / 2));
    put24(header + 11, uint32_t(y / 2));
    put24(header + 14, uint32_t(w - 1));
    put24(header + 17, uint32_t(h - 1));
    put24(header + 20, uint32_t(duration));
    header[23] = 0;  // alpha-blended onto the canvas, not disposed
    done = writeAll(file, header, sizeof header) && writeAll(file, out.mem + 12, payload);
  }
  WebPMemoryWriterClear(&out);
  if (done) ++file.frames;
  return done;
}

struct Box {
  int x0, y0, x1, y1;  // x1, y1 past the end
};

// The rectangle of pixels that differ from the canvas; none when nothing does.
bool changedBox(const AnimationFile& file, const uint32_t* pixels, Box& box) {
  const int w = file.width, h = file.height;
  const size_t row = size_t(w) * 4;
  int top = 0;
  while (top < h && std::memcmp(pixels + size_t(top) * w, file.canvas.data() + size_t(top) * w, row) == 0) ++top;
  if (top == h) return false;
  int bottom = h;
  while (std::memcmp(pixels + size_t(bottom - 1) * w, file.canvas.data() + size_t(bottom - 1) * w, row) == 0) --bottom;
  int left = w, right = 0;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* a = pixels + size_t(y) * w;
    const uint32_t* b = file.canvas.data() + size_t(y) * w;
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int e = w;
    while (e > right && a[e - 1] == b[e - 1]) --e;
    right = std::max(right, e);
  }
  if (left >= right) return false;  // rows differed only where already counted
  box = {left & ~1, top & ~1, right, bottom};
  return true;
}

// Writes the held picture, shown for duration ms, as the change from the canvas.
bool writeHeld(AnimationFile& file, int64_t duration) {
  const int w = file.width;
  Box box{0, 0, file.width, file.height};
  const bool first = file.frames == 0;
  if (!first && !changedBox(file, file.held.data(), box)) box = {0, 0, 1, 1};  // an equal picture: nothing new
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  file.scratch.resize(size_t(bw) * bh);
  for (int y = 0; y < bh; ++y) {
    const uint32_t* now = file.held.data() + size_t(box.y0 + y) * w + box.x0;
    uint32_t* was = file.canvas.data() + size_t(box.y0 + y) * w + box.x0;
    uint32_t* out = file.scratch.data() + size_t(y) * bw;
    for (int x = 0; x < bw; ++x) {
      out[x] = first || now[x] != was[x] ? now[x] : 0;
      was[x] = now[x];
    }
  }
  if (!stillThere(file)) return false;
  // A picture longer than the field holds goes on in frames that change nothing.
  int64_t rest = duration;
  if (!writeFrame(file, file.scratch.data(), box.x0, box.y0, bw, bh, std::min(rest, kLongestDuration))) return false;
  for (rest -= kLongestDuration; rest > 0; rest -= kLongestDuration) {
    uint32_t none = 0;
    if (!writeFrame(file, &none, 0, 0, 1, 1, std::min(rest, kLongestDuration))) return false;
  }
  return true;
}
}  // namespace

std::string openAnimation(AnimationFile& file, const std::string& path) {
  file = AnimationFile{};
  file.path = path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return "no file name";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
  // A name of its own beside the chosen one, so the rename at the end stays in one file system.
  for (int attempt = 0;; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08X", unsigned(arc4random()));
    file.temporary = folder + "." + name.substr(0, 200) + "." + suffix + ".part";
    file.fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) break;
    if (errno != EEXIST || attempt == 20) {
      const std::string why = reason(errno);
      file.temporary.clear();
      return why;
    }
  }
  return {};
}

namespace {
// The file's header, once the first picture gives the canvas its size.
bool startCanvas(AnimationFile& file, int width, int height) {
  if (width < 1 || height < 1 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
    return fail(
        file, "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be recorded");
  file.width = width, file.height = height;
  file.canvas.assign(size_t(width) * height, 0);
  file.held.assign(size_t(width) * height, 0);
  uint8_t header[12 + 18 + 14] = {};
  std::memcpy(header, "RIFF", 4);  // size at the end
  std::memcpy(header + 8, "WEBPVP8X", 8);
  put32(header + 16, 10);
  header[20] = 0x12;  // animation, alpha (the frames' unchanged pixels are transparent)
  put24(header + 24, uint32_t(width - 1));
  put24(header + 27, uint32_t(height - 1));
  std::memcpy(header + 30, "ANIM", 4);
  put32(header + 34, 6);
  put32(header + 38, 0xFF000000u);  // background opaque black; the first frame covers it
  // loop count 0 (bytes 42, 43): for ever
  return writeAll(file, header, sizeof header);
}
}  // namespace

bool addAnimationFrame(AnimationFile& file, const uint32_t* pixels, int width, int height, int64_t at) {
  if (!file.error.empty()) return false;
  if (file.width == 0 && !startCanvas(file, width, height)) return false;
  if (width != file.width || height != file.height) return fail(file, "the picture changed its size");
  const size_t count = size_t(file.width) * file.height;
  if (file.heldAt >= 0) {
    if (std::equal(pixels, pixels + count, file.held.data())) return true;  // the held one goes on
    if (at > file.heldAt && !writeHeld(file, at - file.heldAt)) return false;
  }
  std::copy(pixels, pixels + count, file.held.data());
  file.heldAt = file.heldAt < 0 ? 0 : std::max(at, file.heldAt);
  return true;
}

std::string finishAnimation(AnimationFile& file, int64_t end) {
  bool done = file.error.empty();
  if (done && file.heldAt < 0) done = fail(file, "no picture was shown");
  if (done) done = writeHeld(file, std::max<int64_t>(1, end - file.heldAt));
  if (done) {
    uint8_t size[4];
    put32(size, uint32_t(file.bytes - 8));
    if (::pwrite(file.fd, size, 4, 4) != 4) done = fail(file, reason(errno));
  }
  if (done && ::fsync(file.fd) != 0) done = fail(file, reason(errno));
  if (done) done = stillThere(file);
  const int fd = std::exchange(file.fd, -1);
  if (fd >= 0 && ::close(fd) != 0) done = fail(file, reason(errno));
  if (done && ::rename(file.temporary.c_str(), file.path.c_str()) != 0) done = fail(file, reason(errno));
  if (!done) {
    const std::string why = file.error;
    abandonAnimation(file);
    return why;
  }
  file.temporary.clear();
  return {};
}

void abandonAnimation(AnimationFile& file) {
  if (file.fd >= 0) ::close(std::exchange(file.fd, -1));
  if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
  file.temporary.clear();
  if (file.error.empty()) file.error = "abandoned";
}
}  // namespace platform::qt
