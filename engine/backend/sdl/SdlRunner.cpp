#include "engine/backend/sdl/SdlRunner.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"

namespace engine::sdl {
namespace {

EventDispatcher* events() {
    return Director::getInstance()->getEventDispatcher();
}

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown error";
}

// The window's size in screen units and the renderer's in pixels; they
// differ on high-density screens. All 0 without a window.
struct WindowAndOutput {
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
};

WindowAndOutput windowAndOutput(SDL_Window* window, SDL_Renderer* renderer) {
    WindowAndOutput s;
    if (!window || !renderer) return s;
    SDL_GetWindowSize(window, &s.windowW, &s.windowH);
    SDL_GetRendererOutputSize(renderer, &s.outputW, &s.outputH);
    return s;
}

// A point of a fromW x fromH space in a toW x toH one; unchanged while the first is empty.
Vec2 rescale(Vec2 p, int fromW, int fromH, int toW, int toH) {
    if (fromW <= 0 || fromH <= 0) return p;
    return {p.x * static_cast<float>(toW) / static_cast<float>(fromW),
            p.y * static_cast<float>(toH) / static_cast<float>(fromH)};
}

// Whole milliseconds to the deadline, rounded up (a second at most): one
// sleep per frame, at most a millisecond late, rather than a second sleep
// for the remainder.
int sleepMilliseconds(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point deadline) {
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    return static_cast<int>(std::min<long long>(us / 1000 + 1, 1000));
}

// The game reads keys, never composed text, yet opening SDL's input method
// makes the X library parse the locale's whole compose table (5,700 lines for
// a UTF-8 locale): about 12 ms of every start-up before the window maps. An
// empty table serves while the display and the window open; a player's own
// XCOMPOSEFILE stands, and programs started later get the environment as it was.
class EmptyComposeTableWhileOpening {
public:
    EmptyComposeTableWhileOpening() {
#if defined(__linux__) && !defined(__ANDROID__)
        m_set = !std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
#endif
    }
    ~EmptyComposeTableWhileOpening() {
        if (m_set) unsetenv("XCOMPOSEFILE");
    }
    EmptyComposeTableWhileOpening(const EmptyComposeTableWhileOpening&) = delete;
    EmptyComposeTableWhileOpening& operator=(const EmptyComposeTableWhileOpening&) = delete;

private:
    bool m_set = false;
};

}  // namespace

SdlRunner::SdlRunner(RunnerOptions options) : m_options(std::move(options)), m_redraw(m_options) {}

SdlRunner::~SdlRunner() {
    close();
}

bool SdlRunner::open() {
    if (!openDisplay()) return false;
    openAudio();
    return true;
}

bool SdlRunner::openDisplay() {
    if (m_window) return true;
    m_error.clear();
    if (m_options.rendererKind != "accelerated" && m_options.rendererKind != "software") {
        m_error = "unknown renderer kind \"" + m_options.rendererKind + "\" (use accelerated or software)";
        return false;
    }
    {
        const EmptyComposeTableWhileOpening noCompose;
        if (!initVideo()) return false;
        m_ownsSdl = true;
        if (!createWindow()) {
            close();
            return false;
        }
    }
    if (!createRenderer()) {
        close();
        return false;
    }
    installBackends();
    m_displayWait = std::make_unique<DisplayWait>(m_window);
    updateFrameSize();
    return true;
}

bool SdlRunner::initVideo() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // The game decides through setKeepScreenOn; SDL would otherwise keep the screen on always.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that focuses the window is a touch like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = "cannot open a display: " + sdlError();
        return false;
    }
    if (m_options.requireDisplay && !std::getenv("SDL_VIDEODRIVER")) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            m_error = "cannot open a display: none was found";
            return false;
        }
    }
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
    if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0) m_windowShownAt = std::chrono::steady_clock::now();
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
        // Left to itself SDL shows a software frame through a GL texture: that
        // maps a whole GL stack (tens of MiB, and a rasteriser thread per core
        // without a GPU) to copy one image. The window system's shared-memory
        // image does the same job. An environment variable still wins.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    m_backend = std::make_unique<SdlRenderBackend>(m_renderer);
    m_backend->setCoversFramesItself(static_cast<bool>(m_coverHook));
    m_signature = std::make_unique<FrameSignature>(*m_backend);
    m_redraw.restart();
    setRenderBackend(m_backend.get());
    setPlatformBackend(m_backend.get());
    // Until the game asks for it, the screen may sleep.
    SDL_EnableScreenSaver();
}

