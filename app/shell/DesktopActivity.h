#pragma once

namespace engine::sdl {
class SdlRunner;
}

// The desktop's stand-in for the app's Java activity: the static methods the
// game calls by class, name and signature, answered natively.
//   "showAlertDialog": a real two-button dialog over the running game; the
//   answer reaches the game on the main thread, as the activity's native
//   callback would deliver it.
//   "showAdmob": nothing visible; there is no advertising on the desktop.
class DesktopActivity {
public:
    static void install(engine::sdl::SdlRunner& runner);
};
