// The runtime interface driven by a byte string: each input is a sequence of runtime calls on up to
// eight windows, with arguments biased towards the extremes. After every call the harness checks
// that no byte of video memory outside the blocks of the windows the call names has changed and
// that every text cursor stays inside its grid. Shared by api_fuzz and the replay of its findings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace apifuzz {
// Once per process, after the window system is up: tools, memory, fonts, write guard.
void setUp();
// Runs one input from a fresh runtime state; answers what broke, or "" when every check held.
// firstTableOnly: the input was found when the harness had its first 30 operations only.
std::string run(const uint8_t* data, std::size_t size, bool firstTableOnly = false);
// Makes the video memory writable again for code that runs after the harness.
void tearDown();
// Executions so far that ran clean.
uint64_t cleanRuns();
}  // namespace apifuzz
