// The process's edges: what the start needs before anything else runs.
#pragma once

namespace platform {
// First step of the start, before anything opens a file: each of the standard descriptors 0, 1
// and 2 that is closed is opened on /dev/null (so no later file or connection takes its number
// and receives the diagnostics), and a reader of a pipe that goes away no longer ends the process.
void prepareProcessEdges();
}  // namespace platform
