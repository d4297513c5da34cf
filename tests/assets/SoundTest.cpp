/*
 * Checks the sound effects listed in the manifest at two levels. The first two tests decode the
 * WAV and MP3 bytes themselves and judge format, length and loudness; the last loads the same
 * files through SDL_mixer with a dummy audio driver, so no sound card is needed. Expected lengths
 * come from the manifest's seconds.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/assets/AssetTestSupport.h"
#include "tools/assetgen/AssetManifest.h"

using namespace assettest;

namespace {

// -1 dBFS: no effect may reach full scale.
const int kPeakLimit = int(32767 * std::pow(10.0, -1.0 / 20.0));

// Samples are widened to int because the magnitude of -32768 does not fit in 16 bits. An empty
// clip has peak 0.
int peakOf(const std::vector<std::int16_t>& s) {
    int p = 0;
    for (auto v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The pointers refer to the manifest's own entries, so manifest() must return a container that
// outlives this call.
std::vector<const assets::AssetEntry*> sounds(const char* ext) {
    std::vector<const assets::AssetEntry*> out;
    for (const auto& e : assets::manifest())
        if (e.kind == assets::AssetKind::Sound && endsWith(e.name, ext)) out.push_back(&e);
    return out;
}

}  // namespace

TEST(Sounds, WavEffectsArePcmOfTheirLengthBelowFullScaleAndFadeAtBothEnds) {
    // Fixing the count keeps a renamed or dropped effect from passing as a loop over nothing.
    ASSERT_EQ(sounds(".wav").size(), 3u);
    for (const auto* e : sounds(".wav")) {
        SCOPED_TRACE(e->name);
        auto bytes = readBytes(pathOf(e->name));
        ASSERT_TRUE(bytes);
        auto samples = decodeWav(*bytes);
        ASSERT_TRUE(samples) << "not 16-bit mono 44.1 kHz PCM";
        // The tolerance of 0.002 s is about 88 samples.
        EXPECT_NEAR(samples->size() / 44100.0, e->seconds, 0.002);
        const int peak = peakOf(*samples);
        // The limit works out at 29203, and the lower bound that follows at 4095, an eighth of
        // full scale.
        EXPECT_LE(peak, kPeakLimit);
        EXPECT_GT(peak, 32767 / 8) << "too quiet to hear";
        // A clip that starts or stops away from zero clicks.
        EXPECT_LE(std::abs(int(samples->front())), 50);
        EXPECT_LE(std::abs(int(samples->back())), 50);
    }
}

TEST(Sounds, Mp3EffectsAreRealMp3OfTheirLengthBelowFullScale) {
    ASSERT_EQ(sounds(".mp3").size(), 3u);
    for (const auto* e : sounds(".mp3")) {
        SCOPED_TRACE(e->name);
        auto bytes = readBytes(pathOf(e->name));
        ASSERT_TRUE(bytes);
        // Makes sure the header bytes read below exist.
        ASSERT_GT(bytes->size(), 4u);
        // Starts on an MPEG-1 layer III frame header, at 128 kbit/s; no ID3 tag at either end.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
        EXPECT_EQ(b[0], 0xFF);
        // The mask drops the lowest bit, which only tells whether a checksum follows, so both 0xFA
        // and 0xFB are accepted.
        EXPECT_EQ(b[1] & 0xFE, 0xFA);
        EXPECT_EQ(b[2] >> 4, 9) << "bit-rate index of 128 kbit/s";
        EXPECT_NE(bytes->compare(0, 3, "ID3"), 0);
        // An ID3v1 tag fills the last 128 bytes and starts with "TAG". The size test comes first
        // because the subtraction would wrap on a shorter file.
        EXPECT_TRUE(bytes->size() < 128 || bytes->compare(bytes->size() - 128, 3, "TAG") != 0);

        int rate = 0, channels = 0;
        auto samples = decodeMp3(*bytes, rate, channels);
        ASSERT_TRUE(samples) << "does not decode";
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(channels, 1);
        // The decoder keeps the encoder's delay and last-frame padding: at most a few frames more.
        const double seconds = samples->size() / 44100.0;
        EXPECT_GE(seconds, e->seconds);
        // At 1152 samples a frame, 0.1 s is a little under four frames.
        EXPECT_LE(seconds, e->seconds + 0.1);
        const int peak = peakOf(*samples);
        EXPECT_LE(peak, kPeakLimit);
        EXPECT_GT(peak, 32767 / 8);
    }
}

TEST(Sounds, TheGamesAudioLibraryLoadsEveryEffect) {
    // The driver must be chosen before SDL_Init reads it; the final 1 overrides a value already in
    // the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with other settings than those requested, and loaded chunks are
    // converted to the actual ones, so the length is worked out from these.
    Mix_QuerySpec(&freq, &format, &channels);
    for (const auto& e : assets::manifest()) {
        if (e.kind != assets::AssetKind::Sound) continue;
        // Despite its name, Mix_LoadWAV also reads MP3, so one call serves both kinds of file.
        Mix_Chunk* chunk = Mix_LoadWAV(pathOf(e.name).c_str());
        EXPECT_NE(chunk, nullptr) << e.name << ": " << Mix_GetError();
        if (!chunk) continue;
        // Bytes are divided by bytes per sample, channels and rate: 88200 bytes of 16-bit mono at
        // 44100 Hz make 1 second.
        const double seconds = double(chunk->alen) / (SDL_AUDIO_BITSIZE(format) / 8) / channels / freq;
        EXPECT_NEAR(seconds, e.seconds, 0.1) << e.name;
        Mix_FreeChunk(chunk);
    }
    // Shutdown runs in the reverse order of start-up, after each chunk has been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}
