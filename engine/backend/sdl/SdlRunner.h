#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/Dialog.h"
#include "engine/backend/sdl/DisplayWait.h"
#include "engine/backend/sdl/FrameSignature.h"
#include "engine/backend/sdl/PendingAudio.h"
#include "engine/backend/sdl/RedrawPolicy.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/Event.h"

namespace engine {
class Application;
class TransitionFade;
}  // namespace engine

namespace engine::sdl {

// A key as the desktop program's hook sees it, before the game does.
struct KeyEventInfo {
    KeyCode key = KeyCode::KEY_NONE;  // KEY_NONE for keys the game has no code for
    SDL_Keycode sym = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool pressed = false;  // false: released
    bool repeat = false;   // held down; the game never hears repeats
};

// What and when to draw: the RedrawPolicy's options, the first fields.
struct RunnerOptions : RedrawPolicy::Options {
    std::string title = "Quillmoor Desk";
    // Starts the one-line messages on stderr.
    std::string programName = "quillmoor-desk";
    // A display-less driver that SDL falls back to on its own (offscreen,
    // dummy) counts as no display; one named in SDL_VIDEODRIVER is honoured.
    bool requireDisplay = false;
    // Said after the error on the same line when no display can be opened.
    std::string noDisplayHint;
    std::string viewName = "QuillmoorDesk";
    // The view's widest shape (View::setWidestAspect); 0: as wide as the window.
    float widestAspect = 0;
    // Window size in screen units; 0 picks a 9:16 window at about 85 % of the
    // display's usable height.
    int windowWidth = 0;
    int windowHeight = 0;
    // "accelerated" (falls back to "software" when there is none) or "software".
    // The software renderer presents through the window system's shared-memory
    // image, not through a GL texture, unless SDL_FRAMEBUFFER_ACCELERATION says
    // otherwise: so it never loads a GL stack.
    std::string rendererKind = "accelerated";
    bool vsync = false;
    bool hiddenWindow = false;
    // No audio device is opened; effects are silent.
    bool audio = true;
    // Backspace is the back key too, besides Escape and the Android back key.
    bool backspaceIsBack = true;
    // The window shows black until its first present (a page's opaque
    // canvas), as the software renderer's new frame is: the first frame
    // then hands on only the boxes it draws over that black.
    bool outputStartsBlack = false;
    // Longest frame time handed to the director, so a stall does not fast-forward the game.
    double maxFrameSeconds = 0.25;
};

struct ScreenshotOptions {
    std::string path;
    // Frames to run with a fixed dt; when `seconds` is above 0 it decides instead.
    int frames = 60;
    double seconds = 0;
    float dt = 1.0f / 60;
};

// Owns SDL, the window and the renderer; installs the SDL backends into the
// engine; turns window events into touches, keys and life-cycle calls; and
// runs the frame loop until the director is asked to end: poll input, step
// the game, ask the RedrawPolicy whether and what to draw, draw and present,
// sleep as long as it says. Destroying it resets the director and empties the
// sprite-frame and texture caches (they hold this renderer's textures),
// uninstalls the backends and shuts SDL down.
//
//   engine::sdl::SdlRunner runner(options);
//   runner.setKeyHook(...); runner.setCloseHook(...);
//   return runner.run(app);              // or runner.runScreenshot(app, shot)
class SdlRunner {
public:
    // Returns true when it took the key; the game then does not hear it.
    using KeyHook = std::function<bool(const KeyEventInfo&)>;
    // The window is being closed. Return true to end now (after saving), false
    // to keep running (for instance when the program opened a prompt instead).
    using CloseHook = std::function<bool()>;
    // Asked before each frame is drawn; false skips drawing and presenting
    // (the game still steps). Once installed it decides instead of the frame
    // signature. Nothing installed: see RedrawPolicy::Options::drawOnlyChanges.
    using RenderPredicate = RedrawPolicy::Predicate;
    // Called after every frame, with whether that frame was presented.
    using FrameHook = std::function<void(bool presented)>;

    explicit SdlRunner(RunnerOptions options = {});
    ~SdlRunner();
    SdlRunner(const SdlRunner&) = delete;
    SdlRunner& operator=(const SdlRunner&) = delete;

