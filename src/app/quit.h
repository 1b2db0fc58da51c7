// The last call of a program: closing message, log line, end of the calling thread.
#pragma once
#include <cstdint>

[[noreturn]] void t_QuitProgram(uint8_t window);
