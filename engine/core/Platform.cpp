/*
 * Holds the installed backends as plain pointers it never deletes, and forwards device requests to
 * the platform one if set.
 */
#include "engine/core/Platform.h"

#include "engine/core/RenderBackend.h"

namespace engine {
namespace {
RenderBackend* g_render = nullptr;
PlatformBackend* g_platform = nullptr;
bool g_keepScreenOn = false;
}  // namespace

RenderBackend* renderBackend() {
    return g_render;
}
void setRenderBackend(RenderBackend* backend) {
    g_render = backend;
}
PlatformBackend* platformBackend() {
    return g_platform;
}
void setPlatformBackend(PlatformBackend* backend) {
    g_platform = backend;
}

void Device::setKeepScreenOn(bool on) {
    // Stored even without a backend; one installed later is not told, so isKeepScreenOn reports
    // the last request.
    g_keepScreenOn = on;
    if (g_platform) g_platform->setKeepScreenOn(on);
}
bool Device::isKeepScreenOn() {
    return g_keepScreenOn;
}

bool openURL(const std::string& url) {
    return g_platform && g_platform->openURL(url);
}

void messageBox(const std::string& message, const std::string& title) {
    if (g_platform) g_platform->messageBox(message, title);
}

bool isMessageBoxOpen() {
    // False can also mean that no backend is installed.
    return g_platform && g_platform->isMessageBoxOpen();
}

}  // namespace engine
