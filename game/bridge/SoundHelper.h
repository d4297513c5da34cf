#pragma once

#include <string>

#include "game/rules/EffectPlayerKlondike.h"

// The single door to the audio engine; silent while sound is switched off.
// The rules reach it through their own interface, so they need no engine.
class SoundHelper final : public EffectPlayerKlondike {
public:
    static SoundHelper* getInstance();

    void preloadEffect(const std::string& path);
    unsigned int playEffect(const std::string& path) override;

private:
    SoundHelper() = default;
};
