// Border colour, text area, scrolling, inverted rectangles and reading the screen's text back.
#pragma once
#include "kolvane/area.h"
