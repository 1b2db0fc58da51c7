// Short sounds from the bundle's resources, played on a PulseAudio stream; the system beep.
#pragma once
#include <cstdint>
#include <string>

struct NativeSound;

namespace platform {
// The decoded sound file of that name in the resources; none when missing or unreadable.
NativeSound* soundNamed(const std::string& fileName);
// True from the play request until its samples have drained.
bool soundIsPlaying(NativeSound* sound);
// Starts playback and returns at once; silent when there is no sound server.
void soundPlay(NativeSound* sound);
void beep();
// For tests: how often soundPlay was asked to play this sound, how often beep was called, and
// how often soundNamed was asked for any sound.
uint64_t soundRequests(NativeSound* sound);
uint64_t beepRequests();
uint64_t soundLookups();
}  // namespace platform
