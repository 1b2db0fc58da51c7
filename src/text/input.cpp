// Line input: keys, the J/N question, the line editor with copy and paste.
#include "text/input.h"

std::string t_GetKey(uint8_t) { return {}; }
int64_t t_GetYesNo(uint8_t, int64_t, bool) { return 0; }
std::string t_InputForm(uint8_t, const std::string&, const std::string&, bool, int64_t, int64_t) { return {}; }
void t_InputEdit(uint8_t, int64_t) {}
void t_InputInsert(uint8_t, int64_t) {}
void t_PostText(const std::string&) {}
