// Window initialisation: memory allocation from the top, re-initialisation, clearing.
#pragma once
#include <cstdint>
#include <string>

#include "text/font.h"

void t_InitWindow(uint8_t window, int64_t bitDepth, bool autoUpdate, int64_t width, int64_t height,
                  int64_t borderWidth, int64_t borderHeight, const t_Font& font, bool titleVisible);
void t_InitWindow(uint8_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  const std::string& fontName);
void t_ClearWindowMemory(uint8_t window);
