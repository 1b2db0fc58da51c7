/// \file
/// The program entry: start the application with a program of your own, and end that program.
#pragma once
#include <cstdint>

/// Starts the application (windows, menus, the three text windows) and runs `program` on a
/// thread of its own with a 1 GiB stack, as Kolvane runs its game; call it from `main`.
/// Returns the application's exit status once the user quits (Datei > Beenden).
int kolvane_run(int argc, char** argv, void (*program)());

/// Ends the program: leaves "(Programm Ende)" on the last text line of `window`, writes one log
/// line and ends the calling thread. Does not return; the application stays open.
[[noreturn]] void t_QuitProgram(uint8_t window);
