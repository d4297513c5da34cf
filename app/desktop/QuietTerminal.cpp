#include "app/desktop/QuietTerminal.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

// The shape of ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Through dlopen, so the program does not link ALSA itself: SDL loads the
// same library by the same name and so finds the handler already set. The
// library stays loaded for as long as the process runs.
void silenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA, nothing to say
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(ignoreAlsaError);
}

bool waylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display && display[0] == '/') return true;  // a socket path needs no runtime directory
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime;
}

}  // namespace

void quietTerminal() {
    silenceAlsa();
    if (!std::getenv("SDL_VIDEODRIVER") && !waylandReachable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}
