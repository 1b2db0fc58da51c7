// The refresh process and explicit redraws.
#pragma once
#include "kolvane/windows.h"
#include <atomic>
#include <cstdint>

extern std::atomic<bool> t_AutoUpdateRunning;

void t_WindowAutoUpdateProcess();
