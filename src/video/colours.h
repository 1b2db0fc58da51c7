// How a colour is stored at the depths that cannot hold it: the rules glyph drawing and the pixel
// operations share.
#pragma once
#include <cstdint>

#include "video/memory.h"

// 1 bit: white from a sum of 384 on.
inline bool t_OneBitOf(unsigned r, unsigned g, unsigned b) { return r + g + b >= 384; }

// 8 and 16 bits.
inline uint8_t t_GreyOf(unsigned r, unsigned g, unsigned b) { return uint8_t((r + g + b) / 3); }

// 4 bits: greys by their sum, every other colour by the nearest palette entry (ties to the lower).
inline uint8_t t_FourBitIndex(unsigned r, unsigned g, unsigned b) {
  if (r == g && g == b) {
    const unsigned sum = r + g + b;
    if (sum < 192) return 0;
    if (sum <= 383) return 5;
    if (sum < 576) return 10;
    return 15;
  }
  auto distance = [&](unsigned i) {
    const int dr = int(t_PaletteRed[i]) - int(r), dg = int(t_PaletteGreen[i]) - int(g),
              db = int(t_PaletteBlue[i]) - int(b);
    return unsigned(dr * dr + dg * dg + db * db);
  };
  unsigned best = distance(0) < 65535 ? distance(0) : 65535;
  uint8_t index = 0;
  for (unsigned i = 1; i < 16; ++i) {
    const unsigned d = distance(i);
    if (d < best) {
      best = d;
      index = uint8_t(i);
    }
  }
  return index;
}
