/*
 * Installs the desktop's link handling before the game's own launch runs.
 */
#include "app/desktop/DesktopApplication.h"

bool DesktopApplication::applicationDidFinishLaunching() {
    m_links.install();
    return KlondikeApplication::applicationDidFinishLaunching();
}
