// Replaying a cached sound effect on the real mixer (dummy driver), and decoding a one-second voice clip.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/VoiceDecoder.h"
#include "runtime/Paths.h"
#include "shell/angou.h"
#include "tests/platform/SoundFiles.h"

namespace {

void BM_ReplayCachedEffect(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment. This has to come before
    // InitDirectSound, as SDL reads the variable when it opens audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    soundfiles::TempFolder folder("bench-sound");
    soundfiles::WriteWave(folder.path / "temp" / "def" / "hit.qv3", 30);  // long: it stays playing
    rt::SetProgramFolder(folder.path.string());
    dataBasePath = rt::ProgramFolder() + "\\temp";
    SelectBackend(BackendKind::Sdl);
    if (!InitDirectSound()) {
        state.SkipWithError("no audio device");
        return;
    }
    const std::string name = dataBasePath + "\\def\\hit";
    // Played once before the timed loop, so that the first use of the file is not counted and each
    // timed call repeats a name already played.
    PlaySoundEffect(1, name, 500, 1);
    double x = 0;
    for (auto _ : state) {
        PlaySoundEffect(1, name, x, 1);
        // The position sweeps 0, 7, 14 and so on up to 1001, the first value above 1000, then
        // starts again at 0.
        x = x > 1000 ? 0 : x + 7;
    }
    ResetSoundState();
    SelectBackend(BackendKind::Recording);
}
BENCHMARK(BM_ReplayCachedEffect);

void BM_DecodeOneSecondVoiceClip(benchmark::State& state) {
    soundfiles::TempFolder folder("bench-voice");
    if (!soundfiles::FfmpegAvailable() || !soundfiles::EncodeTone(folder.path / "v.wma", "wmav2", 1)) {
        state.SkipWithError("ffmpeg is needed to make the clip");
        return;
    }
    std::string bytes;
    // Read once outside the loop, so the timing covers decoding from memory and no disk access.
    rt::ReadWholeFile(folder.path / "v.wma", bytes);
    std::vector<int16_t> samples;
    for (auto _ : state) {
        // The frame limit is worked out from the same rate as the decoding, so change both
        // together.
        DecodeSoundFile(bytes, 44100, MaxVoiceClipFrames(44100), samples);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_DecodeOneSecondVoiceClip)->Unit(benchmark::kMillisecond);

}  // namespace
