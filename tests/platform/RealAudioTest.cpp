// The sound layer over the real mixer with SDL's dummy audio driver: files decode into sound.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "SoundFiles.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/Backend.h"
#include "platform/SoundRelease.h"
#include "platform/VoiceDecoder.h"
#include "platform/VoxPlayer.h"
#include "runtime/Paths.h"
#include "shell/angou.h"
#include "state/FILELOAD.h"

// Plays real files through SDL_mixer and checks the outcome from both ends: the state of buffers,
// channels and music, and the samples that come out of the mix. The suite writes its sound files
// once into a shared folder, while the sound layer is reset and opened anew for each test. A
// post-mix hook keeps the loudest sample in a shared peak, which the tests poll until sound is
// heard. Tests that need encoded files are skipped when those could not be made.
extern int16_t stageNumber;

namespace {

// Atomic because the mixer's audio thread writes it while the test's thread reads it.
std::atomic<int> loudestMixed{0};

void MeasureMix(void*, Uint8* stream, int bytes) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    int loudest = 0;
    // Takes the output as 16-bit samples, hence half the byte count. The absolute value is formed
    // as an int, where -32768 becomes 32768, which 16 bits could not hold.
    for (int i = 0; i < bytes / 2; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    if (loudest > loudestMixed.load()) loudestMixed = loudest;
}

// Values from -100 to 100 count as silence, so small coding noise does not pass for sound. An
// empty list is silent too.
bool NotSilent(const std::vector<int16_t>& samples) {
    for (int16_t s : samples)
        if (s > 100 || s < -100) return true;
    return false;
}

class RealAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new soundfiles::TempFolder("real-audio-test");
        soundfiles::WriteWave(folder->path / "temp" / "def" / "hit.qv3", 1.0);
        // The chain stops at the first failure, so encoded is true only when ffmpeg is there and
        // both files were made. The wave file above does not depend on it.
        encoded = soundfiles::FfmpegAvailable() &&
                  soundfiles::EncodeTone(folder->path / "mus" / "sinra.ogg", "libvorbis", 3) &&
                  soundfiles::EncodeTone(folder->path / "temp" / "def" / "v1.wma", "wmav2", 1);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        // The final 0 keeps a driver already set in the environment; the dummy is just the
        // default.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SelectBackend(BackendKind::Sdl);
        ResetSoundState();
        ResetVoxState();
        rt::SetProgramFolder(folder->path.string());
        dataBasePath = rt::ProgramFolder() + "\\temp";
        // The scales differ: an effect at 0 plays at the mixer's full 128, while the music's
        // volume counts up to 10000.
        seVolume = 0;
        voiceVolume = 0;
        bgmVolume = 10000;
        ASSERT_TRUE(InitDirectSound()) << SDL_GetError();
        // Cleared before the hook goes in, so the peak holds nothing from an earlier test.
        loudestMixed = 0;
        Mix_SetPostMix(MeasureMix, nullptr);
    }
    void TearDown() override {
        // A test may already have closed the device through ReleaseSoundBuffers, and then there is
        // no open mixer to take the hook from.
        if (directSoundOpen) Mix_SetPostMix(nullptr, nullptr);
        ResetVoxState();
        ResetSoundState();
        SelectBackend(BackendKind::Recording);
    }

    // Waits up to two seconds for the mixed output to get louder than a whisper.
    static bool HeardWithin2s() {
        // Polls every 10 ms and stops at the first loud sample. The peak is not cleared here, so a
        // sound heard earlier in the same test also satisfies a later call.
        for (int i = 0; i < 200 && loudestMixed.load() <= 100; ++i) SDL_Delay(10);
        return loudestMixed.load() > 100;
    }

    static inline soundfiles::TempFolder* folder = nullptr;
    static inline bool encoded = false;
};

