// Tools start-up: character tables, the system generator's seed, thread numbers, rnd.
#pragma once
#include <cstdint>

extern uint8_t uppercasetable[256];
extern uint8_t lowercasetable[256];
extern uint8_t hexdigits[16];
extern int64_t digitvalues[256];
extern bool toolsready;

void initzebtools();
int64_t t_ThreadNumber();
int64_t rnd(int64_t n);
