// Showing and hiding windows of every kind; the text windows' contents.
#pragma once
#include <cstdint>

struct NativeTextView;

void t_WindowVisible(uint8_t window, bool visible);
void t_ClearTextWindow(NativeTextView* view);
