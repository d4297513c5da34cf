#pragma once

#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"

namespace engine::sdl {

// Stands in for the audio device between the game's launch and the moment the
// runner opens the device (after the first frame is on screen: finding out
// that there is no sound card can cost a tenth of a second). It keeps what
// the game asked for meanwhile, preloads and pauses, and hands it on; an
// effect played before the device is open is silent.
class PendingAudio final : public AudioEngine {
public:
    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void pauseAllEffects() override { m_effectsPaused = true; }
    void resumeAllEffects() override { m_effectsPaused = false; }
    void pauseBackgroundMusic() override { m_musicPaused = true; }
    void resumeBackgroundMusic() override { m_musicPaused = false; }
    void end() override { m_ended = true; }

    // Replays onto the real device what was asked of this one, in order.
    void handOver(AudioEngine& device);
    // The same a piece at a time (the pauses, then one preload a call, each
    // decoding a sound): true once all is handed over.
    bool handOverNext(AudioEngine& device);
    const std::vector<std::string>& preloads() const { return m_preloads; }

private:
    std::vector<std::string> m_preloads;
    bool m_effectsPaused = false;
    bool m_musicPaused = false;
    bool m_ended = false;
    bool m_stateHanded = false;
    size_t m_preloadsHanded = 0;
};

}  // namespace engine::sdl
