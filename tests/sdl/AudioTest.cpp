/*
 * Runs the SDL audio backend against real files without needing a sound card. The fixture selects
 * SDL's dummy driver and writes one good and one broken sound before a test creates its SdlAudio.
 * Most tests call that object directly; the last two go through the engine's global AudioEngine,
 * once with an instance installed by hand and once with the one a runner installs. A play returns
 * a nonzero id on success and 0 when nothing is played.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/FileUtils.h"

using engine::sdl::SdlAudio;

namespace {

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this when the audio device is opened, so it must be set before an SdlAudio is
        // constructed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(dir.file("sounds"));
        sdltest::writeWav(dir.file("sounds/beep.wav"), 22050, 0.1);
        std::ofstream(dir.file("sounds/broken.wav"), std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
        engine::FileUtils::getInstance()->setResourceRoot(dir.path());
        engine::FileUtils::getInstance()->setSearchPaths({""});
    }
    // Shuts SDL down so that the next test opens the device anew with its own driver setting.
    void TearDown() override { SDL_Quit(); }
    sdltest::TempDir dir;
};

TEST_F(SdlAudioTest, PreloadsOnceByResolvedPathAndPlays) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isOpen()) << audio.failure();
    audio.preloadEffect("sounds/beep.wav");
    audio.preloadEffect("sounds/beep.wav");
    audio.preloadEffect(dir.file("sounds/beep.wav"));  // the same file by its full path
    // Three requests, one loaded sound: relative and full names resolve to the same path, which is
    // the key.
    EXPECT_EQ(audio.loadedEffects(), 1u);

    unsigned first = audio.playEffect("sounds/beep.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(first, 0u);
    // Extremes and values out of range are played, clamped; pitch is always 1.0.
    for (auto [pitch, pan, gain] : {std::tuple{2.0f, -1.0f, 0.0f}, {0.5f, 1.0f, 0.5f}, {1.0f, 7.0f, -3.0f}})
        EXPECT_NE(audio.playEffect("sounds/beep.wav", false, pitch, pan, gain), 0u);
    // More plays than mixing channels take the oldest channel.
    for (int i = 0; i < 40; ++i) EXPECT_NE(audio.playEffect("sounds/beep.wav", false, 1, 0, 1), 0u);
    // Even after more than 40 plays have reused channels, the first id is not handed out again, so
    // an old id cannot name a newer sound.
    EXPECT_NE(audio.playEffect("sounds/beep.wav", true, 1, 0, 1), first);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isPaused());
    // A play made while paused still gets an id.
    EXPECT_NE(audio.playEffect("sounds/beep.wav", false, 1, 0, 1), 0u);
    audio.resumeAllEffects();
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isPaused());

    audio.end();
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.loadedEffects(), 0u);
    // After end() each call is a harmless no-op, including a second end().
    EXPECT_EQ(audio.playEffect("sounds/beep.wav", false, 1, 0, 1), 0u);
    audio.preloadEffect("sounds/beep.wav");
    audio.pauseAllEffects();
    audio.end();
}

TEST_F(SdlAudioTest, PlaysMp3Effects) {
    ASSERT_TRUE(sdltest::writeMp3(dir.file("sounds/score.mp3"), 44100, 0.2));
    SdlAudio audio;
    ASSERT_TRUE(audio.isOpen()) << audio.failure();
    EXPECT_TRUE(audio.mp3Supported());
    audio.preloadEffect("sounds/score.mp3");
    EXPECT_EQ(audio.loadedEffects(), 1u);
    EXPECT_NE(audio.playEffect("sounds/score.mp3", false, 1, 0, 1), 0u);
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesPlayNothing) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isOpen()) << audio.failure();
    // An absent file, an undecodable one, an empty name and a directory.
    for (const char* bad : {"sounds/absent.wav", "sounds/broken.wav", "", "sounds"}) {
        audio.preloadEffect(bad);
        EXPECT_EQ(audio.playEffect(bad, false, 1, 0, 1), 0u) << bad;
    }
    EXPECT_EQ(audio.loadedEffects(), 0u);
    EXPECT_NE(audio.playEffect("sounds/beep.wav", false, 1, 0, 1), 0u) << "a bad file spoils nothing else";
}

TEST_F(SdlAudioTest, WithoutADeviceItIsSilentAndHarmless) {
    // Replaces the fixture's dummy driver with a name SDL does not have, so opening the device
    // fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio;
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.failure().empty());
    engine::AudioEngine::set(&audio);
    engine::AudioEngine::get()->preloadEffect("sounds/beep.wav");
    EXPECT_EQ(engine::AudioEngine::get()->playEffect("sounds/beep.wav", false, 1, 0, 1), 0u);
    engine::AudioEngine::get()->pauseAllEffects();
    engine::AudioEngine::get()->resumeAllEffects();
    engine::AudioEngine::get()->end();
    // The engine was given a pointer to a local object, so it is cleared before that object goes
    // away.
    engine::AudioEngine::set(nullptr);
}

TEST_F(SdlAudioTest, TheRunnerInstallsItsAudioAndEndsIt) {
    ASSERT_FALSE(sdltest::useDisplaylessDrivers().empty());
    engine::sdl::RunnerOptions options;
    options.windowWidth = 90;
    options.windowHeight = 160;
    options.rendererKind = "software";
    {
        // The inner scope destroys the runner; afterwards get() must still return something that
        // can be called and answers 0.
        engine::sdl::SdlRunner runner(options);
        ASSERT_TRUE(runner.open()) << runner.error();
        ASSERT_NE(runner.audio(), nullptr);
        EXPECT_EQ(engine::AudioEngine::get(), runner.audio());
        EXPECT_TRUE(runner.audio()->isOpen()) << runner.audio()->failure();
        EXPECT_NE(engine::AudioEngine::get()->playEffect("sounds/beep.wav", false, 1, 0, 1), 0u);
    }
    EXPECT_EQ(engine::AudioEngine::get()->playEffect("sounds/beep.wav", false, 1, 0, 1), 0u) << "silence after close";
}

}  // namespace
