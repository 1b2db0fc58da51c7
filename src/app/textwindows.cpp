// Showing and hiding windows of every kind; the text windows' contents.
#include "app/textwindows.h"

void t_WindowVisible(uint8_t, bool) {}
void t_ClearTextWindow(NativeTextView*) {}
