// The print family: control codes, display modes, escape commands, header and rules, Ctrl-S pause.
#include "text/print.h"

void t_Print(uint8_t, const std::string&) {}
void t_Print(uint8_t, const std::vector<uint8_t>&) {}
void t_PrintChar(uint8_t, uint8_t) {}
void t_PrintSpc(uint8_t, int64_t) {}
void t_PrintTab(uint8_t, int64_t, uint8_t) {}
void t_PrintControl(uint8_t, uint8_t) {}
t_DisplayResult t_ApplyDisplayMode(uint8_t, int64_t) { return {-2, false, 240}; }
t_PauseResult t_PausePrinting(int64_t, bool) { return {false, 0}; }
void t_Header(uint8_t, const std::string&, const std::string&) {}
void t_TextLine(uint8_t) {}
void t_TextHline(uint8_t, int64_t, int64_t, int64_t, uint8_t) {}
