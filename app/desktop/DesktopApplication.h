#pragma once

#include "app/desktop/DesktopLinks.h"
#include "game/screens/KlondikeApplication.h"

// The game's application object with the desktop's own services put in front
// of the platform's once the display is open, which is when the game launches.
class DesktopApplication final : public KlondikeApplication {
public:
    bool applicationDidFinishLaunching() override;

private:
    DesktopLinks m_links;
};
