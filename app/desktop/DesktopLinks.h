#pragma once

#include <string>

#include "engine/core/RenderBackend.h"

// The desktop's way with links. A store link ("market:...", the more-games
// button and an accepted rate prompt) has nothing on a desktop that opens it:
// handed on, the desktop tries browser after browser and prints why each one
// failed. So the player is told instead, in the simple message box, that the
// store is on the phone. Every other link goes to the platform as before.
class DesktopLinks final : public engine::PlatformBackend {
public:
    static constexpr const char* kTitle = "Quillmoor Desk";
    static constexpr const char* kStoreMessage =
        "The store opens on a phone: look for Quillmoor Desk in the phone's app store.";

    DesktopLinks() = default;
    // Hands the platform back to the backend it stood in front of.
    ~DesktopLinks() override;
    DesktopLinks(const DesktopLinks&) = delete;
    DesktopLinks& operator=(const DesktopLinks&) = delete;

    // Stands in front of the platform backend installed now (call once the
    // display is open); again later, in front of whatever is installed then.
    void install();

    static bool isStoreLink(const std::string& url);

    void setKeepScreenOn(bool on) override;
    // False for a store link: nothing opened it.
    bool openURL(const std::string& url) override;
    void messageBox(const std::string& message, const std::string& title) override;

private:
    engine::PlatformBackend* m_inner = nullptr;
};
