#pragma once

#include "app/desktop/DesktopBench.h"

namespace engine::sdl {
class SdlRunner;
}

// --report-memory: once, so many seconds after exec, prints where the
// backend's pixels are (decoded images, their copies, text, the frame) and the
// process's resident memory as /proc/self/status and smaps_rollup give it:
//   memory: pixels decoded=K copies=K stretched=K text=K whole-textures=K frame=K kept-frame=K (KiB)
//   memory: image NAME W x H decoded ... KiB, copies ... KiB
//   memory: VmRSS=K VmHWM=K Anonymous=K Shmem=K File=K (KiB)
// The game then runs on.
class MemoryReport {
public:
    MemoryReport(engine::sdl::SdlRunner& runner, ExecOrigin origin, double secondsAfterExec)
        : m_runner(runner), m_origin(std::move(origin)), m_seconds(secondsAfterExec) {}
    // From the runner's frame hook.
    void afterFrame();

private:
    void print() const;
    engine::sdl::SdlRunner& m_runner;
    ExecOrigin m_origin;
    double m_seconds;
    bool m_done = false;
};
