// Conversions between strings (UTF-8 std::string), byte strings and numbers, German number
// format, and the BASIC-like string family (positions count Unicode scalars from 1).
#pragma once
#include "kolvane/tools.h"