void SdlRunner::openAudio() {
    if (!m_options.audio || m_audio || !m_window) return;
    m_audio = std::make_unique<SdlAudio>();
    AudioEngine::set(m_audio.get());
    if (m_pendingAudio) {
        m_pendingAudio->handOver(*m_audio);
        m_pendingAudio.reset();
    }
}

bool SdlRunner::openAudioStep() {
    if (!m_options.audio || !m_window) return true;
    if (!m_audio) {
        m_audio = std::make_unique<SdlAudio>();
        // What the game asks from now on reaches the device; what it asked
        // before follows a piece a call.
        AudioEngine::set(m_audio.get());
        return !m_pendingAudio;
    }
    if (!m_pendingAudio) return true;
    if (!m_pendingAudio->handOverNext(*m_audio)) return false;
    m_pendingAudio.reset();
    return true;
}

void SdlRunner::updateFrameSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    Size frame(static_cast<float>(w), static_cast<float>(h));
    Director* d = Director::getInstance();
    if (View* view = d->getView()) {
        if (!(view->getFrameSize() == frame)) view->setFrameSize(frame);
    } else {
        View* created = View::create(m_options.viewName, frame);
        created->setWidestAspect(m_options.widestAspect);
        d->setView(created);
    }
}

void SdlRunner::close() {
    if (!m_window && !m_renderer && !m_ownsSdl) return;
    // Everything that holds one of this renderer's textures goes before the renderer.
    if (m_backend) releaseEngineState();
    closeAudio();
    m_signature.reset();
    m_displayWait.reset();
    m_backend.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    m_windowShownAt = {};
    m_app = nullptr;
    m_touchActive = m_mouseDown = m_fingerDown = false;
    if (m_ownsSdl) {
        IMG_Quit();
        SDL_Quit();
        m_ownsSdl = false;
    }
}

void SdlRunner::releaseEngineState() {
    Director::getInstance()->releaseAll();
}

void SdlRunner::closeAudio() {
    if (m_audio) {
        if (AudioEngine::get() == m_audio.get()) AudioEngine::set(nullptr);
        m_audio.reset();
    }
    if (m_pendingAudio) {
        if (AudioEngine::get() == m_pendingAudio.get()) AudioEngine::set(nullptr);
        m_pendingAudio.reset();
    }
}

bool SdlRunner::launch(Application& app) {
    m_app = &app;
    app.initGLContextAttrs();
    m_redraw.requestRedraw();
    return app.applicationDidFinishLaunching();
}

int SdlRunner::run(Application& app) {
    if (const int failed = startRun(app)) return failed;
    Director* d = Director::getInstance();
    Pace pace;
    pace.previous = pace.due = Clock::now();
    m_waitHandledEvents = false;
    while (!d->isEndRequested()) {
        const Clock::time_point start = Clock::now();
        if (!pollInput(start)) break;
        if (!d->isAnimating()) {
            restInBackground(pace);
            continue;
        }
        if (!stepFrames(pace, start) || !sleepUntilNextFrame(pace, start)) break;
    }
    return 0;
}

bool SdlRunner::openWithAudioLater() {
    if (!openDisplay()) return false;
    if (m_options.audio && !m_audio && !m_pendingAudio) {
        m_pendingAudio = std::make_unique<PendingAudio>();
        AudioEngine::set(m_pendingAudio.get());
    }
    return true;
}

int SdlRunner::startRun(Application& app) {
    const char* name = m_options.programName.c_str();
    // The first frame does not wait for the audio device.
    if (!openWithAudioLater()) {
        std::string hint = m_options.noDisplayHint.empty() ? "" : "; " + m_options.noDisplayHint;
        std::fprintf(stderr, "%s: %s%s\n", name, m_error.c_str(), hint.c_str());
        return 1;
    }
    if (!launch(app)) {
        std::fprintf(stderr, "%s: the game did not start\n", name);
        return 2;
    }
    return 0;
}

bool SdlRunner::pollInput(Clock::time_point now) {
    // A wait that ended on its deadline has just read everything there was.
    const bool readByTheWait = std::exchange(m_waitHandledEvents, false);
    return readByTheWait || !somethingToPump(now, true) || pumpEvents();
}

void SdlRunner::restInBackground(Pace& pace) {
    // In the background nothing is drawn: wait for the event that brings it back.
    SDL_WaitEventTimeout(nullptr, 100);
    pace.previous = pace.due = Clock::now();
    pace.rested = 1;
}

