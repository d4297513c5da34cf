/*
 * Saves the game on each way out that the program can notice and reports saves that fail. Signals
 * only leave a number behind, which afterFrame picks up on the main thread, while Xlib's error
 * handlers save on the spot because the process is about to end. Save outcomes arrive through
 * SaveCycle's listener, which decides whether the player is told. The C callbacks carry no user
 * pointer, so they reach the application through file-level globals set by the constructor.
 */
#include "app/desktop/DesktopSaving.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Store.h"
#include "game/persistence/SaveCycle.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/KlondikeApplication.h"

// Last: Xlib defines macros (None, Status) that other headers use as names.
#include <X11/Xlib.h>

namespace {

constexpr const char* kProgram = "quillmoor-desk";

// The handler may interrupt any code, so it does nothing but store into this type, which the
// language allows a signal handler to write.
volatile std::sig_atomic_t g_signal = 0;
DesktopSaving* g_saving = nullptr;
KlondikeApplication* g_app = nullptr;
bool g_savedForDisplay = false;
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousIoErrorHandler = nullptr;

void onSignal(int sig) {
    g_signal = sig;
}

// Called from inside Xlib, on the main thread, between two frames of the game:
// the model is whole. Nothing here talks to the display.
void saveBecauseTheDisplayIsGone(const char* what) {
    // The flag is set before saving, so a second X error, even one raised during the save, does
    // not start another.
    if (g_savedForDisplay || !g_app) return;
    g_savedForDisplay = true;
    g_app->applicationDidEnterBackground();
    const std::string& error = settingsKlondike()->lastSaveError();
    if (error.empty())
        std::fprintf(stderr, "%s: %s; the game was saved\n", kProgram, what);
    else
        std::fprintf(stderr, "%s: %s; %s\n", kProgram, what, SaveCycle::failureMessage(error).c_str());
}

int onXError(Display* display, XErrorEvent* event) {
    // SDL catches the errors it expects with handlers of its own; one that gets
    // here ends the process (Xlib's default handler exits): save first.
    saveBecauseTheDisplayIsGone("the window is gone");
    return g_previousErrorHandler ? g_previousErrorHandler(display, event) : 0;
}

int onXIoError(Display* display) {
    saveBecauseTheDisplayIsGone("the connection to the display was lost");
    if (g_previousIoErrorHandler) g_previousIoErrorHandler(display);
    // An I/O error handler must not return to Xlib. _exit skips exit handlers and static
    // destructors, which might still use the lost display.
    _exit(1);
}

}  // namespace

DesktopSaving::DesktopSaving(KlondikeApplication& app, engine::sdl::SdlRunner& runner) : m_app(app), m_runner(runner) {
    g_app = &app;
    g_saving = this;
}

// The listener captured `this`, so it is removed before the object goes away; a null g_app turns
// the X handlers' save into a no-op.
DesktopSaving::~DesktopSaving() {
    SaveCycle::instance().setOutcomeListener(nullptr);
    g_saving = nullptr;
    g_app = nullptr;
}

void DesktopSaving::keepSignalsFromSdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void DesktopSaving::install() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    SaveCycle::instance().setOutcomeListener([this](const std::string& error) { onSaveOutcome(error); });
}

// Waits for the first frame because the video driver is known by then. Other drivers have no Xlib
// connection to watch.
void DesktopSaving::installDisplayHandlers() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    g_previousErrorHandler = XSetErrorHandler(onXError);
    g_previousIoErrorHandler = XSetIOErrorHandler(onXIoError);
}

// One box per run of failures: fail, fail, success, fail shows two. While quitting, the result is
// still recorded for exitCode, but saveForExit does the reporting.
void DesktopSaving::onSaveOutcome(const std::string& error) {
    m_lastSaveFailed = !error.empty();
    if (error.empty()) {
        m_toldFailure = false;
        return;
    }
    if (m_quitting || m_toldFailure) return;
    m_toldFailure = true;
    const std::string message = SaveCycle::failureMessage(error);
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    engine::messageBox(message, kTitle);
}

bool DesktopSaving::saveForExit(const char* cause) {
    m_quitting = true;
    m_app.applicationDidEnterBackground();
    m_quitting = false;
    const std::string& error = settingsKlondike()->lastSaveError();
    if (error.empty()) return true;
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, cause, SaveCycle::failureMessage(error).c_str());
    return false;
}

// A second close also tries to save, but quits whatever the result. m_closeRefused is not cleared,
// so this holds however much later the second close comes.
bool DesktopSaving::onClose() {
    if (saveForExit("closing") || m_closeRefused) return true;
    // Told once; a second close quits all the same.
    m_closeRefused = true;
    // The box below tells of this failure, so a failing autosave that follows does not open
    // another.
    m_toldFailure = true;
    // Undoes the move to the background that saveForExit made, since the game plays on.
    m_app.applicationWillEnterForeground();
    engine::messageBox(
        SaveCycle::failureMessage(settingsKlondike()->lastSaveError()) + " Close the window again to quit anyway.",
        kTitle);
    return false;
}

void DesktopSaving::afterFrame() {
    if (!m_firstFrameSeen) {
        m_firstFrameSeen = true;
        installDisplayHandlers();
        for (const std::string& problem :
             {engine::Store::getInstance()->problem(), settingsKlondike()->launchNotice()}) {
            if (problem.empty()) continue;
            std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
            engine::messageBox(problem, kTitle);
        }
    }
    if (const int sig = g_signal) {
        // Cleared before the save, so a signal that arrives during it is kept for the next frame.
        // The program ends even if the save fails.
        g_signal = 0;
        saveForExit(strsignal(sig));
        engine::Director::getInstance()->end();
    }
}
