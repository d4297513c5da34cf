#pragma once

#include <string>

#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace engine::headless {

// A clean engine for one test: a view of the given screen size with the
// game's fixed-width design resolution, the headless backends, a fresh
// temporary writable directory and the generated resources on the search path.
// Time only moves when the test steps it.
class Harness {
public:
    struct Options {
        Size frameSize{1080, 1920};
        Size designSize{1280, 1920};
        std::string resourceRoot;  // holds "files/"; empty leaves the search paths alone
        bool loadSpriteSheets = false;

        // The generated resources under `root` with the three sheets loaded.
        static Options withResources(const std::string& root) {
            Options o;
            o.resourceRoot = root;
            o.loadSpriteSheets = true;
            return o;
        }
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    HeadlessBackend& backend() { return m_backend; }
    HeadlessAudio& audio() { return m_audio; }
    const std::string& writableDir() const { return m_writable; }

    void step(float dt = 1.0f / 60);
    // Steps whole frames of dt until `seconds` have passed.
    void advance(double seconds, float dt = 1.0f / 60);

    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void tap(Vec2 p);
    // Down at `from`, `steps` moves on the straight line, up at `to`.
    void drag(Vec2 from, Vec2 to, int steps = 6);
    void keyRelease(KeyCode key);

private:
    HeadlessBackend m_backend;
    HeadlessAudio m_audio;
    std::string m_writable;
};

}  // namespace engine::headless