bool SdlRunner::stepFrames(Pace& pace, Clock::time_point start) {
    Director* d = Director::getInstance();
    const double interval = pace.interval = d->getAnimationInterval();
    const double dt = std::clamp(std::chrono::duration<double>(start - pace.previous).count(), 0.0,
                                 std::max(m_options.maxFrameSeconds, interval * pace.rested));
    pace.previous = start;
    // After a sleep at rest the game catches up frame by frame, so what
    // counts time in frames (the score bar's clock) counts it as it would
    // have, stepped every frame.
    const int pieces = interval > 0 ? std::clamp(static_cast<int>(std::lround(dt / interval)), 1, pace.rested) : 1;
    for (int i = 1; i < pieces && !d->isEndRequested(); ++i) stepWithoutDrawing(static_cast<float>(dt / pieces));
    if (d->isEndRequested()) return false;
    frame(static_cast<float>(dt / pieces));
    if (m_pendingAudio) openAudio();
    return !d->isEndRequested();
}

bool SdlRunner::sleepUntilNextFrame(Pace& pace, Clock::time_point start) {
    // A steady beat from the first frame on, so waking a little late does
    // not slow the game down; one that fell behind starts again from now.
    pace.rested = takeBeatsToNextFrame();
    pace.due = std::max(pace.due + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(pace.interval * pace.rested)),
                        start);
    // At rest, input ends the wait: its answer shows in the next frame.
    if (!waitUntil(pace.due, pace.rested > 1)) return false;
    pace.due = std::min(pace.due, Clock::now());
    return true;
}

bool SdlRunner::waitUntil(std::chrono::steady_clock::time_point deadline, bool endOnInput) {
    m_waitHandledEvents = false;
    // A connection that stays readable however often it is read (it hung up)
    // must not turn the wait into a spin: SDL waits from then on.
    int pumps = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return true;
        const int ms = sleepMilliseconds(now, deadline);
        const bool onDisplay = m_displayWait && m_displayWait->active() && pumps < 4;
        // Both wait on the window system's connection, so input wakes them at
        // once; the display's wait looks at what is queued first.
        const bool woken =
            onDisplay ? somethingToPump(now, false) || m_displayWait->wait(ms) : SDL_WaitEventTimeout(nullptr, ms) == 1;
        if (onDisplay && woken) ++pumps;
        if (woken && !pumpEvents()) return false;
        // Either way the connection has just been read dry.
        m_waitHandledEvents = true;
        // The display's whole wait passed, rounded up: the deadline is behind us.
        if (onDisplay && !woken) return true;
        if (endOnInput && m_redraw.inputSinceLook()) return true;
    }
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
    if (shot.seconds > 0 && std::isfinite(shot.seconds))
        frames = static_cast<long>(std::ceil(shot.seconds / dt - 1e-6));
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
    m_lastPump = std::chrono::steady_clock::now();
    return !Director::getInstance()->isEndRequested();
}

bool SdlRunner::somethingToPump(std::chrono::steady_clock::time_point now, bool lookAtConnection) const {
    if (!m_displayWait || !m_displayWait->active()) return true;
    // SDL also turns signals into quit events and keeps house when it pumps:
    // a few times a second is enough for that.
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || now - m_lastPump > std::chrono::milliseconds(250) ||
           (lookAtConnection && m_displayWait->pending());
}

bool SdlRunner::frame(float dt) {
    if (!m_backend) return false;
    bool presented = false;
    if (Director::getInstance()->isAnimating()) {
        stepWithoutDrawing(dt);
        presented = drawAsThePolicySays();
        // A fade laid over the frames draws nothing while its old scene
        // stands, but the next scene's pictures are still made meanwhile.
        auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
        if (fade && !presented && renderBackend() == m_backend.get()) fade->warmUp(*m_backend);
        updateCover(fade);
    }
    afterFrame(presented);
    return presented;
}

void SdlRunner::setCoverHook(CoverHook hook) {
    m_coverHook = std::move(hook);
    if (m_backend) m_backend->setCoversFramesItself(static_cast<bool>(m_coverHook));
}

void SdlRunner::updateCover(const TransitionFade* fade) {
    if (!m_coverHook) return;
    const Color4B cover = fade ? fade->cover() : Color4B{0, 0, 0, 0};
    const SDL_FRect area = m_backend->letterbox().content();
    const bool sameArea =
        area.x == m_coverArea.x && area.y == m_coverArea.y && area.w == m_coverArea.w && area.h == m_coverArea.h;
    if (cover == m_cover && (sameArea || cover.a == 0)) return;
    m_cover = cover;
    m_coverArea = area;
    m_coverHook(cover, area);
}

