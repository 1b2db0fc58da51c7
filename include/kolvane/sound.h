/// \file
/// Sounds from the resources ("click.aif", "sysbeep.aif"); without a sound server they are silent.
#pragma once

/// Starts the click sound unless it is playing; the warning sound when the file is missing.
void playclick();
/// Starts the warning sound unless it is playing; the desktop's beep when the file is missing.
void playsysbeep();
