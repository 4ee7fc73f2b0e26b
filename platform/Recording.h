// What the recording backend remembers: every draw, text and sound call, and the keys set by a test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DX3DM.h"

struct SDL_Surface;

struct DrawRecord {
    int texture = 0;
    int srcLeft = 0, srcTop = 0, srcRight = 0, srcBottom = 0;  // whole texture for DrawSpriteAt
    float scaleX = 1, scaleY = 1;
    int centreX = 0, centreY = 0;
    float rotation = 0;
    int destX = 0, destY = 0;
    uint32_t colour = 0;
    bool alphaBlend = true;
    DestBlend destBlend = DestBlend::InvSrcAlpha;
    bool whole = false;  // drawn with DrawSpriteAt
};

struct TextRecord {
    std::string text;
    uint32_t colour = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool centred = false;  // each line centred horizontally in the rectangle
};

// Sound, music and voice calls, as one record kind: the call's name and its arguments.
struct SoundRecord {
    std::string call;  // e.g. "play", "stop", "load", "music-play", "voice"
    int buffer = 0;
    std::string name;
    long volume = 0;
    long pan = 0;
    bool loop = false;
    bool loaded = false;    // the buffer, tune or clip held a sound (for a load: the load succeeded)
    long toVolume = 0;      // a music fade: the volume it ends at (volume holds where it starts)
    long milliseconds = 0;  // a music fade: its length
};

// A message box shown (title, text and icon).
struct MessageRecord {
    std::string title;
    std::string text;
    MessageKind kind = MessageKind::Plain;
};

struct Recording {
    std::vector<DrawRecord> draws;
    std::vector<TextRecord> texts;
    std::vector<SoundRecord> sounds;
    std::vector<MessageRecord> messages;
    long presents = 0;
    long clears = 0;
};

Recording& Recorded();
void ClearRecording();

// Keys and window events for the recording backend.
void SetRecordedKey(int code, bool down);
void ReleaseAllRecordedKeys();
void RequestRecordedWindowClose();  // the next ProcessWindowEvents reports a close
// The picture a slot holds on the recording backend (ARGB8888, colour key applied) and its filter; null for
// an empty slot.
SDL_Surface* RecordedPicture(int slot, TextureFilter* filter = nullptr);
// Whether the recording backend has a sound device (it has one until set otherwise or reset): without it
// InitDirectSound reports failure.
void SetRecordedSoundDevice(bool present);
bool RecordedSoundDevice();
// A procedure the recording backend runs as it opens its device (a failure it throws is the device's), until
// set otherwise or reset; none when null.
void SetRecordedDeviceOpening(void (*opening)());
