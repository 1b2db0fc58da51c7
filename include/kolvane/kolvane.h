/// \mainpage Kolvane: your own programs
///
/// The runtime imitates a 1980s home computer's screen in real windows: eight graphic windows
/// with a character grid, control codes, lo-res blocks, line input, key, mouse and menu events,
/// files and sounds. Include kolvane/kolvane.h and see its files: kolvane/run.h (the entry),
/// kolvane/windows.h, kolvane/text.h, kolvane/input.h, kolvane/lowres.h, kolvane/area.h,
/// kolvane/font.h, kolvane/image.h, kolvane/recording.h, kolvane/events.h, kolvane/tools.h,
/// kolvane/sound.h and kolvane/files.h. Build with `pkg-config --cflags --libs kolvane`, or in
/// CMake with find_package(Kolvane) and the target Kolvane::kolvane.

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
#include "kolvane/recording.h"
#include "kolvane/run.h"
#include "kolvane/sound.h"
#include "kolvane/text.h"
#include "kolvane/tools.h"
#include "kolvane/windows.h"
