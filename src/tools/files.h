// Open and save dialogs for programs, and the file name of a path.
#pragma once
#include "kolvane/files.h"
