// The Ogg Vorbis music player over the mixer's music: one tune at a time by handle, loop, volume, fades.
#include "platform/VoxPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/Backend.h"
#include "platform/OggStream.h"
#include "platform/Recording.h"
#include "platform/VoiceDecoder.h"
#include "runtime/Paths.h"

namespace {

constexpr int32_t kFullVolume = 10000;
constexpr Uint32 kFadeStepMs = 10;

// The loaded tune. The fade timer runs on SDL's timer thread, so everything here is behind the lock.
struct Tune {
    bool loaded = false;
    int32_t handle = -1;
    Mix_Music* music = nullptr;
    std::string stream;  // the file's Ogg pages, which the music reads from memory while it is loaded
    int loops = 1;
    int32_t volume = kFullVolume;
    bool fading = false;
    int32_t fadeFrom = 0, fadeTo = 0, fadeMs = 0;
    Uint64 fadeStart = 0;
    SDL_TimerID timer = 0;
    uintptr_t timerGeneration = 0;  // which timer is the live one: a removed one may still be called once
};

// Not recursive: the public functions and StepFade take it, and the helpers that touch the tune
// expect it held. Code holding it must not call a public function that locks.
std::mutex lock;
Tune tune;
// Numbers are not reused until the state is reset, so a handle from an earlier tune fails in Acts.
int32_t nextHandle = 0;
// Starts at 1 because 0 in the tune means that no timer is live.
uintptr_t nextTimerGeneration = 1;

bool OnRecordingBackend() { return CurrentBackend() == BackendKind::Recording; }

int32_t Clamp(int32_t volume) { return std::clamp(volume, int32_t{0}, kFullVolume); }

void Record(const char* call, int32_t handle, long volume = 0) {
    SoundRecord r;
    r.call = call;
    r.buffer = handle;
    r.volume = volume;
    r.loaded = true;
    Recorded().sounds.push_back(r);
}

bool Acts(int32_t handle) { return tune.loaded && handle >= 0 && handle == tune.handle; }

void ApplyVolume() {
    if (tune.music != nullptr) Mix_VolumeMusic(VoxMixerVolume(tune.volume));
}

// The volume stays where the last step left it. Removing a timer does not wait for a callback
// already waiting on the lock; that one finds generation 0 and ends.
void StopFade() {
    tune.fading = false;
    if (tune.timer != 0) SDL_RemoveTimer(tune.timer);
    tune.timer = 0;
    tune.timerGeneration = 0;
}

// Returning 0 cancels the timer, and any other value is the delay until the next step.
Uint32 StepFade(Uint32, void* generation) {
    std::lock_guard<std::mutex> guard(lock);
    if (reinterpret_cast<uintptr_t>(generation) != tune.timerGeneration) return 0;
    if (!tune.fading) {
        tune.timer = 0;
        return 0;
    }
    // Progress comes from the clock, not from counting steps, so late calls do not stretch the
    // fade.
    auto elapsed = static_cast<int64_t>(SDL_GetTicks64() - tune.fadeStart);
    tune.volume = VoxFadeVolumeAt(tune.fadeFrom, tune.fadeTo, tune.fadeMs, elapsed);
    ApplyVolume();
    if (elapsed >= tune.fadeMs) {
        tune.fading = false;
        tune.timer = 0;
        return 0;
    }
    return kFadeStepMs;
}

// The order matters: the music is halted and freed before the bytes it reads from are dropped. The
// handle, loop count and volume are kept.
void FreeMusic() {
    StopFade();
    if (tune.music != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(tune.music);
    }
    tune.music = nullptr;
    tune.stream = std::string();
}

void ReleaseLocked() {
    FreeMusic();
    tune = Tune{};
}

}  // namespace

// Linear, so 5000 of 10000 gives 64 of the mixer's 128.
int VoxMixerVolume(int32_t volume) {
    return static_cast<int>(std::lround(Clamp(volume) * static_cast<double>(MIX_MAX_VOLUME) / kFullVolume));
}

// A fade from 10000 to 0 over 2000 ms stands at 7500 after 500 ms. Durations of zero or less
// return the target before the division.
int32_t VoxFadeVolumeAt(int32_t fromVolume, int32_t toVolume, int32_t milliseconds, int64_t elapsed) {
    fromVolume = Clamp(fromVolume);
    toVolume = Clamp(toVolume);
    if (milliseconds <= 0 || elapsed >= milliseconds) return toVolume;
    if (elapsed <= 0) return fromVolume;
    double at = fromVolume + (toVolume - fromVolume) * (static_cast<double>(elapsed) / milliseconds);
    return static_cast<int32_t>(std::lround(at));
}

