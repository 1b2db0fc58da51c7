// The one writer of diagnostic lines and redirected text on standard output.
#pragma once
#include "kolvane/tools.h"
#include <functional>
#include <string>
#include <string_view>


// Tests read what was written: the sink sees every line (with its '\n') and every text piece.
// Output still goes to standard output. Pass an empty function to remove the sink.
void t_SetOutputSink(std::function<void(std::string_view)> sink);
