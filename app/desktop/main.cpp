// quillmoor-desk: the game in a portrait window, the mouse as the finger.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/desktop/DataDirectoryLock.h"
#include "app/desktop/DesktopApplication.h"
#include "app/desktop/DesktopBench.h"
#include "app/desktop/DesktopSaving.h"
#include "app/desktop/MemoryReport.h"
#include "app/desktop/QuietTerminal.h"
#include "app/desktop/SolveCommand.h"
#include "app/desktop/Winnability.h"
#include "app/desktop/XMessageBox.h"
#include "app/shell/DesktopActivity.h"
#include "app/shell/DesktopShortcuts.h"
#include "app/shell/PlayedGame.h"
#include "app/shell/Relayout.h"
#include "app/shell/RestHint.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/screens/KlondikeApplication.h"

namespace {

constexpr const char* kProgram = "quillmoor-desk";
// Splash (0.25 s), its fade (0.5 s), the deal (0.725 s), and a little rest.
constexpr double kScreenshotSeconds = 2.2;

struct Arguments {
    bool version = false;
    bool help = false;
    std::string screenshot;
    std::string renderer;  // empty: chosen by defaultRenderer()
    bool reportStartup = false;
    bool solve = false;
    bool reportFrames = false;
    double reportMemoryAt = 0;  // seconds after exec; 0: no report
    int benchWinPattern = 0;    // 0: no bench
    int windowWidth = 0, windowHeight = 0;
    std::string error;
};

// "600x900" into a window size a screen could hold.
bool parseSize(const std::string& text, int& w, int& h) {
    int cw = 0, ch = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &cw, &x, &ch, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (cw < 90 || ch < 160 || cw > 16384 || ch > 16384) return false;
    w = cw;
    h = ch;
    return true;
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string size;
        if (arg == "--version")
            a.version = true;
        else if (arg == "--help" || arg == "-h")
            a.help = true;
        else if (arg == "--software")
            a.renderer = "software";
        else if (arg == "--accelerated")
            a.renderer = "accelerated";
        else if (arg == "--screenshot" && i + 1 < argc)
            a.screenshot = argv[++i];
        else if (arg.rfind("--screenshot=", 0) == 0)
            a.screenshot = arg.substr(13);
        else if (arg == "--report-startup")
            a.reportStartup = true;
        else if (arg == "--solve")
            a.solve = true;
        else if (arg == "--report-frames")
            a.reportFrames = true;
        else if (arg == "--report-memory")
            a.reportMemoryAt = 3;
        else if (arg.rfind("--report-memory=", 0) == 0) {
            char* end = nullptr;
            a.reportMemoryAt = std::strtod(arg.c_str() + 16, &end);
            if (!end || *end || !(a.reportMemoryAt > 0 && a.reportMemoryAt < 3600))
                a.error = "not a number of seconds: " + arg.substr(16);
        } else if (arg == "--bench-win" || arg == "--bench-win=2")
            a.benchWinPattern = 2;
        else if (arg == "--bench-win=1")
            a.benchWinPattern = 1;
        else if (arg == "--window-size" && i + 1 < argc)
            size = argv[++i];
        else if (arg.rfind("--window-size=", 0) == 0)
            size = arg.substr(14);
        else
            a.error = "unknown argument: " + arg;
        if (!size.empty() && !parseSize(size, a.windowWidth, a.windowHeight))
            a.error = "not a window size: " + size + " (WIDTHxHEIGHT, at least 90x160)";
        if (!a.error.empty()) break;
    }
    return a;
}

bool hasGpuDevice() {
    for (const char* node : {"/dev/dri/renderD128", "/dev/dri/card0", "/dev/dri/card1"}) {
        struct stat st {};
        if (stat(node, &st) == 0 && S_ISCHR(st.st_mode)) return true;
    }
    return false;
}

