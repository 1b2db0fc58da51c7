// The print family: control codes, display modes, escape commands, header and rules, Ctrl-S pause.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

void t_Print(uint8_t window, const std::string& text);           // UTF-8, each Unicode scalar
void t_Print(uint8_t window, const std::vector<uint8_t>& bytes);  // each byte
void t_PrintChar(uint8_t window, uint8_t code);
void t_PrintSpc(uint8_t window, int64_t n);
void t_PrintTab(uint8_t window, int64_t column, uint8_t fill);
void t_PrintControl(uint8_t window, uint8_t code);

struct t_DisplayResult {
  int64_t Code;
  bool Inverse;
  uint8_t Colour;
};
t_DisplayResult t_ApplyDisplayMode(uint8_t window, int64_t code);

struct t_PauseResult {
  bool Paused;
  int64_t Value;
};
t_PauseResult t_PausePrinting(int64_t key, bool wait);

void t_Header(uint8_t window, const std::string& title, const std::string& copyright);
void t_TextLine(uint8_t window);
void t_TextHline(uint8_t window, int64_t from, int64_t to, int64_t line, uint8_t code);
