// The game in a browser page: the desktop program's runner, driven by the
// browser's frame callback instead of a loop of its own. The page (shell.js)
// has read the saved games from IndexedDB into /data before main() runs and
// writes each save's files back in one transaction as the save ends.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/shell/DesktopShortcuts.h"
#include "app/shell/PlayedGame.h"
#include "app/shell/Relayout.h"
#include "app/shell/RestHint.h"
#include "app/web/FrameLoop.h"
#include "app/web/LazyBackgrounds.h"
#ifdef QD_WEB_PROBE
#include "app/web/PageProbe.h"
#endif
#include "app/web/WebWinnability.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/persistence/AutoSaveKlondike.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/KlondikeApplication.h"

namespace {

// Once nothing has moved for this many display frames the loop rests
// (FrameLoop.h), waking when the picture can next change (RestHint.h).
constexpr int kQuietFramesBeforeResting = 30;
// A timer that fires a hair early must not wake to a clock a hair short of its second.
constexpr double kRestMarginMs = 1;

struct Page {
    engine::sdl::SdlRunner* runner = nullptr;
    KlondikeApplication* app = nullptr;
    double previousMs = 0;
    bool ended = false;
    bool presentedAny = false;
    int quietFrames = 0;
    double lastMovingMs = 0;
    double restMs = 0;  // the rest that ends with the next frame
    bool audioAsked = false;
};
Page g_page;

// The canvas's size in CSS pixels; the backing store is this times the
// device pixel ratio (SDL's high-density window).
void canvasCssSize(int& w, int& h) {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size("#canvas", &cw, &ch);
    w = std::max(1, static_cast<int>(std::lround(cw)));
    h = std::max(1, static_cast<int>(std::lround(ch)));
}

void endOfGame() {
    g_page.ended = true;
    frameloop::stop();
    // As when the app is closed: everything is saved, then the page writes it out and leaves.
    g_page.runner->enterBackground();
    EM_ASM(if (Module.qdGameEnded) Module.qdGameEnded(););
}

// Milliseconds from now until the picture or the save can next change by
// itself, when nothing moves.
double msUntilNextChange(double now) {
    return secondsUntilTheTableChanges((now - g_page.lastMovingMs) / 1000.0) * 1000.0 + kRestMarginMs;
}

void restUntilNextChange(double now) {
    // The frame after the rest looks at the scene (so the new second shows);
    // without this the runner would look only every few frames.
    g_page.runner->takeBeatsToNextFrame();
    g_page.restMs = msUntilNextChange(now);
    frameloop::rest(g_page.restMs);
}

// The device, then each sound the game preloads decoded, a task each.
void openAudioInSteps(void*) {
    if (g_page.runner && !g_page.ended && !g_page.runner->openAudioStep())
        emscripten_async_call(openAudioInSteps, nullptr, 0);
}

// Input comes through the browser's own events, not the frame callback.
int wakeOnInput(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_WINDOWEVENT:
            g_page.quietFrames = 0;
            frameloop::wake();
            // A browser plays sound only once the page was touched, and its
            // first audio context costs a long task (about 50 ms here): the
            // device opens after the first touch or key, in tasks of its own.
            if (e->type != SDL_WINDOWEVENT && e->type != SDL_FINGERMOTION && e->type != SDL_MOUSEMOTION &&
                g_page.runner && !g_page.audioAsked) {
                g_page.audioAsked = true;
                emscripten_async_call(openAudioInSteps, nullptr, 0);
            }
            break;
        default:
            break;
    }
    return 0;
}

void frameCallback() {
    engine::sdl::SdlRunner& runner = *g_page.runner;
    engine::Director* d = engine::Director::getInstance();
    const double now = emscripten_get_now();
    if (!runner.pumpEvents() || d->isEndRequested()) {
        endOfGame();
        return;
    }
    // In the background (the page hidden) the game stands still.
    if (!d->isAnimating()) {
        g_page.previousMs = now;
        return;
    }
    // A stall is not handed to the game whole (it would fast-forward), but a
    // rest the loop chose counts whole, or the clock would fall behind.
    const double longest = 0.25 + g_page.restMs / 1000.0;
    g_page.restMs = 0;
    const double dt = std::clamp((now - g_page.previousMs) / 1000.0, 0.0, longest);
    g_page.previousMs = now;
    const bool presented = runner.frame(static_cast<float>(dt));
    lazybackgrounds::poll();
    if (presented && !g_page.presentedAny) {
        g_page.presentedAny = true;
        EM_ASM(if (Module.qdFirstFrame) Module.qdFirstFrame(););
    }
    if (d->isEndRequested()) {
        endOfGame();
        return;
    }
    if (relayoutForNewShape(runner)) {
        g_page.quietFrames = 0;
        frameloop::wake();
        return;
    }
    // An action (a move, a transition, a delay) or the dialog keeps the full
    // rate; the clock's tick alone shows a new frame without needing it.
    const bool moving = d->getActionManager()->ranLastUpdate() || runner.dialog().isOpen();
    g_page.quietFrames = moving ? 0 : g_page.quietFrames + 1;
    if (moving) {
        g_page.lastMovingMs = now;
        frameloop::wake();
    } else if (g_page.quietFrames >= kQuietFramesBeforeResting) {
        restUntilNextChange(now);
    }
}

