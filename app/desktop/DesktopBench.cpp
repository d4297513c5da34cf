/*
 * Measures two things and prints them on stdout: how long the program takes from exec to its first
 * presented frame, and what the win animation costs in CPU and redrawn pixels. Start-up times are
 * differences from one ExecOrigin, whose exec instant is converted to the steady clock. The win
 * bench is a small state machine stepped by afterFrame: it waits for a settled table, notes the
 * counters, starts the win, and prints the differences once the cards rest or the board has left
 * the stage.
 */
#include "app/desktop/DesktopBench.h"

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/shell/WonTable.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"

using Clock = std::chrono::steady_clock;

namespace {

// The fields of /proc/self/stat after the command name, which may hold spaces
// and parentheses of its own: everything past the last ')'.
bool statFields(std::string& out) {
    std::ifstream in("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The last ')' is searched for because a command name such as "a) b" would end the search too
    // early from the front.
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return false;
    out = all.substr(close + 1);
    return true;
}

// Field n of /proc/self/stat, counted from 1 as proc(5) counts them.
bool statField(int n, long long& value) {
    // Reading starts at field 3, so n = 22 takes 20 words from the stream and keeps the last. A
    // line that runs out of fields gives false and leaves `value` alone; a word that is not wholly
    // a number also gives false.
    std::string rest;
    if (!statFields(rest)) return false;
    std::istringstream fields(rest);
    std::string f;
    // Field 3 (the state) is the first one after the name.
    for (int i = 3; i <= n; ++i)
        if (!(fields >> f)) return false;
    char* end = nullptr;
    value = std::strtoll(f.c_str(), &end, 10);
    return end && *end == '\0';
}

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Turns an age in seconds into a steady-clock instant. Ages can be carried between clocks, while
// their absolute readings cannot be compared. The cast is needed because the clock counts in whole
// ticks and the age is a fraction.
Clock::time_point steadyMinus(double secondsAgo) {
    return Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secondsAgo));
}

// What a game scene's first frames may take before the bench stops waiting
// for its cards to settle.
constexpr double kLongestWaitForTable = 5.0;

// Null whenever no game scene is running, so callers must check it on each frame.
KlondikeBoardLayer* boardOnStage() {
    KlondikeGameScene* game = KlondikeGameScene::running();
    return game ? game->boardLayer : nullptr;
}

}  // namespace

// Tries the sources from finest to coarsest and records which one was used. With QD_EXEC_REALTIME
// at 1000.25 and the real-time clock at 1000.75, the age is 0.5 s, and exec is set half a second
// before the steady clock's now.
ExecOrigin ExecOrigin::capture(Clock::time_point mainEntered) {
    ExecOrigin o;
    o.mainEntered = mainEntered;
    if (const char* given = std::getenv("QD_EXEC_REALTIME")) {
        char* end = nullptr;
        const double at = std::strtod(given, &end);
        const double ago = seconds(CLOCK_REALTIME) - at;
        // Only an instant of the last minute is this process's exec.
        if (end && *end == '\0' && std::isfinite(ago) && ago >= 0 && ago < 60) {
            o.exec = steadyMinus(ago);
            o.source = "QD_EXEC_REALTIME";
            return o;
        }
    }
    long long startTicks = 0;
    // The tick rate turns the start time into seconds: 12345 ticks at 100 per second is 123.45 s
    // after boot, so a boot clock at 123.50 gives an age of 0.05 s.
    const long hz = sysconf(_SC_CLK_TCK);
    if (statField(22, startTicks) && hz > 0) {
        // The start time counts from boot, as CLOCK_BOOTTIME does.
        const double ago = seconds(CLOCK_BOOTTIME) - static_cast<double>(startTicks) / static_cast<double>(hz);
        // A negative age or one of an hour or more is not believed, and the fallback below is
        // used.
        if (ago >= 0 && ago < 3600) {
            o.exec = steadyMinus(ago);
            o.source = "/proc/self/stat";
            return o;
        }
    }
    // With no usable source, exec and main are the same instant, so both figures in the report
    // agree.
    o.exec = mainEntered;
    o.source = "main";
    return o;
}

double ExecOrigin::msSinceExec(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - exec).count();
}

double ExecOrigin::msSinceMain(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - mainEntered).count();
}

// Each half is read on its own: if one source fails, its member stays 0 and the other is still
// filled in.
CpuUse CpuUse::now() {
    CpuUse c;
    long long user = 0, system = 0;
    if (statField(14, user) && statField(15, system)) c.ticks = static_cast<long>(user + system);
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) == 0)
        c.nanoseconds = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    return c;
}

void StartupReport::line(const char* what, Clock::time_point at) const {
    std::printf("startup: %s %.1f ms after exec (exec time from %s; %.1f ms after main began)\n", what,
                m_origin.msSinceExec(at), m_origin.source.c_str(), m_origin.msSinceMain(at));
    std::fflush(stdout);
}

