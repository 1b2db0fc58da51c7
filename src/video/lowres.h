// Low-resolution block graphics in the colour plane, and quarter blocks in the character plane.
#pragma once
#include "kolvane/lowres.h"
