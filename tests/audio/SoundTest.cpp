/*
 * Exercises the sound-effect code against a backend that records calls in place of opening an
 * audio device. A test sets the volume or stage globals, triggers a sound, then compares the
 * recorded calls, with their buffer numbers, volume and pan, to the expected ones. Small wave
 * files in a temporary program folder let loads succeed, while a name without a file exercises the
 * silent path. The buffers, the name cache and the recording are shared global state, so the
 * fixture resets them before a test and the tests clear the recording between steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "platform/SoundFiles.h"
#include "platform/SoundRelease.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "shell/angou.h"
#include "state/FILELOAD.h"

// Declared by hand, so the types here must stay equal to those of the definitions.
extern int16_t stageNumber;
extern int16_t colourPreset;

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ResetSoundState();
        // Cleared after the reset, so that calls the reset may record do not show up in a test's
        // list.
        ClearRecording();
        rt::SetProgramFolder(folder.path.string());
        // Def reads this global, and the stage loop's file names are expected under it too, so it
        // has to be set before a test builds a name.
        dataBasePath = rt::ProgramFolder() + "\\temp";
        // Zero is full volume on this scale of hundredths of a decibel; -10000 is silent.
        seVolume = 0;
        voiceVolume = 0;
        for (const char* name : {"hit", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "stg1", "stg2", "stg3",
                                 "stg4", "stg5"})
            soundfiles::WriteWave(folder.path / "temp" / "def" / (std::string(name) + ".qv3"), 0.05);
    }
    void TearDown() override { ResetSoundState(); }

    static std::string Def(const std::string& name) { return dataBasePath + "\\def\\" + name; }

    // The calls recorded since the last clear, as "call buffer" words.
    static std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const SoundRecord& r : Recorded().sounds) calls.push_back(r.call + " " + std::to_string(r.buffer));
        return calls;
    }

    // A member, so a new folder is made for each test: files that one test removes or adds do not
    // reach another.
    soundfiles::TempFolder folder{"sound-test"};
};

using CallList = std::vector<std::string>;

// Kind 1 takes the effects setting, kind 2 the voice setting, and kinds 0 and 3 play at full
// volume whatever the settings. The setting is divided by three, so -9999 gives -3333, but exactly
// -10000 stays -10000.
TEST_F(SoundTest, VolumeFollowsTheKindsSettingAtAThirdUnlessSilent) {
    struct Case {
        int32_t se, voice;
        int kind;
        long expected;
    } cases[] = {
        {-3000, 0, 1, -1000},     {-10000, 0, 1, -10000}, {-9999, 0, 1, -3333}, {-3000, -6000, 2, -2000},
        {-3000, -6000, 3, 0},     {-3000, -6000, 0, 0},   {1000, 0, 1, 0},      // raised above full: clamped
        {0, -11000, 2, -10000},   // below silent: not divided, clamped to silent
    };
    for (const Case& c : cases) {
        seVolume = c.se;
        voiceVolume = c.voice;
        ClearRecording();
        PlaySoundEffect(1, Def("hit"), 512, c.kind);
        ASSERT_FALSE(Recorded().sounds.empty());
        // The last record is the play; in the first case a load comes before it, and later cases
        // find the name cached.
        const SoundRecord& play = Recorded().sounds.back();
        EXPECT_EQ(play.call, "play");
        EXPECT_TRUE(play.loaded);
        EXPECT_EQ(play.volume, c.expected) << c.se << " " << c.voice << " kind " << c.kind;
    }
}

// The centre is x = 512 and the distance is limited to 512 either way: x = 500 gives -12 * 19 =
// -228, and 2000 gives 512 * 19 = 9728. Halves round to the even number, so 512.5 gives 0 while
// 513.5 gives 2 * 19 = 38.
TEST_F(SoundTest, PanIsTheDistanceFromTheCentreLimitedTimes19) {
    struct Case {
        double x;
        long pan;
    } cases[] = {{500, -228}, {0, -9728}, {2000, 9728}, {512, 0}, {-5000, -9728}, {1024, 9728},
                 {512.5, 0},  {513.5, 38}, {-1e12, -9728}};
    for (const Case& c : cases) {
        ClearRecording();
        // Buffer 5 holds no sound here; the pan is recorded all the same.
        PlaySoundBuffer(5, c.x, 1);
        EXPECT_EQ(Recorded().sounds.back().pan, c.pan) << c.x;
    }
}

// Levels follow 10^(v / 2000) times the full level, rounded: 128 * 0.1 = 12.8 becomes 13, and a
// pan of -228 gives 255 * 0.769, about 196.
TEST_F(SoundTest, DecibelsBecomeMixerLevels) {
    EXPECT_EQ(MixerVolumeFromHundredthsDb(0), 128);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-600), 64);    // -6 dB: half
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-2000), 13);   // -20 dB: a tenth
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-10000), 0);
    EXPECT_EQ(PanningLevelFromHundredthsDb(0), 255);
    EXPECT_EQ(PanningLevelFromHundredthsDb(-228), 196);
    EXPECT_EQ(PanningLevelFromHundredthsDb(-9728), 0);
}

// A group has ten entries, filled from 10 down to 1, and entry e of group g uses buffer g * 10 +
// e. Group 2 therefore puts its first name in buffer 30 and its second in 29, while group 3 loads
// the same name again into 40.
TEST_F(SoundTest, EffectCacheLoadsEachNameOncePerGroupFromTheLastFreeEntry) {
    PlaySoundEffect(2, Def("hit"), 500, 1);
    PlaySoundEffect(2, Def("hit"), 500, 1);
    PlaySoundEffect(3, Def("hit"), 500, 1);
    PlaySoundEffect(2, Def("a"), 500, 1);
    EXPECT_EQ(Calls(), (CallList{"load 30", "play 30", "play 30", "load 40", "play 40", "load 29", "play 29"}));
    EXPECT_EQ(Recorded().sounds[0].name, Def("hit") + ".qv3");
    EXPECT_EQ(soundNames(2, 10), Def("hit"));
    EXPECT_EQ(soundNames(2, 9), Def("a"));
}

// Ten names fill the group down to entry 1, which is buffer 4 * 10 + 1 = 41. Once it is full, a
// new name goes into entry 1, so two alternating extra names reload at each change.
TEST_F(SoundTest, EleventhNameReplacesEntryOneAfterStoppingIt) {
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (const char* n : names) PlaySoundEffect(4, Def(n), 500, 1);
    EXPECT_EQ(soundNames(4, 1), Def("j"));
    ClearRecording();
    PlaySoundEffect(4, Def("hit"), 500, 1);
    EXPECT_EQ(Calls(), (CallList{"stop 41", "load 41", "play 41"}));
    EXPECT_EQ(soundNames(4, 1), Def("hit"));
    ClearRecording();
    PlaySoundEffect(4, Def("j"), 500, 1);  // its entry went: loaded again, into entry 1 again
    EXPECT_EQ(Calls(), (CallList{"stop 41", "load 41", "play 41"}));
}

// The name is stored even though the load failed, so the second call finds it in the cache and
// plays the empty buffer, which is recorded with loaded false.
TEST_F(SoundTest, MissingSoundIsRememberedAndNeverLoadedAgain) {
    PlaySoundEffect(0, Def("nothing"), 500, 1);
    PlaySoundEffect(0, Def("nothing"), 500, 1);
    EXPECT_EQ(Calls(), (CallList{"load 10", "play 10", "play 10"}));
    EXPECT_FALSE(Recorded().sounds[0].loaded);
    EXPECT_FALSE(Recorded().sounds[2].loaded);
    EXPECT_EQ(soundNames(0, 10), Def("nothing"));
}

TEST_F(SoundTest, NotAWaveFileLeavesTheSlotEmpty) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load reads them.
    std::ofstream(folder.path / "temp" / "def" / "junk.qv3") << "RIFF not really";
    LoadSoundBuffer(7, Def("junk.qv3"));
    LoadSoundBuffer(8, rt::ProgramFolder() + "\\..\\elsewhere.qv3");  // refused path: missing
    EXPECT_FALSE(soundBuffers(7).loaded);
    EXPECT_FALSE(soundBuffers(8).loaded);
}

// A data chunk that claims 4 GB in a file of a few kilobytes is read as far as the file goes; a wave at a
// rate of one sample a second would grow past ten minutes at the mixer's rate and is refused.
TEST_F(SoundTest, AWaveIsReadAsFarAsItGoesButNeverGrowsPastTenMinutes) {
    std::string wave;
    ASSERT_TRUE(rt::ReadWholeFile(folder.path / "temp" / "def" / "hit.qv3", wave));
    // Finding "data" at byte 36 confirms the plain header layout that the patches rely on: sample
    // rate at byte 24, data length at byte 40, both little-endian.
    ASSERT_EQ(wave.substr(36, 4), "data");
    auto patched = [&wave](size_t at, uint32_t value) {
        std::string copy = wave;
        for (int i = 0; i < 4; ++i) copy[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
        return copy;
    };
    EXPECT_TRUE(DecodeWaveSound(wave, false).loaded);
    EXPECT_TRUE(DecodeWaveSound(patched(40, 0xFFFFFFF0u), false).loaded);  // the data chunk's length
    EXPECT_FALSE(DecodeWaveSound(patched(24, 1), false).loaded);             // 1 sample a second
    EXPECT_TRUE(DecodeWaveSound(patched(24, 8000), false).loaded);
}

TEST_F(SoundTest, BadBufferNumbersPlayNothingButAGroupOutOfRangeFails) {
    EXPECT_NO_THROW(PlaySoundBuffer(-1, 500, 1));
    EXPECT_NO_THROW(PlaySoundBuffer(201, 500, 1));
    EXPECT_NO_THROW(PlaySoundBuffer(0, 500, 1));
    // Holds whether a bad number is recorded as an empty play or not recorded at all.
    for (const SoundRecord& r : Recorded().sounds) EXPECT_FALSE(r.loaded);
    EXPECT_THROW(PlaySoundEffect(16, Def("hit"), 500, 1), rt::RuntimeFailure);
    EXPECT_THROW(PlaySoundEffect(-1, Def("hit"), 500, 1), rt::RuntimeFailure);
}

TEST_F(SoundTest, StageLoopByStageAndColourPreset) {
    struct Case {
        int16_t stage, preset;
        const char* loop;  // "" = none
    } cases[] = {{1, 1, "stg1"}, {1, 2, "stg1"}, {1, 3, "stg3"}, {1, 4, ""},     {2, 4, "stg2"}, {3, 1, "stg3"},
                 {4, 1, "stg4"}, {5, 1, "stg5"}, {6, 9, "stg5"}, {7, 1, ""},     {0, 1, ""},     {-1, 1, ""}};
    seVolume = -3000;
    for (const Case& c : cases) {
        stageNumber = c.stage;
        colourPreset = c.preset;
        ClearRecording();
        PlayStageLoopSound();
        std::string expected = *c.loop ? Def(c.loop) + ".qv3" : "";
        const auto& sounds = Recorded().sounds;
        // A silent stage may leave no record at all, or end with the stop of the previous case's
        // loop, so both are told apart from a loop call.
        bool played = !sounds.empty() && sounds.back().call == "loop";
        EXPECT_EQ(played, *c.loop != '\0') << c.stage << "/" << c.preset;
        if (played) {
            EXPECT_EQ(sounds.back().name, expected);
            EXPECT_EQ(sounds.back().buffer, 146);
            EXPECT_EQ(sounds.back().volume, -1000);  // the effects volume rule
            EXPECT_EQ(sounds.back().pan, 0);
        }
        // A stage without a loop must also empty the buffer, or the previous stage's sound would
        // remain loaded.
        EXPECT_EQ(soundBuffers(146).loaded, played);
    }
}

TEST_F(SoundTest, StageOneWithPresetFourStopsThePreviousLoopAndPlaysNone) {
    stageNumber = 2;
    colourPreset = 1;
    PlayStageLoopSound();
    ClearRecording();
    stageNumber = 1;
    colourPreset = 4;
    PlayStageLoopSound();
    EXPECT_EQ(Calls(), (CallList{"stop 146"}));
}

TEST_F(SoundTest, MissingLoopFileLeavesTheStageSilent) {
    std::filesystem::remove(folder.path / "temp" / "def" / "stg4.qv3");
    stageNumber = 4;
    PlayStageLoopSound();
    // Unlike an effect, a loop whose load fails is not followed by a play call on the empty
    // buffer.
    EXPECT_EQ(Calls(), (CallList{"load 146"}));
    EXPECT_FALSE(soundBuffers(146).loaded);
}

TEST_F(SoundTest, ReleaseStopsBuffersOneTo200AndLeavesSlotZero) {
    LoadSoundBuffer(0, Def("a.qv3"));
    LoadSoundBuffer(1, Def("b.qv3"));
    LoadSoundBuffer(200, Def("c.qv3"));
    ClearRecording();
    ReleaseSoundBuffers();
    // Buffers 2 to 199 are empty and record no stop.
    EXPECT_EQ(Calls(), (CallList{"stop 1", "stop 200"}));
    EXPECT_TRUE(soundBuffers(0).loaded);
    EXPECT_FALSE(soundBuffers(1).loaded);
}

TEST_F(SoundTest, RecordingBackendOpensNoDevice) {
    EXPECT_TRUE(InitDirectSound());
    EXPECT_FALSE(directSoundOpen);
}

}  // namespace
