#include "app/web/FrameLoop.h"

#include <emscripten.h>

#include <cmath>

namespace frameloop {
namespace {

void (*g_frame)() = nullptr;
bool g_running = false;
bool g_inFrame = false;
bool g_resting = false;

void runFrame() {
    g_inFrame = true;
    g_frame();
    g_inFrame = false;
}

}  // namespace

void start(void (*frame)()) {
    g_frame = frame;
    g_running = true;
    emscripten_set_main_loop(runFrame, 0, false);
}

void stop() {
    g_running = false;
    g_resting = false;
    emscripten_cancel_main_loop();
}

void wake() {
    if (!g_resting || !g_running) return;
    g_resting = false;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    // The macro's body is JavaScript, which the C++ layout would break.
    // clang-format off
    EM_ASM(const a = Module.SDL2 && Module.SDL2.audioContext; if (a && a.state === 'suspended') a.resume(););
    EM_ASM(Module.canvasOverlayWanted = false;);
    // clang-format on
    // Within a frame the new timing applies as it ends. From outside, the
    // rest's timer is still set: a paused and resumed loop forgets it and asks
    // for the next display frame now.
    if (!g_inFrame) {
        emscripten_pause_main_loop();
        emscripten_resume_main_loop();
    }
}

void rest(double ms) {
    if (!g_running) return;
    if (!g_resting) {
        // clang-format off
        EM_ASM(const a = Module.SDL2 && Module.SDL2.audioContext; if (a && a.state === 'running') a.suspend(););
        // What changes at rest (the clock's box) is presented to a small canvas
        // over the big one: the browser then composites that one alone.
        EM_ASM(Module.canvasOverlayWanted = true;);
        // clang-format on
    }
    g_resting = true;
    // Counted from the start of the frame that asks, which is about now.
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::ceil(ms)));
}

bool resting() {
    return g_resting;
}

}  // namespace frameloop