    // SDL, window, renderer, backends (audio too), and the engine's view sized
    // to the drawable in pixels. False with error() set when no display can be opened.
    bool open();
    // As open(), but the audio device waits for openAudio(): what the game
    // asks of it meanwhile is kept and handed over then. A page opens it in a
    // task of its own, so that no task grows long.
    bool openWithAudioLater();
    void openAudio();
    // openAudio() a task's worth at a time: the device, then one sound the
    // game asked to preload a call. True once it is all done.
    bool openAudioStep();
    bool isOpen() const { return m_window != nullptr; }
    const std::string& error() const { return m_error; }
    // "software" or "accelerated": what was actually created.
    const std::string& rendererKind() const { return m_rendererKind; }
    // The SDL render driver's own name ("opengl", "software", ...).
    std::string rendererName() const;

    // Opens (if needed), launches the application and runs the frame loop
    // until the director is asked to end. The audio device is opened after
    // the first frame, so it never delays the first picture. 0 on a normal
    // end; non-zero, with a one-line message on stderr, when no display could
    // be opened or the application did not launch.
    int run(Application& app);
    // Opens, launches, runs the frames with a fixed dt and no waiting, writes
    // the last one as PNG and stops. 0 when the file was written.
    int runScreenshot(Application& app, const ScreenshotOptions& shot);

    // The pieces of run(), for tests and for programs with a loop of their own.
    bool launch(Application& app);
    // Handles every pending event; false once the director was asked to end.
    bool pumpEvents();
    void handleEvent(const SDL_Event& event);
    // One frame of dt seconds: step the director, then draw and present what
    // and when the RedrawPolicy says (by default: only a frame that shows
    // something new). True when it was presented.
    bool frame(float dt);
    // Sleeps until `deadline`, handling events as they come; never spins.
    // With `endOnInput`, returns as soon as an event was handled. False once
    // the director was asked to end.
    bool waitUntil(std::chrono::steady_clock::time_point deadline, bool endOnInput = false);
    // How many frame intervals run() waits before the next frame: 1, or at
    // rest (nothing ran that could change the picture) up to the next look,
    // which that frame then makes.
    int takeBeatsToNextFrame();

    void setKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }
    void setCloseHook(CloseHook hook) { m_closeHook = std::move(hook); }
    void setRenderPredicate(RenderPredicate predicate) { m_redraw.setPredicate(std::move(predicate)); }
    void setFrameHook(FrameHook hook) { m_frameHook = std::move(hook); }
    // At rest: the seconds until the game can next change by itself (its
    // clock's next second, an action due), given the seconds since something
    // last moved. With one, run() sleeps that long at rest and looks then;
    // without, it looks every few frames.
    using RestHint = std::function<double(double secondsSinceMoved)>;
    void setRestHint(RestHint hint) { m_restHint = std::move(hint); }
    // The next frame is drawn whatever the predicate says.
    void requestRedraw() { m_redraw.requestRedraw(); }
    // Lays a colour over the shown frames' design area (in output pixels),
    // with its alpha; alpha 0 takes it away. With one installed, a scene's
    // fade is handed here after each frame instead of blended into the
    // frames, which then change only where the scenes under it do.
    using CoverHook = std::function<void(Color4B color, const SDL_FRect& area)>;
    void setCoverHook(CoverHook hook);

    // The application's background and foreground handlers, at most once per
    // change (SDL's own Android events come here too).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }

    // The two-button dialog over the scene; see Dialog. dialog() only once open.
    void showDialog(const std::string& title, const std::string& message, const std::string& positiveLabel,
                    const std::string& negativeLabel, Dialog::ResultHandler onResult);
    Dialog& dialog() { return m_backend->dialog(); }

    // Window coordinates (mouse events) to design coordinates through the
    // letterbox, clamped to the design area.
    Vec2 windowToDesign(float x, float y) const;
    // Window coordinates to output pixels (they differ on high-density screens).
    Vec2 windowToOutput(float x, float y) const;
    Vec2 outputToWindow(float x, float y) const;