void StartupReport::framePresented(Clock::time_point windowMappedAt) {
    // The hook may be called for later frames too; the flag lets only the first one print.
    if (m_firstFrameSeen) return;
    m_firstFrameSeen = true;
    // Taken before any printing, so the time spent on output does not count towards the first
    // frame.
    const Clock::time_point now = Clock::now();
    // A default-constructed time point stands for a window that was never mapped.
    if (windowMappedAt == Clock::time_point{}) {
        std::printf("startup: the window was not mapped\n");
        std::fflush(stdout);
    } else {
        line("window mapped", windowMappedAt);
    }
    line("first frame presented", now);
}

// Returns the board once the win can start, otherwise null. The wait is timed from the first frame
// that finds a board with cards, and after kLongestWaitForTable the board is returned even if
// something still moves, so the bench cannot wait forever on a restless table.
KlondikeBoardLayer* WinBench::settledBoard() {
    KlondikeBoardLayer* board = boardOnStage();
    if (!board || board->cardSprites.empty()) return nullptr;
    const double now = engine::Director::getInstance()->getTotalTime();
    if (m_gameSceneSince < 0) m_gameSceneSince = now;
    // Cards at rest are not enough: touch input must be enabled as well before the table counts as
    // dealt.
    const bool dealt = board->touchInputEnabled && cardsAtRest(board);
    return dealt || now - m_gameSceneSince > kLongestWaitForTable ? board : nullptr;
}

bool WinBench::cardsAtRest(KlondikeBoardLayer* board) const {
    for (CardSpriteKlondike* card : board->cardSprites)
        if (card && card->getNumberOfRunningActions() > 0) return false;
    return true;
}

// If the layout fails, the phase stays WaitingForTable and the next frame tries again. The
// counters are read before the win is triggered, so the work done by checkGameComplete is part of
// the measured cost.
void WinBench::startWin(KlondikeBoardLayer* board) {
    if (!wontable::layOut(board)) return;

    engine::Director* d = engine::Director::getInstance();
    m_startCpu = CpuUse::now();
    m_startPresented = m_runner.renderer().framesPresented();
    m_lastPresented = m_startPresented;
    m_pixelsRedrawn = 0;
    m_startStepped = d->getTotalFrames();
    m_startTime = d->getTotalTime();
    print("start", m_startCpu, m_startPresented, m_startStepped, 0);
    // Seeded directly before the check that starts the animation; other draws from the generator
    // in between would change the pattern.
    wontable::seedForPattern(m_pattern);
    board->checkGameComplete();
    m_board = board;
    m_phase = Phase::Winning;
}

void WinBench::afterFrame() {
    engine::Director* d = engine::Director::getInstance();
    if (m_phase == Phase::WaitingForTable) {
        if (KlondikeBoardLayer* board = settledBoard()) startWin(board);
        return;
    }
    if (m_phase != Phase::Winning) return;
    const uint64_t presentedNow = m_runner.renderer().framesPresented();
    // A frame can be stepped without being presented, and the renderer's last figure would then be
    // added twice. For presented counts 11, 11, 12 after a start at 10, pixels are added for the
    // first and third frames only.
    if (presentedNow != m_lastPresented) m_pixelsRedrawn += m_runner.renderer().pixelsRedrawnLastFrame();
    m_lastPresented = presentedNow;
    KlondikeBoardLayer* board = boardOnStage();
    // The table left the stage (a new scene): the animation is over for us too.
    if (board == m_board && !cardsAtRest(board)) return;
    const CpuUse cpu = CpuUse::now();
    const uint64_t presented = m_runner.renderer().framesPresented();
    const double elapsed = d->getTotalTime() - m_startTime;
    print("end", cpu, presented, d->getTotalFrames(), elapsed);
    const uint64_t frames = presented - m_startPresented;
    // Nanoseconds to milliseconds: 3,000,000,000 ns is 3000 ms, which over 750 frames prints as
    // 4.000 ms each. With no presented frames the averages print as 0 and nothing is divided.
    const double cpuMs = static_cast<double>(cpu.nanoseconds - m_startCpu.nanoseconds) / 1e6;
    std::printf(
        "bench-win: %llu frames presented in %.1f s, %.3f ms of CPU per presented frame, %.0f pixels redrawn "
        "per presented frame\n",
        static_cast<unsigned long long>(frames), elapsed, frames ? cpuMs / static_cast<double>(frames) : 0.0,
        frames ? static_cast<double>(m_pixelsRedrawn) / static_cast<double>(frames) : 0.0);
    std::fflush(stdout);
    // Done is set before the director is told to end, so a further call of this hook returns early
    // and prints no second result.
    m_phase = Phase::Done;
    m_board = nullptr;
    d->end();
}

void WinBench::print(const char* which, const CpuUse& cpu, uint64_t presented, uint64_t stepped, double seconds) const {
    std::printf("bench-win: %s presented=%llu stepped=%llu cpu_ticks=%ld cpu_ns=%lld", which,
                static_cast<unsigned long long>(presented), static_cast<unsigned long long>(stepped), cpu.ticks,
                static_cast<long long>(cpu.nanoseconds));
    // The start line passes 0 and so carries no seconds field.
    if (seconds > 0) std::printf(" seconds=%.3f", seconds);
    std::printf("\n");
    std::fflush(stdout);
}
