// Clicks into the graphic views become mouse events; the close box hides its window.
#include "events/mouse.h"

#include "app/delegate.h"
#include "events/event.h"

std::atomic<bool> t_MouseLeftPressed{false};
std::atomic<bool> t_MouseRightPressed{false};

void t_MouseEventHandler(uint8_t, const t_MouseInput&, double, double) {}
void t_MouseEventPostCloseBoxClick(uint8_t) {}
void viewMouseDown(uint8_t, const t_MouseInput&, bool rightButton) {
  t_MouseLeftPressed = !rightButton;
  t_MouseRightPressed = rightButton;
}
