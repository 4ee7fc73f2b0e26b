// Sound buffers over the mixer's channels: the audio device, the wave files they are made from, playing them.
#pragma once
#include <cstdint>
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
constexpr int kVoiceChannel = 201;      // the mixer channel of the voice clips, after the buffers

extern bool directSoundOpen;                                 // the audio device is open (Sdl backend)
extern rt::Array1<SoundBuffer, 0, 200> soundBuffers;

// Opens the default audio device for the buffers, the music and the voice clips. False when no device can
// be opened (start-up then ends with its message). On the recording backend nothing is opened: true unless
// the test took its sound device away (SetRecordedSoundDevice).
bool InitDirectSound();

// Replaces buffer index (0..200) by one made from the wave file at a game path. A file that is missing
// or no wave file leaves the slot empty, silently.
void LoadSoundBuffer(int index, std::string_view path);
// Stops the buffer if it holds a sound and empties the slot.
void ReleaseSoundBuffer(int index);

// A buffer made from the bytes of a wave file ("RIFF" ... "WAVE"; no other sound format is read): a mixer
// chunk when intoMixer (the audio device must be open), else the bytes are only checked and the chunk stays
// null. Bytes that are no readable wave file give an empty buffer.
SoundBuffer DecodeWaveSound(std::string_view bytes, bool intoMixer);

// Plays buffer index once at a volume and a pan in hundredths of a decibel. A buffer still playing goes
// on, at the new volume and pan; an empty slot or a number outside 0..200 plays nothing.
void PlayBufferOnce(int index, long volume, long pan);
// Plays the loaded buffer index looping at a volume, centred; name is the file it was loaded from.
void PlayBufferLooping(int index, long volume, std::string_view name);

// Hundredths of a decibel (-10000 silent .. 0 full) onto the mixer's linear 0..128 and 0..255.
int MixerVolumeFromHundredthsDb(long volume);
int PanningLevelFromHundredthsDb(long attenuation);

// Closes the audio device if it is open: every buffer, the tune's sound and the voice clip are freed.
void CloseAudioDevice();
void ResetSoundDeviceState();
