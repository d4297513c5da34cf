#pragma once

struct SDL_Window;

namespace engine::sdl {

// Waiting for the window system without asking SDL to read its events. On
// X11 every SDL_PumpEvents reads the connection several times over (tens of
// microseconds, 60 times a second while the table sits idle); this looks at
// the connection's socket and at the events Xlib already holds, so the runner
// pumps only when there is something to read. Elsewhere (Wayland, the dummy
// driver) it is inactive and the runner waits through SDL as usual.
class DisplayWait {
public:
    explicit DisplayWait(SDL_Window* window);
    bool active() const { return m_fd >= 0; }
    // Something to read: bytes on the socket, or events Xlib read already.
    bool pending() const;
    // Sleeps up to `ms` milliseconds for something to read; true when there is.
    bool wait(int ms) const;

private:
    void* m_display = nullptr;
    int m_fd = -1;
    int (*m_eventsQueued)(void*, int) = nullptr;
};

}  // namespace engine::sdl
