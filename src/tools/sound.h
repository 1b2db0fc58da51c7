// The click and the warning sound.
#pragma once

void playclick();
void playsysbeep();
