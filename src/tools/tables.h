// Tools start-up: character tables, the system generator's seed, thread numbers, rnd.
#pragma once
#include "kolvane/tools.h"