    SDL_Window* window() const { return m_window; }
    // When SDL_CreateWindow came back with the window shown. On X11 that call
    // waits for the server's MapNotify, so this is when the window was mapped.
    // The epoch when the window is hidden or not open.
    std::chrono::steady_clock::time_point windowShownAt() const { return m_windowShownAt; }
    SdlRenderBackend& renderer() { return *m_backend; }
    // Null when the options asked for no audio, and within run() until the
    // first frame was drawn.
    SdlAudio* audio() { return m_audio.get(); }
    bool saveScreenshot(const std::string& path) { return m_backend && m_backend->saveScreenshot(path); }

private:
    using Clock = std::chrono::steady_clock;
    // The loop's beat: when the last frame started, when the next one is due,
    // the frame interval then, and how many of them the last wait spanned at rest.
    struct Pace {
        Clock::time_point previous, due;
        double interval = 0;
        int rested = 1;
    };

    void close();
    void releaseEngineState();
    void closeAudio();
    bool openDisplay();
    bool initVideo();
    bool createWindow();
    bool createRenderer();
    void installBackends();
    void updateFrameSize();
    int startRun(Application& app);
    bool pollInput(Clock::time_point now);
    void restInBackground(Pace& pace);
    bool stepFrames(Pace& pace, Clock::time_point start);
    bool sleepUntilNextFrame(Pace& pace, Clock::time_point start);
    void stepWithoutDrawing(float dt);
    bool drawAsThePolicySays();
    void afterFrame(bool presented);
    RedrawPolicy::Facts redrawFacts() const;
    uint64_t overlaySignature(const Letterbox& box) const;
    RedrawPolicy::Picture lookAtScene(const Transform& toOutput);
    bool somethingToPump(Clock::time_point now, bool lookAtConnection) const;
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_TouchFingerEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    KeyEventInfo keyInfo(const SDL_KeyboardEvent& event) const;
    using DialogPointer = bool (Dialog::*)(float x, float y, int outputW, int outputH);
    bool toDialog(DialogPointer handle, float windowX, float windowY);
    void pointerDown(float windowX, float windowY);
    void pointerMove(float windowX, float windowY);
    void pointerUp(float windowX, float windowY);
    void cancelTouch();
    KeyCode mapKey(SDL_Keycode sym, SDL_Scancode scancode) const;

    RunnerOptions m_options;
    std::string m_error;
    std::string m_rendererKind;
    bool m_ownsSdl = false;
    SDL_Window* m_window = nullptr;
    Clock::time_point m_windowShownAt{};
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlRenderBackend> m_backend;
    // What the policy's looks walk the scene into; loads and measures through m_backend.
    std::unique_ptr<FrameSignature> m_signature;
    RedrawPolicy m_redraw;
    std::unique_ptr<DisplayWait> m_displayWait;
    std::unique_ptr<SdlAudio> m_audio;
    std::unique_ptr<PendingAudio> m_pendingAudio;
    Application* m_app = nullptr;

    KeyHook m_keyHook;
    CloseHook m_closeHook;
    FrameHook m_frameHook;
    CoverHook m_coverHook;
    Color4B m_cover{0, 0, 0, 0};
    SDL_FRect m_coverArea{0, 0, 0, 0};
    // The running fade (or none) after a frame, handed on when its colour or area changed.
    void updateCover(const TransitionFade* fade);
    RestHint m_restHint;
    std::chrono::steady_clock::time_point m_lastMoved;
    Clock::time_point m_lastPump{};
    bool m_inBackground = false;
    bool m_waitHandledEvents = false;

    // The game's touch: only true between a began that reached the game and its end.
    bool m_touchActive = false;
    Vec2 m_touchLast;
    // The finger that is the touch, while a finger is; -1 when the mouse is.
    SDL_FingerID m_finger = -1;
    bool m_fingerDown = false;
    bool m_mouseDown = false;
    // Whose is the release of a key whose press the game did not hear.
    enum class ReleaseOwner : unsigned char { Game, Dialog, Hook };
    ReleaseOwner m_releaseOwner[SDL_NUM_SCANCODES] = {};
};

}  // namespace engine::sdl