TEST_F(RealAudioTest, WaveEffectIsMixedIntoTheOutput) {
    PlaySoundEffect(1, dataBasePath + "\\def\\hit", 500, 1);
    // Effect 1 uses buffer 20, and the mixer channel has the same number as the buffer.
    ASSERT_NE(soundBuffers(20).chunk, nullptr);
    EXPECT_TRUE(Mix_Playing(20));
    // A volume of -1 asks for the present value without setting one; 128 is the mixer's maximum.
    EXPECT_EQ(Mix_Volume(20, -1), 128);
    EXPECT_TRUE(HeardWithin2s());
    // Still playing: it goes on, with the new volume.
    seVolume = -3000;
    PlaySoundEffect(1, dataBasePath + "\\def\\hit", 500, 1);
    EXPECT_TRUE(Mix_Playing(20));
    // The effect gets a third of the setting: -3000 is played as -1000 hundredths of a decibel.
    EXPECT_EQ(Mix_Volume(20, -1), MixerVolumeFromHundredthsDb(-1000));
    ReleaseSoundBuffers();
    EXPECT_FALSE(directSoundOpen);
    EXPECT_EQ(soundBuffers(20).chunk, nullptr);
}

// Shut-down releases buffers 1..200 with the device; buffer 0 is not the game's and keeps its sound.
TEST_F(RealAudioTest, TheReleaseFreesBuffersOneTo200AndLeavesBufferZero) {
    // 1 and 200 are the two ends of the range that is released, and 0 lies just outside it.
    for (int buffer : {0, 1, 200}) LoadSoundBuffer(buffer, dataBasePath + "\\def\\hit.qv3");
    Mix_Chunk* const zero = soundBuffers(0).chunk;
    ASSERT_NE(zero, nullptr);
    ReleaseSoundBuffers();
    EXPECT_FALSE(directSoundOpen);
    EXPECT_TRUE(soundBuffers(0).loaded);
    // The same pointer as before, so the sound was kept and not loaded again.
    EXPECT_EQ(soundBuffers(0).chunk, zero);
    for (int buffer : {1, 200}) {
        EXPECT_FALSE(soundBuffers(buffer).loaded) << buffer;
        EXPECT_EQ(soundBuffers(buffer).chunk, nullptr) << buffer;
    }
}

// The mixer could read an Ogg tune (or any sound format it knows) saved under a sound's name; the buffers
// take wave data only, as on the recording backend.
TEST_F(RealAudioTest, ASoundFileThatIsNoWaveLeavesTheBufferEmpty) {
    if (!encoded) GTEST_SKIP() << "ffmpeg is needed to make the tune";
    std::filesystem::copy_file(folder->path / "mus" / "sinra.ogg", folder->path / "temp" / "def" / "tune.qv3",
                               std::filesystem::copy_options::overwrite_existing);
    PlaySoundEffect(2, dataBasePath + "\\def\\tune", 500, 1);
    EXPECT_FALSE(soundBuffers(30).loaded);
    EXPECT_EQ(soundBuffers(30).chunk, nullptr);
    std::string wave;
    ASSERT_TRUE(rt::ReadWholeFile(folder->path / "temp" / "def" / "hit.qv3", wave));
    // A header cut short is no wave file; a wave cut inside its data still plays what it holds.
    for (size_t cut : {size_t{0}, size_t{11}, size_t{30}}) EXPECT_FALSE(DecodeWaveSound(wave.substr(0, cut), true).loaded) << cut;
    SoundBuffer whole = DecodeWaveSound(wave, true);
    ASSERT_NE(whole.chunk, nullptr);
    // This chunk was decoded directly and belongs to no buffer, so the test has to free it.
    Mix_FreeChunk(whole.chunk);
}

TEST_F(RealAudioTest, StageLoopPlaysLoopingOnItsChannel) {
    soundfiles::WriteWave(folder->path / "temp" / "def" / "stg2.qv3", 0.2);
    // The stage number picks the file, here stg2, so it must be set before the call.
    stageNumber = 2;
    PlayStageLoopSound();
    ASSERT_NE(soundBuffers(146).chunk, nullptr);
    SDL_Delay(400);  // longer than the sound: still going
    EXPECT_TRUE(Mix_Playing(146));
    EXPECT_TRUE(HeardWithin2s());
}

