// The click and the warning sound.
#pragma once
#include "kolvane/sound.h"
