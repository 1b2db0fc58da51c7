// apfel: the Mandelbrot set at 24 bits, drawn pixel by pixel, row after row. "+" and "-" zoom in
// and out, the arrow keys move the middle, Escape ends; a key stops a picture half drawn.
#include <kolvane/kolvane.h>

namespace {
const int64_t kWidth = 640, kHeight = 384;  // 12 of the 13 text lines; the last one is for text
const int64_t kMost = 200;                  // iterations before a point counts as in the set

// Black in the set; outside, a colour from how soon the point ran away.
t_RGBColor Colour(int64_t n) {
  if (n >= kMost) return t_RGB(0, 0, 0);
  return t_RGB(n * 7 % 256, n * 13 % 256, 128 + n * 29 % 128);
}

int64_t Iterations(double re, double im) {
  double a = 0, b = 0;
  int64_t n = 0;
  for (; n < kMost && a * a + b * b <= 4; ++n) {
    const double next = a * a - b * b + re;
    b = 2 * a * b + im;
    a = next;
  }
  return n;
}

// Draws the picture around (cx, cy), `scale` per pixel; returns a key typed meanwhile, or -1
// once it is whole.
int64_t Draw(double cx, double cy, double scale) {
  for (int64_t y = 0; y < kHeight; ++y) {
    for (int64_t x = 0; x < kWidth; ++x)
      t_SetPixel(0, x, y,
                 Colour(Iterations(cx + double(x - kWidth / 2) * scale, cy + double(y - kHeight / 2) * scale)));
    const int64_t key = t_ReadEvent();
    if (key >= 0) return key;
  }
  return -1;
}
}  // namespace

void Apfel() {
  t_InitWindow(0, 24, 40, 13, 16, "MenloBold 16x32.font");  // 640 x 416 pixels
  t_WindowTitle(0, "Apfel");
  t_WindowCenter(0);
  t_WindowFront(0);
  t_Vtab(0, 13);
  t_Print(0, "+ - Zoom, Pfeile: Mitte, Esc: Ende");
  double cx = -0.6, cy = 0, scale = 3.0 / double(kWidth);
  for (;;) {
    int64_t key = Draw(cx, cy, scale);
    // Asleep until the next key: no polling.
    while (key < 0) {
      t_WaitEvent(-1);
      key = t_ReadEvent();
    }
    switch (key) {
      case 27: t_QuitProgram(0);
      case '+': scale /= 2; break;
      case '-': scale *= 2; break;
      case 8: cx -= double(kWidth / 4) * scale; break;    // left
      case 21: cx += double(kWidth / 4) * scale; break;   // right
      case 11: cy -= double(kHeight / 4) * scale; break;  // up
      case 10: cy += double(kHeight / 4) * scale; break;  // down
      default: break;
    }
  }
}

int main(int argc, char** argv) { return kolvane_run(argc, argv, Apfel); }
