// Window placement, size, title and title bar, ordering, and the window's picture as an image.
#pragma once
#include "kolvane/image.h"
#include "kolvane/windows.h"
#include <cstdint>
#include <string>

#include "platform/image.h"
