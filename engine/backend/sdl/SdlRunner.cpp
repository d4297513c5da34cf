#include "engine/backend/sdl/SdlRunner.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"

namespace engine::sdl {
namespace {

EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown error";
}

}  // namespace

SdlRunner::SdlRunner(RunnerOptions options) : m_options(std::move(options)) {}

SdlRunner::~SdlRunner() { close(); }

bool SdlRunner::open() {
    if (m_window) return true;
    m_error.clear();
    if (m_options.rendererKind != "accelerated" && m_options.rendererKind != "software") {
        m_error = "unknown renderer kind \"" + m_options.rendererKind + "\" (use accelerated or software)";
        return false;
    }
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // The game decides through setKeepScreenOn; SDL would otherwise keep the screen on always.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that focuses the window is a touch like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = "cannot open a display: " + sdlError();
        return false;
    }
    m_ownsSdl = true;
    if (!createWindow() || !createRenderer()) {
        close();
        return false;
    }
    installBackends();
    updateFrameSize();
    m_forceRender = true;
    return true;
}

bool SdlRunner::createWindow() {
    int w = m_options.windowWidth, h = m_options.windowHeight;
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            h = static_cast<int>(std::lround(usable.h * 0.85));
            w = static_cast<int>(std::lround(h * 9.0 / 16.0));
            if (w > usable.w * 0.95) {
                w = static_cast<int>(usable.w * 0.95);
                h = static_cast<int>(std::lround(w * 16.0 / 9.0));
            }
        } else {
            w = 540;
            h = 960;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_options.hiddenWindow ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m_window) {
        m_error = "cannot open a window: " + sdlError();
        return false;
    }
    // Small enough for any size asked for, so the minimum never resizes the window.
    SDL_SetWindowMinimumSize(m_window, std::min(w, 180), std::min(h, 320));
    return true;
}

bool SdlRunner::createRenderer() {
    const Uint32 vsync = m_options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (m_options.rendererKind == "accelerated") {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (m_renderer) m_rendererKind = "accelerated";
    }
    if (!m_renderer) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (m_renderer) m_rendererKind = "software";
    }
    if (!m_renderer) {
        m_error = "cannot create a renderer: " + sdlError();
        return false;
    }
    return true;
}

std::string SdlRunner::rendererName() const {
    SDL_RendererInfo info{};
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

void SdlRunner::installBackends() {
    m_backend = std::make_unique<SdlRenderBackend>(m_window, m_renderer);
    setRenderBackend(m_backend.get());
    setPlatformBackend(m_backend.get());
    // Until the game asks for it, the screen may sleep.
    SDL_EnableScreenSaver();
    if (m_options.audio) {
        m_audio = std::make_unique<SdlAudio>();
        AudioEngine::set(m_audio.get());
    }
}

void SdlRunner::updateFrameSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    Size frame(static_cast<float>(w), static_cast<float>(h));
    Director* d = Director::getInstance();
    if (View* view = d->getView()) {
        if (!(view->getFrameSize() == frame)) view->setFrameSize(frame);
    } else {
        d->setView(View::create(m_options.viewName, frame));
    }
}

void SdlRunner::close() {
    if (!m_window && !m_renderer && !m_ownsSdl) return;
    if (m_backend) {
        // Everything that holds one of this renderer's textures goes before the renderer.
        Director* d = Director::getInstance();
        d->reset();
        d->setView(nullptr);
        SpriteFrameCache::getInstance()->removeAll();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::drain();
    }
    if (m_audio) {
        if (AudioEngine::get() == m_audio.get()) AudioEngine::set(nullptr);
        m_audio.reset();
    }
    m_backend.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    m_app = nullptr;
    m_touchActive = m_mouseDown = m_fingerDown = false;
    if (m_ownsSdl) {
        IMG_Quit();
        SDL_Quit();
        m_ownsSdl = false;
    }
}

bool SdlRunner::launch(Application& app) {
    m_app = &app;
    app.initGLContextAttrs();
    m_forceRender = true;
    return app.applicationDidFinishLaunching();
}

int SdlRunner::run(Application& app) {
    const char* name = m_options.programName.c_str();
    if (!open()) {
        std::fprintf(stderr, "%s: %s\n", name, m_error.c_str());
        return 1;
    }
    if (!launch(app)) {
        std::fprintf(stderr, "%s: the game did not start\n", name);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    Director* d = Director::getInstance();
    Clock::time_point previous = Clock::now();
    while (!d->isEndRequested()) {
        const Clock::time_point start = Clock::now();
        if (!pumpEvents()) break;
        if (!d->isAnimating()) {
            // In the background nothing is drawn: wait for the event that brings it back.
            SDL_WaitEventTimeout(nullptr, 100);
            previous = Clock::now();
            continue;
        }
        double dt = std::chrono::duration<double>(start - previous).count();
        previous = start;
        frame(static_cast<float>(std::clamp(dt, 0.0, m_options.maxFrameSeconds)));
        if (d->isEndRequested()) break;
        const auto next = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(d->getAnimationInterval()));
        if (next > Clock::now()) std::this_thread::sleep_until(next);
    }
    return 0;
}

