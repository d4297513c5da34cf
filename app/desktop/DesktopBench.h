#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class KlondikeBoardLayer;

namespace engine::sdl {
class SdlRunner;
}

// Where the process's life began, as a steady-clock instant, so that later
// instants read "so many ms after exec". From QD_EXEC_REALTIME when set (the
// epoch seconds a launcher read just before exec, as bash's $EPOCHREALTIME
// prints them: microseconds), else from the start time in /proc/self/stat
// (clock ticks since boot: 10 ms steps, so up to 10 ms too early).
struct ExecOrigin {
    std::chrono::steady_clock::time_point exec;
    std::chrono::steady_clock::time_point mainEntered;
    std::string source;  // "QD_EXEC_REALTIME" or "/proc/self/stat"

    static ExecOrigin capture(std::chrono::steady_clock::time_point mainEntered);
    double msSinceExec(std::chrono::steady_clock::time_point t) const;
    double msSinceMain(std::chrono::steady_clock::time_point t) const;
};

// CPU this process has used (user + system), from /proc/self/stat in clock
// ticks, and from the kernel's per-process CPU clock in nanoseconds.
struct CpuUse {
    long ticks = 0;
    int64_t nanoseconds = 0;
    static CpuUse now();
};

// --report-startup: one line on stdout when the window is mapped and one when
// the first frame (the splash) is presented; the game then runs on.
class StartupReport {
public:
    explicit StartupReport(ExecOrigin origin) : m_origin(std::move(origin)) {}
    // Prints both lines at the first presented frame, the window's first.
    void framePresented(std::chrono::steady_clock::time_point windowMappedAt);

private:
    void line(const char* what, std::chrono::steady_clock::time_point at) const;
    ExecOrigin m_origin;
    bool m_firstFrameSeen = false;
};

// --bench-win: once the game scene has dealt (or resumed) and its cards are at
// rest, puts every card on its foundation in the model, lays the sprites out
// from it as a resume does, and lets the board's own completion check start
// the win, so the real win animation runs. The shared generator is seeded so
// that the animation draws `pattern` (1: one card a second, about 54 s;
// 2: four waves of 13, about 14 s). When the last card has come to rest it
// prints what the animation cost and ends the program.
//   bench-win: start presented=P stepped=S cpu_ticks=T cpu_ns=N
//   bench-win: end presented=P stepped=S cpu_ticks=T cpu_ns=N seconds=X
//   bench-win: F frames presented in X s, Y ms of CPU per presented frame, Z pixels redrawn per presented frame
class WinBench {
public:
    WinBench(engine::sdl::SdlRunner& runner, int pattern) : m_runner(runner), m_pattern(pattern) {}
    // From the runner's frame hook.
    void afterFrame();
    bool finished() const { return m_phase == Phase::Done; }

private:
    enum class Phase { WaitingForTable, Winning, Done };
    KlondikeBoardLayer* settledBoard();
    void startWin(KlondikeBoardLayer* board);
    bool cardsAtRest(KlondikeBoardLayer* board) const;
    void print(const char* which, const CpuUse& cpu, uint64_t presented, uint64_t stepped, double seconds) const;

    engine::sdl::SdlRunner& m_runner;
    int m_pattern;
    Phase m_phase = Phase::WaitingForTable;
    double m_gameSceneSince = -1;  // director time when the game scene was first seen
    KlondikeBoardLayer* m_board = nullptr;
    double m_startTime = 0;
    uint64_t m_startPresented = 0, m_startStepped = 0;
    uint64_t m_lastPresented = 0;
    long long m_pixelsRedrawn = 0;  // over the frames presented since the start
    CpuUse m_startCpu;
};
