/// \mainpage Kolvane: your own programs
///
/// The runtime imitates a 1980s home computer's screen in real windows: eight graphic windows
/// with a character grid, control codes, lo-res blocks, line input, key, mouse and menu events,
/// pixels, files and sounds. Include kolvane/kolvane.h and see its files: kolvane/run.h (the
/// entry), kolvane/windows.h, kolvane/text.h, kolvane/input.h, kolvane/lowres.h,
/// kolvane/pixels.h, kolvane/area.h, kolvane/font.h, kolvane/image.h, kolvane/recording.h,
/// kolvane/events.h, kolvane/tools.h, kolvane/sound.h and kolvane/files.h. Build with
/// `pkg-config --cflags --libs kolvane`, or in CMake with find_package(Kolvane) and the target
/// Kolvane::kolvane.
///
/// \section first The first program
///
/// A program is one routine without arguments that `main` hands to kolvane_run (kolvane/run.h).
/// It sets up a graphic window, shows it and prints into it:
///
/// \code
/// #include <kolvane/kolvane.h>
///
/// void Hallo() {
///   t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font");  // 40 x 12 cells, 24 bits
///   t_WindowCenter(0);
///   t_WindowFront(0);
///   t_Print(0, "Wie heißt du?\r");                            // code 13: a new line
///   std::string name = t_InputForm(0, "Name: ", "", false, 0, 20);
///   t_Print(0, "Guten Tag, " + name + "!\r");
///   t_QuitProgram(0);
/// }
///
/// int main(int argc, char** argv) { return kolvane_run(argc, argv, Hallo); }
/// \endcode
///
/// `c++ hallo.cpp $(pkg-config --cflags --libs kolvane) -o hallo` builds it. Every window is
/// hidden until the program shows one; the windows share one menu bar, and the application runs
/// until the user chooses Datei > Beenden (Ctrl+Q), also after the routine has ended. A refused
/// call (a window number out of range, a window not initialised, a font that is missing) writes
/// one line to standard output, beginning with the operation's name, and does nothing.
///
/// \section threads Threads
///
/// The window system runs on the main thread, which kolvane_run keeps. The routine runs on a
/// thread of its own with a 1 GiB stack, so it may wait as long as it likes: t_GetKey,
/// t_InputForm and t_GetYesNo wait for keys there, and the windows stay responsive. Windows made
/// with t_InitWindow's short form are redrawn 30 times a second from what the routine wrote, with
/// no call to draw. The mouse and menu routines (t_MouseHandler, t_MenuHandler in
/// kolvane/events.h) run on worker threads after each click or choice, beside the routine; the
/// operations may be called from any of these threads, each one at a time.
///
/// \section coordinates Coordinates
///
/// - Text: columns and lines of the character grid count from 1 at the top left
///   (kolvane/text.h); t_WindowPos tells the grid's and the text area's size.
/// - Blocks: (0, 0) is the top left block, two blocks stacked in every cell (kolvane/lowres.h).
/// - Pixels: a mouse event's `ClickX` and `ClickY` are pixels of the drawing area from its top
///   left, whatever size the window is shown at (kolvane/events.h), and so are the coordinates
///   of the pixel operations (kolvane/pixels.h); pictures (kolvane/image.h) run row after row
///   from the top left.
/// - Windows: positions and sizes are points with the origin at the bottom left of the main
///   screen (kolvane/windows.h).
///
/// \section colours Colours
///
/// Sixteen palette colours, numbered 0 to 15 (listed in kolvane/lowres.h). Every cell of the
/// grid has a colour byte: the ink (foreground) in its high nibble, the paper (background) in its
/// low nibble; a fresh window writes ink 12 (green) on paper 0 (black). In printed text, Escape
/// with "@" to "O" sets the ink to 0 to 15 and Escape with "P" to "_" the paper; t_Color sets the
/// ink for printing and plotting. A lo-res block is one nibble of its cell's colour byte, so
/// blocks and text share the cells (kolvane/lowres.h).
///
/// \section keys Keys
///
/// Each key typed into a graphic window becomes one event with a value 0 to 255 in the runtime's
/// 8-bit character set (Latin-1 for the printable ones): 13 Return, 27 Escape, 127 Backspace,
/// 129 F1, the arrows 8, 21, 11 and 10. kolvane/input.h has the whole table. t_GetKey and
/// t_ReadEvent take the oldest event; t_InputForm edits a line with them.
///
/// \section resources Where fonts and sounds come from
///
/// The fonts "MenloBold 16x32.font" and "MenloRegular 16x32.font" and the sounds "click.aif" and
/// "sysbeep.aif" are the installed Kolvane's resources. A program in a bundle of its own
/// (`X.app/Contents/bin/`) takes them from `X.app/Contents/Resources/`. Any other program takes
/// them from the folder that the environment variable KOLVANE_RESOURCES names, else from the
/// installation it was compiled against (`<prefix>/lib/kolvane/Kolvane.app/Contents/Resources`,
/// the prefix of the headers its compiler read, so a prefix that was copied or moved before the
/// build serves as well), else from the installed Kolvane's bundle. When a font is missing, the
/// first such failure adds a line naming the folders searched, in order, and KOLVANE_RESOURCES.
/// A missing sound file gives the desktop's beep instead; without a sound server every sound is
/// silent.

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
#include "kolvane/pixels.h"
#include "kolvane/recording.h"
#include "kolvane/run.h"
#include "kolvane/sound.h"
#include "kolvane/text.h"
#include "kolvane/tools.h"
#include "kolvane/windows.h"
