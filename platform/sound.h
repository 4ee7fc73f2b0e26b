// Sound buffers over the mixer's channels, the per-group effect cache and the stage loop sound.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Arrays.h"

struct Mix_Chunk;

// One numbered buffer: buffer i plays on mixer channel i. On the recording backend a loaded buffer holds
// no sound (chunk stays null) but is marked loaded once its file was read as a wave file.
struct SoundBuffer {
    Mix_Chunk* chunk = nullptr;
    bool loaded = false;
};

constexpr int kSoundBufferCount = 201;  // buffers 0..200
constexpr int kStageLoopBuffer = 146;
constexpr int kVoiceChannel = 201;      // the mixer channel of the voice clips, after the buffers

extern bool directSoundOpen;                                 // the audio device is open (Sdl backend)
extern rt::Array1<SoundBuffer, 0, 200> soundBuffers;
extern rt::Array2<std::string, 0, 15, 0, 10> soundNames;   // (group, entry 1..10); "" = entry free

// Opens the default audio device for the buffers, the music and the voice clips. False when no device can
// be opened (start-up then ends with its message). On the recording backend nothing is opened: true unless
// the test took its sound device away (SetRecordedSoundDevice).
bool InitDirectSound();

// Replaces buffer index (0..200) by one made from the wave file at a game path. A file that is missing
// or no wave file leaves the slot empty, silently.
void LoadSoundBuffer(int index, std::string_view path);

// A buffer made from the bytes of a wave file ("RIFF" ... "WAVE"; no other sound format is read): a mixer
// chunk when intoMixer (the audio device must be open), else the bytes are only checked and the chunk stays
// null. Bytes that are no readable wave file give an empty buffer.
SoundBuffer DecodeWaveSound(std::string_view bytes, bool intoMixer);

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
// Hundredths of a decibel (-10000 silent .. 0 full) onto the mixer's linear 0..128 and 0..255.
int MixerVolumeFromHundredthsDb(long volume);
int PanningLevelFromHundredthsDb(long attenuation);

// Closes the audio device if it is open: every buffer, the tune's sound and the voice clip are freed.
void CloseAudioDevice();
void ResetSoundState();
