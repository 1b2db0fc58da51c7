// The general pasteboard (the system clipboard). Main thread only.
#pragma once
#include <optional>
#include <string>

#include "platform/image.h"

namespace platform {
void pasteboardClear();
void pasteboardSetString(const std::string& text);
// Plain text on the pasteboard, none when it holds no text.
std::optional<std::string> pasteboardString();
void pasteboardWriteImage(const t_Image& image);
}  // namespace platform