// What the launch found wrong with the saves (a store kept aside, a damaged
// game whose previous save resumed), said once on the page as the desktop
// says it in a message box.
void tellWhatTheLaunchFound() {
    std::string said;
    for (const std::string& text : {engine::Store::getInstance()->problem(), settingsKlondike()->launchNotice()})
        if (!text.empty()) said += (said.empty() ? "" : " ") + text;
    if (said.empty()) return;
    EM_ASM(
        {
            if (Module.qdNotice) Module.qdNotice(UTF8ToString($0));
        },
        said.c_str());
}

void pushKey(SDL_Keycode sym, SDL_Scancode scancode) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
}

void launchGame(void* arg) {
    auto& runner = *static_cast<engine::sdl::SdlRunner*>(arg);
    static KlondikeApplication app;
    g_page.app = &app;
    if (!runner.launch(app)) {
        std::fprintf(stderr, "quillmoor-desk: the game did not start\n");
        return;
    }
    g_page.runner = &runner;
    g_page.previousMs = emscripten_get_now();
    SDL_AddEventWatch(wakeOnInput, nullptr);
    EM_ASM(if (Module.qdGameStarted) Module.qdGameStarted(););
    tellWhatTheLaunchFound();
    // The browser's frame callback: never blocks the page, paused by the
    // browser while the page is hidden.
    frameloop::start(frameCallback);
}

}  // namespace

// Called by the page.
extern "C" {

// visibilitychange to hidden, and pagehide: what the app does when it goes
// to the background (it saves), before the page writes the files out.
EMSCRIPTEN_KEEPALIVE void qd_page_hidden() {
    if (g_page.runner && !g_page.ended) g_page.runner->enterBackground();
}

EMSCRIPTEN_KEEPALIVE void qd_page_shown() {
    if (g_page.runner && !g_page.ended) {
        g_page.previousMs = emscripten_get_now();
        g_page.quietFrames = 0;
        frameloop::wake();
        g_page.runner->enterForeground();
    }
}

// The browser's back button or gesture is the device's back key.
EMSCRIPTEN_KEEPALIVE void qd_back() {
    if (g_page.runner && !g_page.ended) pushKey(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
}

}  // extern "C"

int main() {
    engine::FileUtils::getInstance()->setResourceRoot("/");
    engine::FileUtils::getInstance()->setWritablePath("/data/");

    // Touches reach the game as fingers only; SDL's mouse made up from them
    // would be a second pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Keys the page needs (reload, devtools) are not swallowed by the canvas.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");

    engine::sdl::RunnerOptions options;
    // SDL's software renderer, unless the address asks for WebGL
    // (?renderer=webgl): it redraws only what changed and puts one image on a
    // 2D canvas, where WebGL redraws the whole frame. Without a GPU (headless
    // Chromium here) WebGL costs 25 times the CPU per frame.
    // clang-format off
    const bool webgl = EM_ASM_INT(return new URLSearchParams(location.search).get('renderer') === 'webgl';);
    // clang-format on
    options.rendererKind = webgl ? "accelerated" : "software";
    canvasCssSize(options.windowWidth, options.windowHeight);
    options.audio = true;
    // Backspace stays a key of the page's own (it would leave it in some browsers).
    options.backspaceIsBack = false;
    // An opaque canvas starts black: the splash's first frame puts only its title.
    options.outputStartsBlack = true;
    static engine::sdl::SdlRunner runner(options);
    if (!runner.openWithAudioLater()) {
        std::fprintf(stderr, "quillmoor-desk: %s\n", runner.error().c_str());
        return 1;
    }
    setUpPlayedGame(runner);
    // The page lays the fade between the splash and the table over the canvas
    // (the compositor blends it), so the fade's frames draw nothing new.
    runner.setCoverHook([](engine::Color4B c, const SDL_FRect& area) {
        EM_ASM(
            {
                if (Module.qdCover) Module.qdCover($0, $1, $2, $3, $4, $5, $6, $7);
            },
            c.r, c.g, c.b, c.a, area.x, area.y, area.w, area.h);
    });
#ifdef QD_WEB_PROBE
    pageprobe::install(runner);
#endif
    webwinnability::install();
    runner.setKeyHook([](const engine::sdl::KeyEventInfo& key) {
        return webwinnability::handleKey(key) || handleDesktopShortcut(key);
    });

    // SDL turns the page's beforeunload into an app-terminating event; a reload
    // or a link is not the game being quit (and pagehide saves it), and the
    // game's end would take the page back through the history.
    SDL_SetEventFilter(
        [](void*, SDL_Event* e) { return e->type == SDL_APP_TERMINATING || e->type == SDL_QUIT ? 0 : 1; }, nullptr);

    lazybackgrounds::install(QD_WEB_DEFAULT_BACKGROUND, QD_WEB_BACKGROUND_COUNT);
    // The game launches in the next task: opening SDL and launching it in one
    // would be one long task. The page's calls wait for the launch (g_page.runner).
    emscripten_async_call(launchGame, &runner, 0);
    return 0;
}
