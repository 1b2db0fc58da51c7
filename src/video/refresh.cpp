// The refresh process and explicit redraws.
#include "video/refresh.h"

std::atomic<bool> t_AutoUpdateRunning{false};

void t_WindowAutoUpdateProcess() {}
void t_WindowUpdate(uint8_t, bool) {}
