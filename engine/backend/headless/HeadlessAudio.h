/*
 * Stands in for a sound device: requests land in public lists and counters that a test reads
 * directly. After end(), playEffect records nothing more, while preloads and pauses are still
 * noted.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"

namespace engine::headless {

// Records what would have been played, for tests to read back.
class HeadlessAudio final : public AudioEngine {
public:
    struct Played {
        std::string path;
        bool loop = false;
        float pitch = 0, pan = 0, gain = 0;
    };

    void preloadEffect(const std::string& path) override { preloaded.push_back(path); }
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        if (ended) return 0;
        played.push_back({path, loop, pitch, pan, gain});
        // The id is the one-based place in `played`, which leaves 0 for a refused play. After
        // clear() the ids start again at 1.
        return static_cast<unsigned int>(played.size());
    }
    void pauseAllEffects() override { ++effectPauses; }
    void resumeAllEffects() override { ++effectResumes; }
    void pauseBackgroundMusic() override { ++musicPauses; }
    void resumeBackgroundMusic() override { ++musicResumes; }
    void end() override { ended = true; }

    // Paths played so far, in order.
    std::vector<std::string> playedPaths() const {
        std::vector<std::string> out;
        for (const auto& p : played) out.push_back(p.path);
        return out;
    }
    // Forgets the plays only; preloads, pause counts and the ended state stay.
    void clear() { played.clear(); }

    std::vector<std::string> preloaded;
    std::vector<Played> played;
    int effectPauses = 0, effectResumes = 0, musicPauses = 0, musicResumes = 0;
    bool ended = false;
};

}  // namespace engine::headless
