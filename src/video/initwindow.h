// Window initialisation: memory allocation from the top, re-initialisation, clearing.
#pragma once
#include "kolvane/windows.h"
#include <cstdint>
#include <string>

void t_ClearWindowMemory(uint8_t window);
