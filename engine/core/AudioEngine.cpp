/*
 * Holds the one pointer to the installed audio engine and hands out a built-in engine that does
 * nothing while none is set, so callers can use the result of get() without a null check.
 */
#include "engine/core/AudioEngine.h"

namespace engine {
namespace {

class SilentAudio final : public AudioEngine {
public:
    void preloadEffect(const std::string&) override {}
    unsigned int playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void end() override {}
};

SilentAudio g_silent;
AudioEngine* g_current = nullptr;

}  // namespace

AudioEngine* AudioEngine::get() {
    return g_current ? g_current : &g_silent;
}
void AudioEngine::set(AudioEngine* engine) {
    g_current = engine;
}

}  // namespace engine
