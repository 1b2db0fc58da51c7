// The layer's picture type: W x H words 0xAARRGGBB, row after row from the top-left.
#pragma once
#include "kolvane/image.h"
