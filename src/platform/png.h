// Encoding a picture as a PNG stream, a driver's: Qt's with libpng; the headless one has none.
#pragma once
#include <cstdio>
#include <string>

#include "platform/image.h"

namespace platform {
// Writes image's red, green and blue as a PNG stream to file; "" when done, else why not.
// Any thread.
std::string writePng(std::FILE* file, const t_Image& image);
}  // namespace platform
