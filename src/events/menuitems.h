// Menu bar items by the titles of their menus.
#pragma once
#include "kolvane/events.h"
