// The refresh process and explicit redraws.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<bool> t_AutoUpdateRunning;

void t_WindowAutoUpdateProcess();
void t_WindowUpdate(uint8_t window, bool deferred);
