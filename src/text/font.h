// Bitmap fonts: the t_Font record, the .font file loader and its LZW decoder.
#pragma once
#include "kolvane/font.h"
#include <cstdint>
#include <string>
#include <vector>

Bytes getbinaryfromfile(const std::string& path);
// Decodes a .font file's bytes (the loader's steps 4 to 7, without the file reading).
t_Font t_DecodeFont(const Bytes& file);
// The decompression step: format 102/100 with data become 2/0 with LZW-decoded data.
void t_DecompressFont(t_Font& font);
// Codes of width bits, most significant bit first.
// At most maxCodes codes are unpacked: every code gives at least one byte of output, so a
// decoder capped at n bytes never needs more than n + 1 of them.
std::vector<uint32_t> t_UnpackCodes(const uint8_t* data, std::size_t size, unsigned width,
                                    std::size_t maxCodes = SIZE_MAX);
// LZW without clear or end code; empty on a corrupt stream or beyond maxOutput bytes.
Bytes t_LzwDecode(const std::vector<uint32_t>& codes, std::size_t maxOutput);
