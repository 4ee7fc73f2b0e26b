/*
 * Exercises stage music and voice clips through the recording backend, then the fade and volume
 * arithmetic directly. Real encoded files are made once for the suite, because loading really
 * decodes or checks them; without ffmpeg the tests are skipped. A test requests a tune or clip and
 * inspects the recorded calls together with the music handle, which is negative when no tune is
 * loaded. The handle, the current name and the recording are global, so they are reset before a
 * test, and the recording is cleared again where only later calls matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "platform/SoundFiles.h"
#include "platform/VoxPlayer.h"
#include "runtime/Paths.h"
#include "shell/angou.h"
#include "state/FILELOAD.h"

namespace {

// Made once: encoding with ffmpeg takes a while.
class VoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new soundfiles::TempFolder("vox-test");
        // The chain stops at the first step that fails, and one failure is enough to skip the
        // suite's tests.
        filesMade = soundfiles::FfmpegAvailable() &&
                    soundfiles::EncodeTone(folder->path / "mus" / "sinra.ogg", "libvorbis", 0.3) &&
                    soundfiles::EncodeTone(folder->path / "mus" / "stage.ogg", "libvorbis", 0.3) &&
                    soundfiles::EncodeTone(folder->path / "temp" / "def" / "v1.wma", "wmav2", 0.3);
        soundfiles::WriteWave(folder->path / "mus" / "wave.ogg");  // a wave file named as a tune
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        // TearDown still runs after a skip here, so it must not depend on the lines below.
        if (!filesMade) GTEST_SKIP() << "ffmpeg is needed to make the tunes and clips";
        SelectBackend(BackendKind::Recording);
        ResetSoundState();
        ResetVoxState();
        ClearRecording();
        rt::SetProgramFolder(folder->path.string());
        dataBasePath = rt::ProgramFolder() + "\\temp";
        // Music volume runs from 0, silent, to 10000, full, unlike the voice setting, where 0 is
        // well above silent.
        bgmVolume = 8000;
        voiceVolume = 0;
    }
    void TearDown() override { ResetVoxState(); }

    static std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const SoundRecord& r : Recorded().sounds) calls.push_back(r.call);
        return calls;
    }

    // A pointer, so that the folder's lifetime is set by the suite's set-up and tear-down; files
    // written by a test stay for the tests after it.
    static inline soundfiles::TempFolder* folder = nullptr;
    static inline bool filesMade = false;
};

using CallList = std::vector<std::string>;

// What a new tune asks of the music player: one that loads is looped, set to the volume, played and faded
// in; one that does not load is left at that.
const CallList kTunePlayed{"music-load", "music-loop", "music-volume", "music-play", "music-fade"};
const CallList kTuneNotLoaded{"music-load"};

// The volume is set to 8000 before the play, and the fade then runs from 0 to 8000 over two
// seconds. The record's volume field also carries the loop count for the loop call.
TEST_F(VoxTest, NewTuneLoopsAndFadesInToTheSetting) {
    PlayStageMusic("sinra");
    ASSERT_GE(musicHandle, 0);
    EXPECT_EQ(Calls(), kTunePlayed);
    const auto& s = Recorded().sounds;
    EXPECT_EQ(s[0].name, rt::ProgramFolder() + "\\mus\\sinra.ogg");
    EXPECT_EQ(s[1].volume, 1000);  // the loop count
    EXPECT_EQ(s[2].volume, 8000);
    EXPECT_EQ(s[4].volume, 0);
    EXPECT_EQ(s[4].toVolume, 8000);
    EXPECT_EQ(s[4].milliseconds, 2000);
    for (const SoundRecord& r : s) EXPECT_EQ(r.buffer, musicHandle);
    EXPECT_EQ(currentMusic, "sinra");
}

TEST_F(VoxTest, SameTuneAgainNeitherRestartsNorFades) {
    PlayStageMusic("sinra");
    ClearRecording();
    PlayStageMusic("sinra");
    EXPECT_TRUE(Recorded().sounds.empty());
    // The request is still noted, although the tune is left alone.
    EXPECT_EQ(requestedMusic, "sinra");
}

TEST_F(VoxTest, MissingTuneAfterAPlayingOneReleasesItAndStaysSilent) {
    PlayStageMusic("sinra");
    // Kept because the next request replaces the handle, and the release must name the old one.
    int32_t old = musicHandle;
    ClearRecording();
    PlayStageMusic("none");
    EXPECT_EQ(Calls(), (CallList{"music-release", "music-load"}));
    EXPECT_EQ(Recorded().sounds[0].buffer, old);
    EXPECT_FALSE(Recorded().sounds[1].loaded);
    EXPECT_LT(musicHandle, 0);
    ClearRecording();
    PlayStageMusic("none");  // the failed name stays current: no retry
    // With a negative handle, volume changes, fades and the release must not reach the player.
    ApplyMusicVolume();
    FadeMusicFromSetting(0);
    FadeMusicToSetting(0);
    ReleaseStageMusic();
    EXPECT_TRUE(Recorded().sounds.empty());
    PlayStageMusic("stage");
    EXPECT_GE(musicHandle, 0);
}

TEST_F(VoxTest, OnlyOggVorbisIsATune) {
    // The file has a tune's extension but holds a wave, so the contents decide, not the name.
    PlayStageMusic("wave");
    EXPECT_LT(musicHandle, 0);
}

TEST_F(VoxTest, OnlyTheOggStreamAmidJunkIsChecked) {
    for (const soundfiles::JunkTune& t : soundfiles::WriteJunkTunes(folder->path / "mus")) {
        // Without this reset the next tune would record a release of the previous one first, and
        // the lists below would not match.
        ResetVoxState();
        ClearRecording();
        soundfiles::PlayJunkTune(t.name);
        EXPECT_EQ(musicHandle >= 0, t.playable) << t.name;
        EXPECT_EQ(Calls(), t.playable ? kTunePlayed : kTuneNotLoaded) << t.name;
    }
}

TEST_F(VoxTest, SilentSettingStartsSilentAndStaysSilent) {
    bgmVolume = 0;
    PlayStageMusic("sinra");
    const auto& s = Recorded().sounds;
    EXPECT_EQ(s[2].volume, 0);
    EXPECT_EQ(s[4].volume, 0);
    EXPECT_EQ(s[4].toVolume, 0);
}

// One fade starts at the setting and ends at the argument; the other starts at the argument and
// ends at the setting.
TEST_F(VoxTest, FadesRunBetweenTheSettingAndTheGivenVolume) {
    PlayStageMusic("sinra");
    ClearRecording();
    FadeMusicFromSetting(3000);
    FadeMusicToSetting(20000);  // beyond the scale: taken as full
    ASSERT_EQ(Recorded().sounds.size(), 2u);
    EXPECT_EQ(Recorded().sounds[0].volume, 8000);
    EXPECT_EQ(Recorded().sounds[0].toVolume, 3000);
    EXPECT_EQ(Recorded().sounds[1].volume, 10000);
    EXPECT_EQ(Recorded().sounds[1].toVolume, 8000);
}

TEST_F(VoxTest, ReleaseAtShutDownOnlyWithATune) {
    ReleaseStageMusic();
    EXPECT_TRUE(Recorded().sounds.empty());
    PlayStageMusic("sinra");
    ClearRecording();
    ReleaseStageMusic();
    EXPECT_EQ(Calls(), (CallList{"music-release"}));  // the delete finds nothing left to free
}

// The level is from + (to - from) * elapsed / ms: 8000 to 0 over 2000 ms is at 8000 - 2000 = 6000
// after 500 ms. Negative elapsed time holds the start, time past the end holds the target, and a
// length of 0 gives the target at once. A start of -500 counts as 0.
TEST_F(VoxTest, FadeStepsInAStraightLineOnTheScale) {
    struct Case {
        int32_t from, to, ms;
        int64_t elapsed;
        int32_t expected;
    } cases[] = {{0, 10000, 2000, 0, 0},      {0, 10000, 2000, 1000, 5000}, {0, 10000, 2000, 2000, 10000},
                 {0, 10000, 2000, 5000, 10000}, {8000, 0, 2000, 500, 6000},  {8000, 0, 2000, -5, 8000},
                 {0, 10000, 0, 0, 10000},     {-500, 12000, 2000, 0, 0},    {0, 10000, 2000, 1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(VoxFadeVolumeAt(c.from, c.to, c.ms, c.elapsed), c.expected) << c.from << ">" << c.to << "@" << c.elapsed;
    EXPECT_EQ(VoxMixerVolume(10000), 128);
    EXPECT_EQ(VoxMixerVolume(5000), 64);
    EXPECT_EQ(VoxMixerVolume(-1), 0);
}

// The percentage is (setting + 10000) / 120, limited to 0 to 100: -4000 gives 6000 / 120 = 50, and
// 0 gives 83. Halves round to the even number, so 1.5 from -9820 and 2.5 from -9700 both become 2.
TEST_F(VoxTest, VoiceVolumeFromTheSetting) {
    struct Case {
        int32_t voice;
        int expected;
    } cases[] = {{-4000, 50}, {-10000, 0}, {0, 83}, {-9940, 0}, {-9820, 2}, {-9700, 2}, {5000, 100}, {-20000, 0}};
    for (const Case& c : cases) {
        voiceVolume = c.voice;
        ClearRecording();
        PlayVoiceClip(dataBasePath + "\\def\\v1");
        ASSERT_EQ(Recorded().sounds.size(), 1u);
        EXPECT_EQ(Recorded().sounds[0].volume, c.expected) << c.voice;
    }
}

TEST_F(VoxTest, VoiceClipPlaysWhenItDecodesAndIsSilentOtherwise) {
    PlayVoiceClip(dataBasePath + "\\def\\v1");
    PlayVoiceClip(dataBasePath + "\\def\\none");
    std::ofstream(folder->path / "temp" / "def" / "bad.wma") << "not a clip at all";
    PlayVoiceClip(dataBasePath + "\\def\\bad");
    const auto& s = Recorded().sounds;
    // A clip that is missing or does not decode is still recorded, and its loaded flag marks it as
    // silent.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].call, "voice");
    EXPECT_EQ(s[0].name, dataBasePath + "\\def\\v1.wma");
    EXPECT_TRUE(s[0].loaded);
    EXPECT_FALSE(s[1].loaded);
    EXPECT_FALSE(s[2].loaded);
}

}  // namespace