TEST_F(RealAudioTest, OggTuneIsMixedAndFadesIn) {
    if (!encoded) GTEST_SKIP() << "ffmpeg is needed to make the tune";
    PlayStageMusic("sinra");
    ASSERT_GE(musicHandle, 0);
    EXPECT_TRUE(Mix_PlayingMusic());
    // Long enough for the fade to have begun and too short for it to end, so the volume must lie
    // strictly between 0 and 10000.
    SDL_Delay(300);
    int32_t during = VoxCurrentVolume();
    EXPECT_GT(during, 0);
    EXPECT_LT(during, 10000);
    EXPECT_TRUE(HeardWithin2s());
    ReleaseStageMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(RealAudioTest, OnlyTheOggStreamAmidJunkIsPlayed) {
    for (const soundfiles::JunkTune& t : soundfiles::WriteJunkTunes(folder->path / "mus")) {
        soundfiles::PlayJunkTune(t.name);
        // The tunes follow one another without a reset, so one that cannot be played must also
        // leave no handle or music from the tune before.
        EXPECT_EQ(musicHandle >= 0, t.playable) << t.name;
        EXPECT_EQ(Mix_PlayingMusic() != 0, t.playable) << t.name;
    }
}

// The tune after its junk is cut off plays its second to its end and starts again from its beginning.
TEST_F(RealAudioTest, TuneFollowedByJunkPlaysToItsLastPageAndLoops) {
    soundfiles::WriteJunkTunes(folder->path / "mus");
    soundfiles::PlayJunkTune("junk-after");
    ASSERT_GE(musicHandle, 0);
    // One second is the tune alone; junk counted as part of the stream would upset the length.
    EXPECT_NEAR(Mix_MusicDuration(nullptr), 1.0, 0.01);
    double furthest = 0;
    bool startedAgain = false;
    for (int i = 0; i < 300 && !startedAgain; ++i) {  // up to three seconds
        SDL_Delay(10);
        const double at = Mix_GetMusicPosition(nullptr);
        // A fall of more than half a second means a new start, such as from 0.98 to 0.02. Small
        // steps back in the reported position do not count.
        startedAgain = at < furthest - 0.5;
        furthest = std::max(furthest, at);
    }
    EXPECT_TRUE(startedAgain) << "furthest " << furthest;
    EXPECT_LE(furthest, 1.01);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(HeardWithin2s());
}

TEST_F(RealAudioTest, WmaClipDecodesAndPlaysOnTheVoiceChannel) {
    if (!encoded) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    std::string bytes;
    ASSERT_TRUE(rt::ReadWholeFile(folder->path / "temp" / "def" / "v1.wma", bytes));
    std::vector<int16_t> samples;
    // The limit is in frames, and a stereo frame is two samples, which is why the size is halved
    // below. A tenth of a second either way is allowed for what the codec adds or drops.
    ASSERT_TRUE(DecodeSoundFile(bytes, 44100, MaxVoiceClipFrames(44100), samples));
    EXPECT_NEAR(samples.size() / 2.0, 44100, 4410);  // one second, stereo
    EXPECT_TRUE(NotSilent(samples));

    voiceVolume = -4000;
    PlayVoiceClip(dataBasePath + "\\def\\v1");
    EXPECT_TRUE(Mix_Playing(kVoiceChannel));
    EXPECT_EQ(Mix_Volume(kVoiceChannel, -1), 64);  // 50 of 100
    EXPECT_TRUE(HeardWithin2s());
    PlayVoiceClip(dataBasePath + "\\def\\none");  // replaces the clip with nothing
    EXPECT_FALSE(Mix_Playing(kVoiceChannel));
}

TEST_F(RealAudioTest, DecoderCutsAtTheFrameLimitAndRefusesNonSound) {
    if (!encoded) GTEST_SKIP() << "ffmpeg is needed to make the clip";
    std::string bytes;
    ASSERT_TRUE(rt::ReadWholeFile(folder->path / "mus" / "sinra.ogg", bytes));
    std::vector<int16_t> samples;
    ASSERT_TRUE(DecodeSoundFile(bytes, 22050, 1000, samples));
    // 1000 stereo frames make 2000 samples. The tune lasts three seconds, about 66150 frames at
    // this rate, so it is the limit that ends the decoding.
    EXPECT_EQ(samples.size(), 2000u);
    EXPECT_TRUE(IsPlayableOggVorbis(bytes));
    EXPECT_FALSE(DecodeSoundFile("", 44100, 100, samples));
    EXPECT_FALSE(DecodeSoundFile(std::string(5000, 'x'), 44100, 100, samples));
    EXPECT_FALSE(DecodeSoundFile(bytes.substr(0, 60), 44100, 100, samples));
    // The list still held the 2000 samples of the first decoding, so a refusal has to clear it,
    // not just return false.
    EXPECT_TRUE(samples.empty());
}

}  // namespace
