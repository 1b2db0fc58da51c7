// A lossless animated WebP file written frame by frame as the pictures come, so that memory stays
// bounded however long it runs. Rules:
// - A frame is the part of the picture that changed since the last frame written (unchanged
//   pixels in it transparent, blended onto the canvas); the first frame is the whole picture.
// - A picture is written once the next different one arrives, with its duration then known; one
//   equal to the last adds nothing, one arriving in the same millisecond replaces it.
// - The file is written under a temporary name beside the chosen one and renamed when complete;
//   after a failure nothing is left under either name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::qt {
struct AnimationFile {
  std::string path;       // the chosen name
  std::string temporary;  // written meanwhile, in the same folder
  int fd = -1;
  int width = 0, height = 0;
  std::vector<uint32_t> canvas;   // what the frames written so far show
  std::vector<uint32_t> held;     // the latest picture, not yet written
  int64_t heldAt = -1;            // when it was shown, ms since the start; -1: none yet
  std::vector<uint32_t> scratch;  // the frame being encoded
  uint64_t bytes = 0;             // written so far
  int64_t frames = 0;             // frames written
  std::string error;              // the first failure, why
};

// Creates the temporary file; "" when done, else why not.
std::string openAnimation(AnimationFile& file, const std::string& path);
// The picture (width x height words 0xAARRGGBB) shown from at ms on; at never decreases, and
// every picture has the first one's size. False once the file has failed (file.error says why).
bool addAnimationFrame(AnimationFile& file, const uint32_t* pixels, int width, int height, int64_t at);
// Writes the held picture as shown until end, completes the file and gives it its name; "" when
// done, else why not, and the temporary file is gone.
std::string finishAnimation(AnimationFile& file, int64_t end);
// Gives up: the temporary file is removed.
void abandonAnimation(AnimationFile& file);
}  // namespace platform::qt
