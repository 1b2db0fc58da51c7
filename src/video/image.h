// The picture of a graphic window, converted from its graphic block.
#pragma once
#include "kolvane/image.h"
#include <cstdint>
#include <vector>

#include "platform/image.h"

// Frees the window's spare picture buffers (its size is about to change).
void t_ReleaseImageBuffers(uint8_t window);
// Source bytes kept beside a picture that are no longer needed: the window's next full picture
// takes them as its copy. Called without the runtime lock.
void t_GiveBackCopy(uint8_t window, std::vector<uint8_t>&& copy);

// The conversion paths (0 the scalar formula, 1 SSSE3, 2 AVX2), so that each can be checked
// against the scalar one; t_WindowImage takes the best path this processor has.
bool t_ImagePathAvailable(int path);
void t_ConvertPixels(int path, int64_t bitDepth, const uint8_t* source, uint32_t* destination, int64_t pixels);
// Pixels from to to (not included) of a block, counted from its first pixel, into the same
// places of a picture, on the best path.
void t_ConvertRange(int64_t bitDepth, const uint8_t* block, uint32_t* picture, int64_t from, int64_t to);
// Pixels from to from + count of one row of whole bytes (row: its first byte) into out[0..count),
// on the best path.
void t_ConvertRow(int64_t bitDepth, const uint8_t* row, int64_t from, int64_t count, uint32_t* out);
