// Reading a recording back with libwebp's own animation decoder, and with Pillow (Debian's
// python3-pil) as a decoder of another project: every frame as the whole canvas, with its time.
#pragma once
#include <webp/demux.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <cstdlib>
#include <cstring>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test {
struct DecodedFrame {
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, as the runtime's pictures
  int64_t end = 0;               // ms from the start until the frame gives way
};
struct Decoded {
  bool valid = false;
  int width = 0, height = 0;
  uint32_t loops = 0;
  std::vector<DecodedFrame> frames;
};

inline std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Decoded decodeAnimation(const std::string& path) {
  Decoded out;
  const std::vector<uint8_t> bytes = fileBytes(path);
  if (bytes.empty()) return out;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return out;
  options.color_mode = MODE_BGRA;  // little-endian words 0xAARRGGBB
  options.use_threads = 0;
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return out;
  WebPAnimInfo info;
  if (WebPAnimDecoderGetInfo(decoder, &info)) {
    out.width = int(info.canvas_width), out.height = int(info.canvas_height), out.loops = info.loop_count;
    out.valid = true;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
      uint8_t* frame = nullptr;
      int timestamp = 0;
      if (!WebPAnimDecoderGetNext(decoder, &frame, &timestamp)) {
        out.valid = false;
        break;
      }
      DecodedFrame f;
      f.pixels.resize(size_t(out.width) * out.height);
      std::memcpy(f.pixels.data(), frame, f.pixels.size() * 4);
      f.end = timestamp;
      out.frames.push_back(std::move(f));
    }
    out.valid = out.valid && out.frames.size() == info.frame_count;
  }
  WebPAnimDecoderDelete(decoder);
  return out;
}

// Pillow's reading: one line per frame, "<duration ms> <SHA-256 of its RGB bytes>"; on failure
// a text starting "failed".
inline std::string pillowFrames(const std::string& path) {
  const std::string script =
      "import hashlib, sys\n"
      "from PIL import Image, ImageSequence\n"
      "im = Image.open(sys.argv[1])\n"
      "assert im.format == 'WEBP' and im.is_animated\n"
      "for f in ImageSequence.Iterator(im):\n"
      "    rgb = f.convert('RGB').tobytes()\n"
      "    print(f.info['duration'], hashlib.sha256(rgb).hexdigest())\n";
  const std::string command = "/usr/bin/python3 -c \"$KOLVANE_PILLOW_SCRIPT\" '" + path + "' 2>&1";
  setenv("KOLVANE_PILLOW_SCRIPT", script.c_str(), 1);
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    if (pclose(pipe) != 0) text = "failed: " + text;
  }
  return text;
}

// The same hash of a picture's RGB bytes.
inline std::string rgbHash(const std::vector<uint32_t>& pixels) {
  QByteArray rgb;
  rgb.reserve(qsizetype(pixels.size() * 3));
  for (uint32_t p : pixels) rgb.append(char(p >> 16)).append(char(p >> 8)).append(char(p));
  return QCryptographicHash::hash(rgb, QCryptographicHash::Sha256).toHex().toStdString();
}
}  // namespace test
