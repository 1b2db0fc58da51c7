// Line input: keys, the J/N question, the line editor with copy and paste.
#pragma once
#include <cstdint>
#include <string>

std::string t_GetKey(uint8_t window);
int64_t t_GetYesNo(uint8_t window, int64_t defaultValue, bool echo);
std::string t_InputForm(uint8_t window, const std::string& prompt, const std::string& preset, bool noWait,
                        int64_t mode, int64_t maxCharacters);
void t_InputEdit(uint8_t window, int64_t key);
void t_InputInsert(uint8_t window, int64_t code);
void t_PostText(const std::string& text);
