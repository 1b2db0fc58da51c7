// Line input: keys, the J/N question, the line editor with copy and paste.
#pragma once
#include "kolvane/input.h"
