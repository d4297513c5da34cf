/*
 * Passes sound effects to the audio engine, checking the player's sound setting at each play but
 * not at a preload.
 */
#include "game/bridge/SoundHelper.h"

#include "engine/core/AudioEngine.h"
#include "game/persistence/SettingsKlondike.h"

SoundHelper* SoundHelper::getInstance() {
    static SoundHelper* s_instance = new SoundHelper();
    return s_instance;
}

void SoundHelper::preloadEffect(const std::string& path) {
    engine::AudioEngine::get()->preloadEffect(path);
}

unsigned int SoundHelper::playEffect(const std::string& path) {
    // Returns 0 without reaching the engine.
    if (!settingsKlondike()->isSoundOn) return 0;
    return engine::AudioEngine::get()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}