int SdlRunner::runScreenshot(Application& app, const ScreenshotOptions& shot) {
    const char* name = m_options.programName.c_str();
    if (shot.path.empty()) {
        std::fprintf(stderr, "%s: no file named for the screenshot\n", name);
        return 1;
    }
    if (!open()) {
        std::fprintf(stderr, "%s: %s\n", name, m_error.c_str());
        return 1;
    }
    if (!launch(app)) {
        std::fprintf(stderr, "%s: the game did not start\n", name);
        return 2;
    }
    const float dt = std::isfinite(shot.dt) && shot.dt > 0 ? shot.dt : 1.0f / 60;
    long frames = shot.frames;
    if (shot.seconds > 0 && std::isfinite(shot.seconds)) frames = static_cast<long>(std::ceil(shot.seconds / dt - 1e-6));
    frames = std::clamp(frames, 1L, 1000000L);
    for (long i = 0; i < frames; ++i) {
        if (!pumpEvents()) break;
        frame(dt);
    }
    if (!m_backend->saveScreenshot(shot.path)) {
        std::fprintf(stderr, "%s: cannot write the screenshot \"%s\"\n", name, shot.path.c_str());
        return 1;
    }
    return 0;
}

bool SdlRunner::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    return !Director::getInstance()->isEndRequested();
}

void SdlRunner::frame(float dt) {
    if (!m_backend) return;
    Director* d = Director::getInstance();
    const bool dialogUp = dialog().isOpen();
    // Nobody sees a minimised window: the game steps on, nothing is drawn.
    const bool minimised = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
    const bool draw = !minimised && (m_forceRender || dialogUp || !m_renderPredicate || m_renderPredicate());
    m_backend->setFrameSuppressed(!draw);
    const bool animating = d->isAnimating();
    d->step(dt);
    m_backend->setFrameSuppressed(false);
    if (draw && animating) m_forceRender = false;
    // A dialog opened by this frame's game code takes the finger away from the game.
    if (dialog().isOpen() && m_touchActive) cancelTouch();
}

void SdlRunner::handleEvent(const SDL_Event& e) {
    if (!m_backend) return;
    Director* d = Director::getInstance();
    switch (e.type) {
        case SDL_QUIT:
            if (!m_closeHook || m_closeHook()) d->end();
            break;
        case SDL_APP_TERMINATING:
            if (m_closeHook) m_closeHook();
            d->end();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(e.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (m_fingerDown) break;
            m_mouseDown = true;
            pointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || m_fingerDown) break;
            // The dialog hears motion without a button too, to show what is under the pointer.
            if (m_mouseDown || dialog().isOpen()) pointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
            m_mouseDown = false;
            pointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers made up from the mouse are already handled as the mouse.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(m_window, &ww, &wh);
            const float x = e.tfinger.x * static_cast<float>(ww), y = e.tfinger.y * static_cast<float>(wh);
            if (e.type == SDL_FINGERDOWN) {
                // One touch at a time: further fingers are ignored until it lifts.
                if (m_fingerDown || m_mouseDown) break;
                m_fingerDown = true;
                m_finger = e.tfinger.fingerId;
                pointerDown(x, y);
            } else if (m_fingerDown && e.tfinger.fingerId == m_finger) {
                if (e.type == SDL_FINGERMOTION) {
                    pointerMove(x, y);
                } else {
                    m_fingerDown = false;
                    m_finger = -1;
                    pointerUp(x, y);
                }
            }
            break;
        }
        default:
            break;
    }
}

void SdlRunner::handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            requestRedraw();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            requestRedraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The release may never come to this window.
            if (m_touchActive) cancelTouch();
            m_mouseDown = false;
            break;
        default:
            break;
    }
}

KeyCode SdlRunner::mapKey(SDL_Keycode sym, SDL_Scancode scancode) const {
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK || scancode == SDL_SCANCODE_AC_BACK) return KeyCode::KEY_BACK;
    if (sym == SDLK_BACKSPACE) return m_options.backspaceIsBack ? KeyCode::KEY_BACK : KeyCode::KEY_BACKSPACE;
    if (sym == SDLK_RETURN || sym == SDLK_RETURN2 || sym == SDLK_KP_ENTER) return KeyCode::KEY_ENTER;
    if (sym == SDLK_SPACE) return KeyCode::KEY_SPACE;
    if (sym == SDLK_MENU || sym == SDLK_APPLICATION) return KeyCode::KEY_MENU;
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + static_cast<int>(sym - SDLK_a));
    return KeyCode::KEY_NONE;
}

