// Showing and hiding windows of every kind; the text windows' contents.
#pragma once
#include "kolvane/windows.h"
#include <cstdint>

struct NativeTextView;

void t_ClearTextWindow(NativeTextView* view);
