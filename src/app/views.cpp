// The graphic views' logic: drawing the window's picture, key release, modifiers, mouse release.
#include "app/delegate.h"

bool viewAcceptsFirstResponder(int) { return true; }
void viewKeyUp(int) {}
void viewFlagsChanged(const t_KeyInput&) {}
void viewMouseUp(int) {}
bool viewWantsUpdateLayer(int) { return false; }
t_ImageRef viewUpdateLayer(int) { return nullptr; }
t_ImageRef viewDrawRect(int, bool& superclassDraws) {
  superclassDraws = true;
  return nullptr;
}
