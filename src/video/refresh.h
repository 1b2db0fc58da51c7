// The refresh process and explicit redraws.
#pragma once
#include "kolvane/windows.h"
#include <atomic>
#include <cstdint>

extern std::atomic<bool> t_AutoUpdateRunning;

void t_WindowAutoUpdateProcess();
// A window became ready to be served: the refresh process looks at once.
void t_WakeRefreshProcess();
