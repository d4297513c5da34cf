/*
 * Wraps the platform backend found at install: store links get a message box, and other calls are
 * forwarded to it, or do nothing when there was none.
 */
#include "app/desktop/DesktopLinks.h"

DesktopLinks::~DesktopLinks() {
    // A backend installed since then is left in place.
    if (engine::platformBackend() == this) engine::setPlatformBackend(m_inner);
}

void DesktopLinks::install() {
    engine::PlatformBackend* current = engine::platformBackend();
    // Otherwise m_inner would point at this object and forwarded calls would recurse without end.
    if (current == this) return;
    m_inner = current;
    engine::setPlatformBackend(this);
}

bool DesktopLinks::isStoreLink(const std::string& url) {
    constexpr const char* kScheme = "market:";
    return url.size() >= 7 && url.compare(0, 7, kScheme) == 0;
}

void DesktopLinks::setKeepScreenOn(bool on) {
    if (m_inner) m_inner->setKeepScreenOn(on);
}

bool DesktopLinks::openURL(const std::string& url) {
    if (isStoreLink(url)) {
        messageBox(kStoreMessage, kTitle);
        return false;
    }
    return m_inner && m_inner->openURL(url);
}

void DesktopLinks::messageBox(const std::string& message, const std::string& title) {
    if (m_inner) m_inner->messageBox(message, title);
}
