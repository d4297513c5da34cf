#pragma once

#include <string>

// The single door to the audio engine; silent while sound is switched off.
class SoundHelper {
public:
    static SoundHelper* getInstance();

    void preloadEffect(const std::string& path);
    unsigned int playEffect(const std::string& path);

private:
    SoundHelper() = default;
};
