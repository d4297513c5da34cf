#include "engine/backend/sdl/DisplayWait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#include <poll.h>
#define QD_DISPLAY_WAIT 1
#endif

namespace engine::sdl {

DisplayWait::DisplayWait(SDL_Window* window) {
#ifdef QD_DISPLAY_WAIT
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    // Xlib is loaded already, by SDL's X11 driver; only two of its calls are needed.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    auto connection = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XConnectionNumber"));
    m_eventsQueued = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib, "XEventsQueued"));
    dlclose(xlib);  // SDL still holds it
    if (!connection || !m_eventsQueued) return;
    m_display = info.info.x11.display;
    m_fd = connection(m_display);
#else
    (void)window;
#endif
}

bool DisplayWait::pending() const {
    return wait(0);
}

bool DisplayWait::wait(int ms) const {
#ifdef QD_DISPLAY_WAIT
    if (m_fd < 0) return true;
    // QueuedAlready (0): what Xlib holds, without a read or a flush.
    if (m_eventsQueued(m_display, 0) > 0) return true;
    pollfd p{m_fd, POLLIN, 0};
    // An interrupted wait (a signal: SDL turns SIGTERM into a quit) counts as something to read.
    return poll(&p, 1, ms) != 0;
#else
    (void)ms;
    return true;
#endif
}

}  // namespace engine::sdl
