/// \file
/// The program entry: start the application with a program of your own, and end that program.
#pragma once
#include <cstdint>

/// What kolvane_run calls: `header` is the path under which the program's compiler read this
/// header, `<prefix>/include/kolvane/run.h` for an installed Kolvane.
int kolvane_run_from_header(const char* header, int argc, char** argv, void (*program)());

/// Starts the application (windows, menus, the three text windows) and runs `program` on a
/// thread of its own with a 1 GiB stack, as Kolvane runs its game; call it from `main`.
/// Returns the application's exit status once the user quits (Datei > Beenden).
///
/// A program without a bundle of its own finds its fonts and sounds in the folder that the
/// environment variable KOLVANE_RESOURCES names, else in the installation it was compiled
/// against: the prefix of this header's absolute path, wherever that prefix was copied or moved
/// before the program was built (`<prefix>/lib/kolvane/Kolvane.app/Contents/Resources`), else in
/// the installed Kolvane's bundle.
inline int kolvane_run(int argc, char** argv, void (*program)()) {
  return kolvane_run_from_header(__FILE__, argc, argv, program);
}

/// Ends the program: leaves "(Programm Ende)" on the last text line of `window`, writes one log
/// line and ends the calling thread. Does not return; the application stays open.
[[noreturn]] void t_QuitProgram(uint8_t window);