// The previous tune is freed first, so a failed load leaves none loaded and returns -1.
int32_t VoxLoad(std::string_view gamePath) {
    std::lock_guard<std::mutex> guard(lock);
    if (tune.loaded) ReleaseLocked();
    // Only the file's Ogg stream is handed on, never the junk around it: libvorbisfile would scan all of it.
    platform::OggStream stream = platform::ReadOggStreamFile(rt::MapPath(gamePath));
    // SDL takes the memory size as an int, hence the upper bound.
    const bool found = !stream.bytes.empty() && stream.bytes.size() <= static_cast<size_t>(INT_MAX);
    bool playable = false;
    if (found && OnRecordingBackend()) {
        playable = IsPlayableOggVorbis(stream.bytes);
    } else if (found && Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        // The bytes move into the tune before the reader is made, since the music keeps reading
        // from that address.
        tune.stream = std::move(stream.bytes);
        if (SDL_RWops* rw = SDL_RWFromConstMem(tune.stream.data(), static_cast<int>(tune.stream.size())))
            tune.music = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);
        playable = tune.music != nullptr;
    }
    int32_t handle = -1;
    if (playable) {
        handle = nextHandle++;
        tune.loaded = true;
        tune.handle = handle;
    } else {
        tune = Tune{};
    }
    if (OnRecordingBackend()) {
        SoundRecord r;
        r.call = "music-load";
        r.buffer = handle;
        r.name = std::string(gamePath);
        r.loaded = playable;
        Recorded().sounds.push_back(r);
    }
    return handle;
}

void VoxSetLoop(int32_t handle, int32_t count) {
    std::lock_guard<std::mutex> guard(lock);
    if (!Acts(handle)) return;
    // Any negative count means endless and 0 becomes 1. The value reaches the mixer at the next
    // VoxPlay, not in a tune already playing.
    tune.loops = count < 0 ? -1 : std::max(count, int32_t{1});
    if (OnRecordingBackend()) {
        Record("music-loop", handle, count);
        Recorded().sounds.back().loop = true;
    }
}

void VoxSetVolume(int32_t handle, int32_t volume) {
    std::lock_guard<std::mutex> guard(lock);
    if (!Acts(handle)) return;
    // A running fade would overwrite the new volume at its next step.
    StopFade();
    tune.volume = Clamp(volume);
    ApplyVolume();
    if (OnRecordingBackend()) Record("music-volume", handle, tune.volume);
}

void VoxPlay(int32_t handle) {
    std::lock_guard<std::mutex> guard(lock);
    if (!Acts(handle)) return;
    if (tune.music != nullptr) {
        // Set before starting, so the tune does not begin at a level left over in the mixer.
        ApplyVolume();
        Mix_PlayMusic(tune.music, tune.loops);
    }
    if (OnRecordingBackend()) Record("music-play", handle, tune.volume);
}

void VoxFade(int32_t handle, int32_t fromVolume, int32_t toVolume, int32_t milliseconds) {
    std::lock_guard<std::mutex> guard(lock);
    if (!Acts(handle)) return;
    tune.fadeFrom = Clamp(fromVolume);
    tune.fadeTo = Clamp(toVolume);
    tune.fadeMs = std::max(milliseconds, int32_t{0});
    // The start volume is heard at once, without waiting for the first timer step; a fade of no
    // length goes straight to its target.
    tune.volume = tune.fadeMs > 0 ? tune.fadeFrom : tune.fadeTo;
    ApplyVolume();
    if (OnRecordingBackend()) {
        SoundRecord r;
        r.call = "music-fade";
        r.buffer = handle;
        r.volume = tune.fadeFrom;
        r.toVolume = tune.fadeTo;
        r.milliseconds = tune.fadeMs;
        r.loaded = true;
        Recorded().sounds.push_back(r);
        tune.volume = tune.fadeTo;  // nothing plays, so the fade is over at once
        return;
    }
    if (tune.music == nullptr || tune.fadeMs == 0) {
        // This also ends an earlier fade, whose timer would otherwise go on changing the volume.
        StopFade();
        tune.volume = tune.fadeTo;
        return;
    }
    tune.fading = true;
    tune.fadeStart = SDL_GetTicks64();
    // A timer still running from an earlier fade is reused: its next step reads the new range and
    // start time, which change together under the lock.
    if (tune.timer == 0) {
        tune.timerGeneration = nextTimerGeneration++;
        tune.timer = SDL_AddTimer(kFadeStepMs, StepFade, reinterpret_cast<void*>(tune.timerGeneration));
    }
    if (tune.timer == 0) {  // no timer thread: the fade ends at once
        tune.fading = false;
        tune.volume = tune.fadeTo;
        ApplyVolume();
    }
}

// Differs from VoxDelete only in the call recorded. After either one the handle no longer acts, so
// a second call does nothing.
void VoxRelease(int32_t handle) {
    std::lock_guard<std::mutex> guard(lock);
    if (!Acts(handle)) return;
    ReleaseLocked();
    if (OnRecordingBackend()) Record("music-release", handle);
}

void VoxDelete(int32_t handle) {
    std::lock_guard<std::mutex> guard(lock);
    if (!Acts(handle)) return;
    ReleaseLocked();
    if (OnRecordingBackend()) Record("music-delete", handle);
}

// During a fade this is the volume of the latest step.
int32_t VoxCurrentVolume() {
    std::lock_guard<std::mutex> guard(lock);
    return tune.loaded ? tune.volume : 0;
}

void CloseVoxAudio() {
    std::lock_guard<std::mutex> guard(lock);
    // The tune stays loaded by handle but has no music, so VoxPlay then starts nothing.
    FreeMusic();
}

void ResetVoxPlayerState() {
    std::lock_guard<std::mutex> guard(lock);
    ReleaseLocked();
    // The timer generation is not reset, so a late callback from before cannot match a new timer.
    nextHandle = 0;
}
