// The process entry: Kolvane's own program is the brick-out game.
#include "game/demo.h"
#include "kolvane/run.h"

int main(int argc, char** argv) { return kolvane_run(argc, argv, DemoMain); }
