#pragma once

#include <map>
#include <string>

#include "engine/core/AudioEngine.h"

struct Mix_Chunk;

namespace engine::sdl {

// Short effects through SDL2_mixer, WAV and MP3. Effects are cached by their
// resolved path, so "sounds/score.mp3" is decoded once however often it plays.
// Without an audio device (a CI machine has no sound card) every call is a
// silent no-op and playEffect gives 0. Only pitch 1.0 is supported: any other
// pitch plays at 1.0.
class SdlAudio final : public AudioEngine {
public:
    struct Options {
        int frequency = 44100;
        int mixingChannels = 16;
        int chunkSamples = 1024;
    };
    // Largest sound file that is decoded; bigger ones are refused.
    static constexpr size_t kMaxEffectFileBytes = size_t(16) << 20;

    SdlAudio();
    explicit SdlAudio(const Options& options);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void end() override;

    // True while a device is open and end() has not been called.
    bool isOpen() const { return m_open; }
    bool isPaused() const { return m_paused; }
    // Why there is no sound, when there is none.
    const std::string& failure() const { return m_failure; }
    // Effects decoded and kept (failed loads are not counted).
    size_t loadedEffects() const;
    bool mp3Supported() const { return m_mp3; }

private:
    Mix_Chunk* chunkFor(const std::string& path);

    bool m_ownsSubsystem = false;
    bool m_open = false;
    bool m_paused = false;
    bool m_mp3 = false;
    std::string m_failure;
    // A null chunk records a file that could not be decoded, so it is not retried.
    std::map<std::string, Mix_Chunk*> m_chunks;
    unsigned int m_nextId = 1;
};

}  // namespace engine::sdl
