/// \file
/// Recording what a graphic window shows as a lossless animated WebP file, which browsers and
/// image viewers play: every picture the window shows, pixel for pixel, for as long as it was
/// shown. The Bearbeiten menu's "Aufnahme starten" does the same for the active window.
#pragma once
#include <cstdint>
#include <string>

/// Starts recording graphic window 0 to 7, which must be shown, into the file `path` (written
/// under a temporary name beside it until the recording ends). Returns true when it records;
/// otherwise one line says why.
bool t_StartRecording(uint8_t window, const std::string& path);
/// Ends the recording of graphic window 0 to 7 and completes its file. Returns true when the
/// file was written; otherwise one line says why, and nothing is left under its name. Hiding the
/// window or quitting ends a recording too.
bool t_StopRecording(uint8_t window);
/// Returns whether graphic window 0 to 7 is being recorded.
bool t_Recording(uint8_t window);
