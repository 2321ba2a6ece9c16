// Audio: every call recorded in order, missing sounds silent and logged once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::FileUtils;

namespace {

// Checks the audio engine through two records: the list of calls it keeps and the log lines it
// writes about sounds it cannot find. Each test searches only a fresh temporary directory that
// holds se_present.wav, so every other name counts as missing. The engine, the log and the search
// paths are shared by the whole process, which is why SetUp clears or replaces them and TearDown
// puts the paths back. Device tests switch SDL to its dummy driver through the environment and
// restore the variable at the end.
size_t countLinesContaining(const std::string& needle) {
    size_t n = 0;
    // The comparison adds 1 for a matching line, however often the text occurs in it.
    for (const std::string& line : engine::logLines()) n += line.find(needle) != std::string::npos;
    return n;
}

// A short silent 16-bit mono WAV, so a real device has something to load.
void writeSilentWav(const fs::path& path) {
    // WAV numbers are little-endian; writing them byte by byte gives the same file on any host.
    auto le32 = [](std::ofstream& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::ofstream& out, uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    // 441 samples at 44100 Hz last 10 ms. At 2 bytes each they make 882 bytes of data, so the size
    // field after "RIFF" is 36 + 882 = 918.
    const uint32_t samples = 441;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    le32(out, 36 + samples * 2);
    out << "WAVEfmt ";
    le32(out, 16);
    le16(out, 1);
    le16(out, 1);
    le32(out, 44100);
    // The byte rate has to agree with the other fields: 44100 samples of one channel and 2 bytes
    // give 88200.
    le32(out, 44100 * 2);
    le16(out, 2);
    le16(out, 16);
    out << "data";
    le32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) le16(out, 0);
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        // The process id keeps parallel runs apart, and the counter keeps the tests of one process
        // apart.
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("audio-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
        writeSilentWav(dir_ / "se_present.wav");
        savedSearchPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir_.string()});
        audio().reset();
    }
    void TearDown() override {
        audio().reset();
        FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
        std::error_code ec;
        // With an error code the removal does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(dir_, ec);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    fs::path dir_;
    std::vector<std::string> savedSearchPaths_;
};

// One script for both backends, so their records can be compared with the same list. It mixes
// present and missing sounds and uses volumes outside 0 to 1 on purpose.
void playTheSequence(AudioEngine& a) {
    a.setBackgroundMusicVolume(0.5f);
    a.setEffectsVolume(1.5f);
    a.playBackgroundMusic("bgm_town.mp3", true);
    a.playEffect("se_enter.wav");
    a.playEffect("se_present.wav");
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();
    a.playBackgroundMusic("bgm_dungeon_3.mp3", false);
    a.stopAllEffects();
    a.stopBackgroundMusic();
    a.setEffectsVolume(-2.0f);
}

// One entry for each call in playTheSequence, in the same order. Volumes appear after clamping,
// 1.5 as 1 and -2 as 0, and "loop" is added only when looping was asked for. Starting the second
// track adds no stop entry for the first.
const std::vector<std::string> kSequence = {
    "music-volume 0.5",  "effects-volume 1",  "music bgm_town.mp3 loop", "effect se_enter.wav",
    "effect se_present.wav", "music-pause", "music-resume", "music bgm_dungeon_3.mp3",
    "effects-stop", "music-stop", "effects-volume 0",
};

TEST_F(Audio, CallsAreRecordedInOrderWithClampedVolumes) {
    playTheSequence(audio());
    EXPECT_EQ(audio().calls(), kSequence);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    audio().clearCalls();
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(Audio, MissingSoundIsLoggedOnceAndStillRecorded) {
    for (int i = 0; i < 3; ++i) audio().playEffect("se_enter.wav");
    audio().playEffect("se_failed.wav");
    audio().playEffect("se_present.wav");
    audio().playBackgroundMusic("bgm_town.mp3", true);
    audio().playBackgroundMusic("bgm_town.mp3", true);

    // Three plays of the same missing effect leave one line, so the log is not flooded, while all
    // seven calls of this test are still recorded.
    EXPECT_EQ(countLinesContaining("se_enter.wav"), 1u);
    EXPECT_EQ(countLinesContaining("se_failed.wav"), 1u);
    EXPECT_EQ(countLinesContaining("se_present.wav"), 0u);
    EXPECT_EQ(countLinesContaining("bgm_town.mp3"), 1u);
    EXPECT_EQ(audio().calls().size(), 7u);
}

TEST_F(Audio, MusicStateFollowsPlayPauseResumeStop) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic("bgm_town.mp3", true);  // silent, yet playing for the game
    // The playing state follows the requests, not the output: the track's file is missing and it
    // still counts as playing until it is paused or stopped.
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().getBackgroundMusicName(), "bgm_town.mp3");
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().getBackgroundMusicName(), "");
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(Audio, EffectIdsAreDistinctAndNonZero) {
    unsigned a = audio().playEffect("se_present.wav");
    unsigned b = audio().playEffect("se_present.wav");
    // A missing effect gets a new id as well, different from the one handed out just before.
    unsigned c = audio().playEffect("se_missing.wav");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
}

TEST_F(Audio, DeviceBackendRecordsTheSameCallsOrFallsBackSilently) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from getenv may no longer hold after setenv.
    std::string savedValue = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool device = audio().useSdlMixer();
    EXPECT_EQ(audio().isUsingSdlMixer(), device);
    if (!device) {
        // Counted before the sequence plays, as its missing sounds write log lines of their own.
        EXPECT_EQ(countLinesContaining("audio"), 1u);
    }

    playTheSequence(audio());
    EXPECT_EQ(audio().calls(), kSequence);

    audio().useNullBackend();
    EXPECT_FALSE(audio().isUsingSdlMixer());
    // A variable that was unset is removed again rather than left empty, since programs can tell
    // the two apart.
    if (saved) {
        ::setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

// The window asks for the device at start; it opens with the first sound
// that exists, not with a missing one and not before.
TEST_F(Audio, TheWantedDeviceOpensWithTheFirstSoundThatExists) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    std::string savedValue = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // This only notes the wish for a device. Neither the volume change nor the two missing sounds
    // below may open it.
    audio().useSdlMixerWhenHeard();
    audio().setEffectsVolume(0.5f);
    audio().playBackgroundMusic("bgm_missing.mp3", true);
    audio().playEffect("se_missing.wav");
    EXPECT_FALSE(audio().isUsingSdlMixer()) << "nothing to hear yet";
    audio().playEffect("se_present.wav");
    const bool device = audio().isUsingSdlMixer();
    // Without a device the attempt is told once and sound stays off.
    if (!device) {
        EXPECT_GE(countLinesContaining("sound is off"), 1u);
    }
    audio().playEffect("se_present.wav");
    // The second present sound must leave the state as the first attempt left it, whether that
    // attempt succeeded or failed.
    EXPECT_EQ(audio().isUsingSdlMixer(), device) << "tried once";
    EXPECT_EQ(audio().calls().back(), "effect se_present.wav");
    // This also withdraws the earlier wish; otherwise the next present sound would open the device
    // again.
    audio().useNullBackend();
    audio().playEffect("se_present.wav");
    EXPECT_FALSE(audio().isUsingSdlMixer()) << "closed for good";
    if (saved) {
        ::setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
