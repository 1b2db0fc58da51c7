// malen: lo-res drawing with the mouse. A click plots a block in the clicked cell, the keys 0 to 9
// and A to F choose its colour, Escape ends.
#include <kolvane/kolvane.h>

#include <mutex>

// Takes the oldest mouse click; false when there is none.
bool TakeClick(t_Event& click) {
  std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
  if (t_MouseEventQueue.empty()) return false;
  click = t_MouseEventQueue.front();
  t_MouseEventQueue.pop_front();
  t_MouseEventAvailable = !t_MouseEventQueue.empty();
  return true;
}

void Malen() {
  t_InitWindow(0, 24, 40, 15, 16, "MenloBold 16x32.font");  // cells of 16 x 32: blocks of 16 x 16
  t_WindowCenter(0);
  t_WindowFront(0);
  t_Header(0, "Malen", "0-9 A-F: Farbe, Esc: Ende");
  t_Color(0, 13);
  for (int64_t key = t_ReadEvent(); key != 27; key = t_ReadEvent()) {
    if (key >= 0 && key < 256 && digitvalues[key] >= 0) t_Color(0, digitvalues[key]);
    // Below the header, every click paints the block under the mouse.
    for (t_Event click; TakeClick(click);)
      if (click.ClickX >= 0 && click.ClickY >= 32) t_Plot(0, click.ClickX / 16, click.ClickY / 16);
    if (key < 0) t_WaitEvent(-1);  // asleep until the next key or click
  }
  t_QuitProgram(0);
}

int main(int argc, char** argv) { return kolvane_run(argc, argv, Malen); }
