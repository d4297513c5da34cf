#pragma once

#include <string>

namespace engine {

// The audio device as the game sees it: short effects addressed by their
// resource path. A backend installs the implementation at start-up.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for the playing effect, 0 when nothing could be played.
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Releases the device and every loaded effect; later calls do nothing.
    virtual void end() = 0;

    // The installed engine; a silent one until a backend installs its own.
    static AudioEngine* get();
    // Does not take ownership; pass nullptr to fall back to silence.
    static void set(AudioEngine* engine);
};

}  // namespace engine
