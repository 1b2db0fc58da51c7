/// \file
/// Everything a Kolvane program uses. Write a routine that takes no arguments, hand it to
/// kolvane_run from `main`, and call the `t_` operations from it:
///
/// \code
/// #include <kolvane/kolvane.h>
///
/// void Hallo() {
///   t_InitWindow(0, 24, 40, 10, 16, "MenloBold 16x32.font");
///   t_WindowCenter(0);
///   t_WindowFront(0);
///   t_Print(0, "Hallo!");
///   t_GetKey(0);
///   t_QuitProgram(0);
/// }
///
/// int main(int argc, char** argv) { return kolvane_run(argc, argv, Hallo); }
/// \endcode
///
/// Every operation that takes a graphic window checks its number and that the window is
/// initialised; on failure it writes one line to standard output and does nothing.
#pragma once
#include "kolvane/area.h"
#include "kolvane/events.h"
#include "kolvane/files.h"
#include "kolvane/font.h"
#include "kolvane/image.h"
#include "kolvane/input.h"
#include "kolvane/lowres.h"
#include "kolvane/run.h"
#include "kolvane/sound.h"
#include "kolvane/text.h"
#include "kolvane/tools.h"
#include "kolvane/windows.h"
