#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "engine/core/View.h"

namespace sdltest {

// Points SDL at a video driver that needs no display (offscreen, else dummy)
// and at the dummy audio driver. Gives the driver's name, "" when none works:
// callers fail then, they do not skip.
std::string useDisplaylessDrivers();

// A system font for labels; "" when none is installed.
std::string testFont();

void writeSolidPng(const std::string& path, int w, int h, SDL_Color c);
// Top half `top`, bottom half `bottom`: shows which way up an image is drawn.
void writeSplitPng(const std::string& path, int w, int h, SDL_Color top, SDL_Color bottom);
// 16-bit mono PCM, a short sine.
void writeWav(const std::string& path, int sampleRate, double seconds);
// The same sine encoded as MP3; false when the encoder fails.
bool writeMp3(const std::string& path, int sampleRate, double seconds);

// What a game layer heard: touches with their design locations, and keys.
struct InputLog {
    std::vector<std::pair<std::string, engine::Vec2>> touches;  // "began", "moved", "ended", "cancelled"
    std::vector<std::pair<bool, engine::KeyCode>> keys;         // pressed?, code
    std::vector<std::string> phases() const;
};
// Runs a scene (one frame, so it is on stage) with a layer that claims every
// touch and hears every key into `log`.
void runLoggingScene(InputLog& log);

// A fresh temporary directory, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// An open runner on a displayless driver with the software renderer, a
// window of the given size and the given design resolution; the resource
// root is a temporary directory.
class SdlScene {
public:
    SdlScene(int windowW, int windowH, engine::Size design, engine::ResolutionPolicy policy, bool audio = false);
    ~SdlScene();

    bool ok() const { return m_ok; }
    const std::string& failure() const { return m_failure; }
    engine::sdl::SdlRunner& runner() { return *m_runner; }
    engine::sdl::SdlRenderBackend& backend() { return m_runner->renderer(); }
    const TempDir& dir() const { return m_dir; }
    // Pushes an event through SDL's queue and lets the runner handle it.
    void send(const SDL_Event& e);
    void mouseDown(int x, int y);
    void mouseMove(int x, int y, bool leftHeld = true);
    void mouseUp(int x, int y);
    void key(SDL_Keycode sym, bool pressed, Uint16 mod = KMOD_NONE, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN);
    void tapKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE);
    void click(int x, int y);

private:
    TempDir m_dir;
    std::unique_ptr<engine::sdl::SdlRunner> m_runner;
    bool m_ok = false;
    std::string m_failure;
};

}  // namespace sdltest