// Without a GPU every GL driver rasterises on the CPU: for this 2D table it is
// slower than SDL's software renderer, starts a rasteriser thread per core and
// maps some 45 MiB of GL stack. So the software renderer is the default there;
// a user who names a render driver for SDL has chosen already.
std::string defaultRenderer() {
    if (std::getenv("SDL_RENDER_DRIVER")) return "accelerated";
    return hasGpuDevice() ? "accelerated" : "software";
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

// The directory that holds "files/": beside the program (the build tree links
// it there) or in the share directory of the prefix it is installed in. Both
// are found from the program itself, so an installed or unpacked copy never
// reads a build tree's files.
std::string resourceRoot() {
    std::string exe = executableDir();
    for (const std::string& candidate : {exe, exe + "/../share/quillmoor-desk"})
        if (isDirectory(candidate + "/files")) return candidate;
    return exe;
}

// Saves live in the user's data directory, the engine's default writable path
// ($XDG_DATA_HOME/quillmoor-desk/, a relative value ignored as the XDG rules
// ask; without $HOME the home directory comes from the password database, and
// without a home there nothing is saved, which the store says). Not SDL's
// preference path: it takes a relative $XDG_DATA_HOME as it is.
void useUserDataDirectory() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(files->getWritablePath());
}

// A second instance on the same data directory says so and goes: 1 when the
// program must stop, after the line on stderr and a message box.
int lockDataDirectory(DataDirectoryLock& lock) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    if (dir.empty()) return 0;
    std::string why;
    switch (lock.acquire(dir, why)) {
        case DataDirectoryLock::Result::Locked:
            // Only now is what a killed instance left half-written nobody's.
            engine::FileUtils::getInstance()->removeLeftoverTemporaries(dir);
            return 0;
        case DataDirectoryLock::Result::HeldByAnother: {
            const std::string message = "Quillmoor Desk is already open (its saves in " + dir + " are in use).";
            std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
            if (!showXMessageBox("Quillmoor Desk is already open", message))
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quillmoor Desk is already open", message.c_str(),
                                         nullptr);
            return 1;
        }
        case DataDirectoryLock::Result::Failed:
            // Unlocked, two instances would write over each other's saves: this
            // one plays its saved game but saves nothing (said at the first frame).
            engine::Store::getInstance()->refuseSaving("The saves in " + dir + " cannot be locked (" +
                                                           DataDirectoryLock::kFileName + ": " + why +
                                                           "), so nothing will be saved in this session.",
                                                       "its saves cannot be locked (" + why + ")");
            return 0;
    }
    return 0;
}

void usage() {
    std::printf(
        "usage: %s [--solve] [--screenshot FILE] [--software | --accelerated] [--window-size WxH]\n"
        "       [--report-startup] [--report-frames] [--report-memory[=S]] [--bench-win[=1|2]] [--version]\n"
        "  --solve            say whether the saved game can still be won, and how\n"
        "  --screenshot FILE  deal, let the deal animation finish, write one frame as PNG, exit\n"
        "                     (works without a display)\n"
        "  --software         draw with SDL's software renderer (the default when the machine\n"
        "                     has no GPU device, /dev/dri)\n"
        "  --accelerated      draw with SDL's GPU renderer (the default with a GPU device)\n"
        "  --window-size WxH  open a window of W x H screen units\n"
        "  --report-startup   print when the window was mapped and when the first frame was\n"
        "                     presented, in ms after exec, then keep running\n"
        "  --report-frames    print the frames presented and stepped when the program ends\n"
        "  --report-memory[=S] S seconds after exec (default 3) print where the pixels are\n"
        "                     (decoded images, their copies, text, the frame) and the\n"
        "                     resident memory, then keep running\n"
        "  --bench-win[=N]    after the deal, put every card on its foundation and let the\n"
        "                     board's completion check start the win; print the CPU used per\n"
        "                     presented frame of the win animation, then exit. N picks the\n"
        "                     animation: 2 (four waves, about 14 s; the default) or 1 (one card\n"
        "                     a second, about 54 s). It records a won game in the statistics.\n",
        kProgram);
}

}  // namespace

