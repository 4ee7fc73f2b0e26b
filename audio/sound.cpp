// The game's sounds: the effect cache of each group, the volume of each kind from the settings, the pan from
// the screen position, and the loop of each stage.
#include "audio/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/Convert.h"
#include "state/FILELOAD.h"
#include "state/GameState.h"

rt::Array2<std::string, 0, 15, 0, 10> soundNames;

namespace {

constexpr long kSilent = -10000;

// The loop of each stage; stage 1 chooses by its colour preset.
std::string StageLoopName(int16_t stage, int16_t preset) {
    static const char* const kLoops[] = {"", "stg1", "stg2", "stg3", "stg4", "stg5", "stg5"};
    if (stage == 1) return preset < 3 ? "stg1" : preset == 3 ? "stg3" : "";
    if (stage >= 2 && stage <= 6) return kLoops[stage];
    return "";
}

}  // namespace

long SoundBufferVolume(int volumeKind) {
    long volume = volumeKind == 1 ? seVolume : volumeKind == 2 ? voiceVolume : 0;
    if (volume > kSilent) volume /= 3;
    return std::clamp(volume, kSilent, 0L);
}

long SoundBufferPan(double x) {
    if (std::isnan(x)) x = 512;
    double pan = std::clamp(rt::RoundHalfEven(x) - 512, -512.0, 512.0);
    return static_cast<long>(pan) * 19;
}

void PlaySoundBuffer(int index, double x, int volumeKind) {
    PlayBufferOnce(index, SoundBufferVolume(volumeKind), SoundBufferPan(x));
}

void PlaySoundEffect(int group, std::string_view name, double x, int volumeKind) {
    int found = 0, free = 0;
    for (int entry = 1; entry <= 10; ++entry) {
        const std::string& held = soundNames(group, entry);
        if (held == name) found = entry;
        if (held.empty()) free = entry;
    }
    int entry = found;
    if (entry == 0) {
        entry = free != 0 ? free : 1;
        LoadSoundBuffer(group * 10 + entry, std::string(name) + ".qv3");
        soundNames(group, entry) = std::string(name);  // also after a failed load: it is not tried again
    }
    PlaySoundBuffer(group * 10 + entry, x, volumeKind);
}

void PlayStageLoopSound() {
    std::string loop = StageLoopName(stageNumber, colourPreset);
    ReleaseSoundBuffer(kStageLoopBuffer);
    if (loop.empty()) return;
    const std::string path = dataBasePath + "\\def\\" + loop + ".qv3";
    LoadSoundBuffer(kStageLoopBuffer, path);
    if (!soundBuffers(kStageLoopBuffer).loaded) return;
    // The loop plays at the effects volume (a third of the setting, as the effects), centred.
    PlayBufferLooping(kStageLoopBuffer, SoundBufferVolume(1), path);
}

void ResetSoundState() {
    ResetSoundDeviceState();
    soundNames.Fill("");
}
