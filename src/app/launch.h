// The program thread: its start and the hand-over of its body.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

extern std::atomic<bool> t_ProgramStarting;

void startprocess(std::function<void()> body, int64_t stackSize);
