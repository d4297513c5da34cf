#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Application.h"

// The application object the platform drives: start-up, going to the
// background and coming back.
class KlondikeApplication : public engine::Application {
public:
    KlondikeApplication() = default;
    // Shuts the audio engine down.
    ~KlondikeApplication() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Four 32-bit words in hexadecimal, separated by commas ("0x1a2b3c4d,..."),
    // as the build's QD_TEXTURE_KEY option gives them. False, and the key all
    // zeros, for anything else.
    static bool parseTextureKey(const std::string& text, std::array<uint32_t, 4>& key);
    // The key this build installs at start-up.
    static std::array<uint32_t, 4> buildTextureKey();
};
