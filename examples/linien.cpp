// linien: lines and circles with the mouse at 24 bits. A left click draws a line from the last
// point clicked, a right click a circle around it through the click; the keys 0 to 9 and A to F
// choose the colour, Escape ends.
#include <kolvane/kolvane.h>

#include <cmath>
#include <mutex>

namespace {
// Takes the oldest mouse click; false when there is none.
bool TakeClick(t_Event& click) {
  std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
  if (t_MouseEventQueue.empty()) return false;
  click = t_MouseEventQueue.front();
  t_MouseEventQueue.pop_front();
  t_MouseEventAvailable = !t_MouseEventQueue.empty();
  return true;
}
}  // namespace

void Linien() {
  t_InitWindow(0, 24, 40, 15, 16, "MenloBold 16x32.font");  // 640 x 480 pixels
  t_WindowCenter(0);
  t_WindowFront(0);
  t_Header(0, "Linien", "links Linie, rechts Kreis");
  t_RGBColor colour = t_PaletteColor(13);
  int64_t lastX = 320, lastY = 256;
  for (;;) {
    t_WaitEvent(-1);  // asleep until a key or a click comes
    for (int64_t key = t_ReadEvent(); key >= 0; key = t_ReadEvent()) {
      if (key == 27) t_QuitProgram(0);
      if (key < 256 && digitvalues[key] >= 0) colour = t_PaletteColor(digitvalues[key]);
    }
    for (t_Event click; TakeClick(click);) {
      if (click.ClickX < 0 || click.ClickY < 32) continue;  // outside, or on the header
      if (click.Index & 2) {
        const double dx = double(click.ClickX - lastX), dy = double(click.ClickY - lastY);
        t_DrawCircle(0, lastX, lastY, int64_t(std::lround(std::sqrt(dx * dx + dy * dy))), colour);
      } else {
        t_DrawLine(0, lastX, lastY, click.ClickX, click.ClickY, colour);
        lastX = click.ClickX, lastY = click.ClickY;
      }
    }
  }
}

int main(int argc, char** argv) { return kolvane_run(argc, argv, Linien); }