void SdlRunner::handleKey(const SDL_KeyboardEvent& k) {
    const bool pressed = k.type == SDL_KEYDOWN;
    const SDL_Scancode sc = k.keysym.scancode;
    const bool validScancode = sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES;
    KeyEventInfo info;
    info.key = mapKey(k.keysym.sym, sc);
    info.sym = k.keysym.sym;
    info.scancode = sc;
    info.ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    info.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    info.alt = (k.keysym.mod & KMOD_ALT) != 0;
    info.pressed = pressed;
    info.repeat = k.repeat != 0;

    if (!pressed && validScancode && m_releaseOwner[sc] != ReleaseOwner::Game) {
        const ReleaseOwner owner = std::exchange(m_releaseOwner[sc], ReleaseOwner::Game);
        if (owner == ReleaseOwner::Hook && m_keyHook) m_keyHook(info);
        return;
    }
    if (dialog().isOpen()) {
        if (pressed && validScancode) m_releaseOwner[sc] = ReleaseOwner::Dialog;
        if (pressed && !info.repeat) dialog().handleKey(k.keysym.sym, true);
        requestRedraw();
        return;
    }
    if (m_keyHook && m_keyHook(info)) {
        if (pressed && validScancode) m_releaseOwner[sc] = ReleaseOwner::Hook;
        return;
    }
    if (info.repeat || info.key == KeyCode::KEY_NONE) return;
    if (pressed) events()->dispatchKeyPressed(info.key);
    else events()->dispatchKeyReleased(info.key);
}

Vec2 SdlRunner::windowToOutput(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (!m_window || !m_renderer) return {x, y};
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * static_cast<float>(ow) / static_cast<float>(ww), y * static_cast<float>(oh) / static_cast<float>(wh)};
}

Vec2 SdlRunner::outputToWindow(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (!m_window || !m_renderer) return {x, y};
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    if (ow <= 0 || oh <= 0) return {x, y};
    return {x * static_cast<float>(ww) / static_cast<float>(ow), y * static_cast<float>(wh) / static_cast<float>(oh)};
}

Vec2 SdlRunner::windowToDesign(float x, float y) const {
    if (!m_backend) return {};
    const Letterbox box = m_backend->letterbox();
    Vec2 p = box.toDesign(windowToOutput(x, y));
    // A press on the bars counts as a press at the nearest edge of the table.
    p.x = std::clamp(p.x, 0.0f, box.design.width);
    p.y = std::clamp(p.y, 0.0f, box.design.height);
    return p;
}

void SdlRunner::pointerDown(float wx, float wy) {
    if (dialog().isOpen()) {
        if (m_touchActive) cancelTouch();
        const Vec2 o = windowToOutput(wx, wy);
        dialog().handlePointerDown(o.x, o.y, m_backend->outputWidth(), m_backend->outputHeight());
        requestRedraw();
        return;
    }
    if (m_touchActive) cancelTouch();
    m_touchLast = windowToDesign(wx, wy);
    m_touchActive = true;
    events()->dispatchTouchBegan(m_touchLast);
}

void SdlRunner::pointerMove(float wx, float wy) {
    if (dialog().isOpen()) {
        if (m_touchActive) cancelTouch();
        const Vec2 o = windowToOutput(wx, wy);
        dialog().handlePointerMove(o.x, o.y, m_backend->outputWidth(), m_backend->outputHeight());
        requestRedraw();
        return;
    }
    if (!m_touchActive) return;
    m_touchLast = windowToDesign(wx, wy);
    events()->dispatchTouchMoved(m_touchLast);
}

void SdlRunner::pointerUp(float wx, float wy) {
    if (dialog().isOpen()) {
        if (m_touchActive) cancelTouch();
        const Vec2 o = windowToOutput(wx, wy);
        dialog().handlePointerUp(o.x, o.y, m_backend->outputWidth(), m_backend->outputHeight());
        requestRedraw();
        return;
    }
    if (!m_touchActive) return;
    m_touchActive = false;
    m_touchLast = windowToDesign(wx, wy);
    events()->dispatchTouchEnded(m_touchLast);
}

void SdlRunner::cancelTouch() {
    if (!m_touchActive) return;
    m_touchActive = false;
    events()->dispatchTouchCancelled(m_touchLast);
}

void SdlRunner::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    cancelTouch();
    if (m_app) m_app->applicationDidEnterBackground();
}

void SdlRunner::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    requestRedraw();
    if (m_app) m_app->applicationWillEnterForeground();
}

void SdlRunner::showDialog(const std::string& title, const std::string& message, const std::string& positiveLabel,
                           const std::string& negativeLabel, Dialog::ResultHandler onResult) {
    if (!m_backend) return;
    cancelTouch();
    dialog().show(title, message, positiveLabel, negativeLabel, std::move(onResult));
    requestRedraw();
}

}  // namespace engine::sdl
