// The one writer of diagnostic lines and redirected text on standard output.
#pragma once
#include "kolvane/tools.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Waits at most the given time until everything written so far is on standard output; true
// when it is.
bool t_FlushOutput(int64_t milliseconds);
// How many bytes may wait for the reader before writes are dropped (1 MiB unless set).
void t_SetOutputLimit(std::size_t bytes);
// How many lines of one kind (equal but for their numbers) pass per second before the rest of
// that second is counted in one line (100 unless set; 0 lets every line pass).
void t_SetRepeatLimit(int64_t linesPerSecond);

// Tests read what was written: the sink sees every line (with its '\n') and every text piece, in
// order, before it goes to standard output. Pass an empty function to remove the sink.
void t_SetOutputSink(std::function<void(std::string_view)> sink);
