// The game's sounds over the buffers: the per-group effect cache, the volumes of the kinds and the stage loop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SoundDevice.h"
#include "runtime/Arrays.h"

constexpr int kStageLoopBuffer = 146;

extern rt::Array2<std::string, 0, 15, 0, 10> soundNames;   // (group, entry 1..10); "" = entry free

// Plays buffer index once at the volume of the kind (1 effects, 2 voice, other full) and the pan of x
// (512 = centre). A buffer still playing goes on; an empty slot or a number outside 0..200 plays nothing.
void PlaySoundBuffer(int index, double x, int volumeKind);

// Plays the sound name & ".qv3" in the group's cache (group 0..15, else a run-time failure), loading it
// into a free entry, or entry 1 when all ten hold other names, the first time the name is asked for.
void PlaySoundEffect(int group, std::string_view name, double x, int volumeKind);

// Replaces the looping sound in buffer 146 by the loop of the current stage and starts it.
void PlayStageLoopSound();

// The volume rule of the buffers: the kind's setting, a third of it unless silent, in hundredths of a
// decibel within -10000..0; and the pan of x, (x - 512) within -512..512 times 19.
long SoundBufferVolume(int volumeKind);
long SoundBufferPan(double x);

void ResetSoundState();
