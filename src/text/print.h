// The print family: control codes, display modes, escape commands, header and rules, Ctrl-S pause.
#pragma once
#include "kolvane/text.h"
#include <cstdint>
#include <string>
#include <vector>

struct t_DisplayResult {
  int64_t Code;
  bool Inverse;
  uint8_t Colour;
};
t_DisplayResult t_ApplyDisplayMode(uint8_t window, int64_t code);