int main(int argc, char** argv) {
    const auto mainEntered = std::chrono::steady_clock::now();
    Arguments args = parse(argc, argv);
    if (!args.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", kProgram, args.error.c_str());
        return 2;
    }
    if (args.help) {
        usage();
        return 0;
    }
    if (args.version) {
        std::printf("%s %s\n", kProgram, QD_VERSION);
        return 0;
    }

    if (args.solve) {
        useUserDataDirectory();
        return runSolveCommand();
    }

    const bool screenshot = !args.screenshot.empty();
    // A screenshot needs no display: draw offscreen unless told otherwise.
    // (The dummy driver: the offscreen one loads an EGL stack it then leaks.)
    if (screenshot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);

    quietTerminal();
    engine::FileUtils::getInstance()->setResourceRoot(resourceRoot());
    useUserDataDirectory();
    // A screenshot only reads the saves; the game itself holds them for as long as it runs.
    DataDirectoryLock lock;
    if (!screenshot && lockDataDirectory(lock) != 0) return 1;
    DesktopSaving::keepSignalsFromSdl();

    engine::sdl::RunnerOptions options;
    options.rendererKind = screenshot ? "software" : !args.renderer.empty() ? args.renderer : defaultRenderer();
    options.hiddenWindow = screenshot;
    options.windowWidth = args.windowWidth;
    options.windowHeight = args.windowHeight;
    if (screenshot && args.windowWidth == 0) {
        // A phone-shaped frame whatever the display, so pictures compare.
        options.windowWidth = 720;
        options.windowHeight = 1280;
    }
    options.audio = !screenshot;
    options.requireDisplay = !screenshot;
    options.noDisplayHint = std::string("to see the table without one, run ") + kProgram + " --screenshot out.png";
    // A window wider than the table's design (1280 x 1920) shows the table
    // between bars, as the page does on a landscape screen.
    options.widestAspect = 1280.0f / 1920.0f;
    engine::sdl::SdlRunner runner(options);
    winnability::install();
    runner.setKeyHook(
        [](const engine::sdl::KeyEventInfo& key) { return winnability::handleKey(key) || handleDesktopShortcut(key); });

    DesktopApplication app;
    DesktopSaving saving(app, runner);
    // Closing the window keeps everything, as going to the background does.
    runner.setCloseHook([&saving] { return saving.onClose(); });

    if (screenshot) {
        DesktopActivity::install(runner);
        engine::sdl::ScreenshotOptions shot;
        shot.path = args.screenshot;
        shot.seconds = kScreenshotSeconds;
        return runner.runScreenshot(app, shot);
    }
    // Played for real, the game is saved as it goes, not only at the end.
    setUpPlayedGame(runner);
    saving.install();
    std::unique_ptr<StartupReport> startup;
    std::unique_ptr<WinBench> bench;
    std::unique_ptr<MemoryReport> memory;
    if (args.benchWinPattern) bench = std::make_unique<WinBench>(runner, args.benchWinPattern);
    if (args.reportStartup) startup = std::make_unique<StartupReport>(ExecOrigin::capture(mainEntered));
    if (args.reportMemoryAt > 0)
        memory = std::make_unique<MemoryReport>(runner, ExecOrigin::capture(mainEntered), args.reportMemoryAt);
    runner.setFrameHook([&](bool presented) {
        if (startup && presented) startup->framePresented(runner.windowShownAt());
        if (bench) bench->afterFrame();
        if (memory) memory->afterFrame();
        saving.afterFrame();
        relayoutForNewShape(runner);
    });
    // At rest the loop wakes when the clock's second turns or the autosave is due, not a few times a second.
    runner.setRestHint(secondsUntilTheTableChanges);

    int result = runner.run(app);
    if (result == 0) result = saving.exitCode();
    if (args.reportFrames)
        std::printf("frames: %llu presented, %llu stepped\n",
                    static_cast<unsigned long long>(runner.isOpen() ? runner.renderer().framesPresented() : 0),
                    static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()));
    return result;
}
