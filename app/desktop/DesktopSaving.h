#pragma once

#include <string>

class KlondikeApplication;

namespace engine::sdl {
class SdlRunner;
}

// Whatever ends the desktop program, the game is saved first, and a save that
// fails is said, never passed over:
//   - closing the window saves; if that save fails, the program says so and
//     stays open (closing again quits);
//   - SIGTERM, SIGINT and SIGHUP save and quit, at the next frame;
//   - a lost display (an X I/O error) or a window destroyed from outside (the X
//     errors that follow) saves before Xlib ends the process;
//   - a save while playing (the autosave) that fails shows a message box, once
//     until a save works again; the quit prompt carries the reason too;
//   - a store that could not be read as it was is said once at start.
// Messages go to stderr as one line each and to the in-window message box.
class DesktopSaving {
public:
    static constexpr const char* kTitle = "Quillmoor Desk";

    DesktopSaving(KlondikeApplication& app, engine::sdl::SdlRunner& runner);
    ~DesktopSaving();
    DesktopSaving(const DesktopSaving&) = delete;
    DesktopSaving& operator=(const DesktopSaving&) = delete;

    // Before SDL starts: SDL must not take the signals for itself.
    static void keepSignalsFromSdl();
    // The signal handlers and the save-outcome listener.
    void install();
    // The runner's close hook.
    bool onClose();
    // After every frame.
    void afterFrame();
    // 1 when the program ends with its last save failed.
    int exitCode() const { return m_lastSaveFailed ? 1 : 0; }

private:
    bool saveForExit(const char* cause);
    void onSaveOutcome(const std::string& error);
    void installDisplayHandlers();

    KlondikeApplication& m_app;
    engine::sdl::SdlRunner& m_runner;
    bool m_firstFrameSeen = false;
    bool m_quitting = false;
    bool m_toldFailure = false;
    bool m_closeRefused = false;
    bool m_lastSaveFailed = false;
};
