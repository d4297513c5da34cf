/*
 * Makes the latest constructed Application reachable globally.
 */
#include "engine/core/Application.h"

namespace engine {
namespace {
Application* g_app = nullptr;
}

Application::Application() {
    g_app = this;
}
Application::~Application() {
    // Destroying an older instance leaves a newer one registered.
    if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() {
    return g_app;
}

}  // namespace engine
