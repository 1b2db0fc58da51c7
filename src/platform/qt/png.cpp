// PNG encoding for saved pictures (t_SavePicture, Datei > Bild sichern …): libpng's simplified
// writer, rows of red, green and blue.
#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/png.h"

namespace platform {
std::string writePng(std::FILE* file, const t_Image& image) {
  std::vector<uint8_t> rgb(std::size_t(image.Width) * std::size_t(image.Height) * 3);
  for (std::size_t i = 0; i * 3 < rgb.size(); ++i) {
    const uint32_t p = image.Pixels[i];
    rgb[3 * i] = uint8_t(p >> 16), rgb[3 * i + 1] = uint8_t(p >> 8), rgb[3 * i + 2] = uint8_t(p);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.Width);
  png.height = png_uint_32(image.Height);
  png.format = PNG_FORMAT_RGB;
  errno = 0;
  if (png_image_write_to_stdio(&png, file, 0, rgb.data(), png_int_32(image.Width * 3), nullptr)) return {};
  // A failed write says why in errno (a full disk); the library's own message says less.
  char buffer[256];
  const int error = errno;
  const std::string why = std::ferror(file) && error != 0 ? strerror_r(error, buffer, sizeof buffer)
                          : png.message[0]                ? png.message
                                                          : "the PNG library failed";
  png_image_free(&png);
  return why;
}
}  // namespace platform