void SdlRunner::stepWithoutDrawing(float dt) {
    Director* d = Director::getInstance();
    d->setDrawInStep(false);
    d->step(dt);
    d->setDrawInStep(true);
}

bool SdlRunner::drawAsThePolicySays() {
    const RedrawPolicy::Facts facts = redrawFacts();
    RedrawPolicy::Plan plan = m_redraw.decide(facts, [this](const Transform& t) { return lookAtScene(t); });
    if (!plan.draw) return false;
    if (!plan.damage.empty()) m_backend->setDamage(std::move(plan.damage));
    // The same walk as the look's: nothing changes the tree between the two.
    Director::getInstance()->drawScene();
    m_redraw.drawn(m_backend->framesPresented());
    return m_backend->framesPresented() != facts.framesPresented;
}

void SdlRunner::afterFrame(bool presented) {
    if (Director::getInstance()->getActionManager()->ranLastUpdate() || dialog().isOpen()) m_lastMoved = Clock::now();
    // A dialog opened by this frame's game code takes the finger away from the game.
    if (dialog().isOpen() && m_touchActive) cancelTouch();
    // Images whose copies are made are not needed by the frames to come.
    m_backend->releaseIdleImages(std::chrono::steady_clock::now());
    if (m_frameHook) m_frameHook(presented);
}

int SdlRunner::takeBeatsToNextFrame() {
    if (!m_backend) return 1;
    RedrawPolicy::Facts facts = redrawFacts();
    const double interval = Director::getInstance()->getAnimationInterval();
    if (m_restHint && interval > 0) {
        const double since = std::chrono::duration<double>(Clock::now() - m_lastMoved).count();
        const double seconds = m_restHint(since);
        // A hair past the change, so the frame that wakes sees it; never past a second.
        const double beats = std::ceil((std::clamp(seconds, 0.0, 1.0) + 0.001) / interval);
        facts.beatsUntilChange = static_cast<int>(std::clamp(beats, 1.0, std::ceil(1.0 / interval)));
    }
    return m_redraw.takeBeatsToNextFrame(facts);
}

RedrawPolicy::Facts SdlRunner::redrawFacts() const {
    Director* d = Director::getInstance();
    const Letterbox box = m_backend->letterbox();
    RedrawPolicy::Facts f;
    // Nobody sees a minimised window: the game steps on, nothing is drawn.
    f.visible = !d->isEndRequested() && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) == 0;
    f.ownBackend = renderBackend() == m_backend.get();
    f.actionsRan = d->getActionManager()->ranLastUpdate();
    f.scene = d->getRunningScene();
    f.transition = dynamic_cast<TransitionFade*>(d->getRunningScene()) != nullptr;
    f.dialogOpen = m_backend->dialog().isOpen();
    f.overlay = overlaySignature(box);
    f.framesPresented = m_backend->framesPresented();
    f.toOutput = box.designToOutput();
    f.outputPixels = static_cast<long long>(box.outputWidth) * box.outputHeight;
    f.keepsFrame = m_backend->isSoftware();
    f.outputBlank = m_options.outputStartsBlack && f.framesPresented == 0;
    return f;
}

uint64_t SdlRunner::overlaySignature(const Letterbox& box) const {
    FrameSignature::Hasher h;
    h.add(static_cast<uint64_t>(box.outputWidth));
    h.add(static_cast<uint64_t>(box.outputHeight));
    h.add(box.design.width);
    h.add(box.design.height);
    // The dialog is drawn over the walk by the backend. Its hover and press
    // states change only on input, which asks for a redraw itself.
    const Dialog& shown = m_backend->dialog();
    h.add(static_cast<uint64_t>(shown.isOpen()));
    if (shown.isOpen()) {
        h.add(static_cast<uint64_t>(shown.shownCount()));
        h.add(shown.title());
        h.add(shown.message());
        h.add(shown.positiveLabel());
        h.add(shown.negativeLabel());
        h.add(shown.fontPath());
    }
    return h.value();
}

