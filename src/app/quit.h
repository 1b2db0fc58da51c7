// The last call of a program: closing message, log line, end of the calling thread.
#pragma once
#include "kolvane/run.h"
