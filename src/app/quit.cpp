// The last call of a program: closing message, log line, end of the calling thread.
#include "app/quit.h"

#include "platform/threads.h"

void t_QuitProgram(uint8_t) { platform::exitThread(); }
