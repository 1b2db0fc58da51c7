// The one writer of diagnostic lines and redirected text on standard output.
#pragma once
#include <functional>
#include <string>
#include <string_view>

// Writes one whole line (a line end is added) and flushes; safe from any thread.
void t_WriteLine(std::string_view line);
// Writes text without a line end (output redirected to standard output); same lock as lines.
void t_WriteText(std::string_view text);

// Tests read what was written: the sink sees every line (with its '\n') and every text piece.
// Output still goes to standard output. Pass an empty function to remove the sink.
void t_SetOutputSink(std::function<void(std::string_view)> sink);