RedrawPolicy::Picture SdlRunner::lookAtScene(const Transform& toOutput) {
    // Folds the scene's draw walk into a signature; loading and measuring
    // during the walk still reach the real backend.
    m_signature->setOutputMapping(toOutput);
    setRenderBackend(m_signature.get());
    Director::getInstance()->drawScene();
    if (renderBackend() == m_signature.get()) setRenderBackend(m_backend.get());
    return {m_signature->value(), m_signature->calls()};
}

void SdlRunner::handleEvent(const SDL_Event& e) {
    if (!m_backend) return;
    // Whatever a handler changes is looked for in the next frame.
    m_redraw.noteInput();
    m_lastMoved = Clock::now();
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
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            handleMouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger);
            break;
        default:
            break;
    }
}

void SdlRunner::handleMouse(const SDL_Event& e) {
    // Mouse events made up from fingers are already handled as the fingers.
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID || m_fingerDown) return;
        // The dialog hears motion without a button too, to show what is under the pointer.
        if (m_mouseDown || dialog().isOpen())
            pointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (m_fingerDown) return;
        m_mouseDown = true;
        pointerDown(x, y);
    } else if (m_mouseDown) {
        m_mouseDown = false;
        pointerUp(x, y);
    }
}

void SdlRunner::handleFinger(const SDL_TouchFingerEvent& f) {
    // Fingers made up from the mouse are already handled as the mouse.
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const float x = f.x * static_cast<float>(ww), y = f.y * static_cast<float>(wh);
    if (f.type == SDL_FINGERDOWN) {
        // One touch at a time: further fingers are ignored until it lifts.
        if (m_fingerDown || m_mouseDown) return;
        m_fingerDown = true;
        m_finger = f.fingerId;
        pointerDown(x, y);
    } else if (m_fingerDown && f.fingerId == m_finger) {
        if (f.type == SDL_FINGERMOTION) {
            pointerMove(x, y);
        } else {
            m_fingerDown = false;
            m_finger = -1;
            pointerUp(x, y);
        }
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

KeyEventInfo SdlRunner::keyInfo(const SDL_KeyboardEvent& k) const {
    KeyEventInfo info;
    info.key = mapKey(k.keysym.sym, k.keysym.scancode);
    info.sym = k.keysym.sym;
    info.scancode = k.keysym.scancode;
    info.ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    info.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    info.alt = (k.keysym.mod & KMOD_ALT) != 0;
    info.pressed = k.type == SDL_KEYDOWN;
    info.repeat = k.repeat != 0;
    return info;
}

void SdlRunner::handleKey(const SDL_KeyboardEvent& k) {
    const KeyEventInfo info = keyInfo(k);
    const bool pressed = info.pressed;
    const SDL_Scancode sc = info.scancode;
    const bool validScancode = sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES;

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
    if (pressed)
        events()->dispatchKeyPressed(info.key);
    else
        events()->dispatchKeyReleased(info.key);
}

Vec2 SdlRunner::windowToOutput(float x, float y) const {
    const WindowAndOutput s = windowAndOutput(m_window, m_renderer);
    return rescale({x, y}, s.windowW, s.windowH, s.outputW, s.outputH);
}

Vec2 SdlRunner::outputToWindow(float x, float y) const {
    const WindowAndOutput s = windowAndOutput(m_window, m_renderer);
    return rescale({x, y}, s.outputW, s.outputH, s.windowW, s.windowH);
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

bool SdlRunner::toDialog(DialogPointer handle, float wx, float wy) {
    // While the dialog is open the pointer is its alone: the game's touch ends.
    if (!dialog().isOpen()) return false;
    if (m_touchActive) cancelTouch();
    const Vec2 o = windowToOutput(wx, wy);
    (dialog().*handle)(o.x, o.y, m_backend->outputWidth(), m_backend->outputHeight());
    requestRedraw();
    return true;
}

void SdlRunner::pointerDown(float wx, float wy) {
    if (toDialog(&Dialog::handlePointerDown, wx, wy)) return;
    if (m_touchActive) cancelTouch();
    m_touchLast = windowToDesign(wx, wy);
    m_touchActive = true;
    events()->dispatchTouchBegan(m_touchLast);
}

void SdlRunner::pointerMove(float wx, float wy) {
    if (toDialog(&Dialog::handlePointerMove, wx, wy)) return;
    if (!m_touchActive) return;
    m_touchLast = windowToDesign(wx, wy);
    events()->dispatchTouchMoved(m_touchLast);
}

void SdlRunner::pointerUp(float wx, float wy) {
    if (toDialog(&Dialog::handlePointerUp, wx, wy)) return;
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
