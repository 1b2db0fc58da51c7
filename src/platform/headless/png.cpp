// The driver without a window system encodes no pictures.
#include "platform/png.h"

namespace platform {
std::string writePng(std::FILE*, const t_Image&) { return "this driver writes no PNG files"; }
}  // namespace platform
