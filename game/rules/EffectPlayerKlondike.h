#pragma once

#include <string>

// How the rules ask for a move's sound without knowing the audio engine. The
// platform bridge implements it (SoundHelper) and the board installs it in
// HelperKlondike; until then the rules play nothing.
class EffectPlayerKlondike {
public:
    // The id of the playing effect; no caller in the rules uses it.
    virtual unsigned int playEffect(const std::string& path) = 0;

protected:
    // Never deleted through this interface: the bridge's player lives as long as the process.
    ~EffectPlayerKlondike() = default;
};
