// The text cursor: home, end, tabs, steps with wrap and scroll, clearing, the visible cursor.
#pragma once
#include "kolvane/text.h"
