// quillmoor-desk: the game in a portrait window, the mouse as the finger.
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/desktop/DesktopActivity.h"
#include "app/desktop/DesktopShortcuts.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/FileUtils.h"
#include "game/screens/KlondikeApplication.h"

namespace {

constexpr const char* kProgram = "quillmoor-desk";
// Splash (0.25 s), its fade (0.5 s), the deal (0.725 s), and a little rest.
constexpr double kScreenshotSeconds = 2.2;

struct Arguments {
    bool version = false;
    bool help = false;
    std::string screenshot;
    std::string renderer = "accelerated";
    std::string error;
};

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--version") a.version = true;
        else if (arg == "--help" || arg == "-h") a.help = true;
        else if (arg == "--software") a.renderer = "software";
        else if (arg == "--screenshot" && i + 1 < argc) a.screenshot = argv[++i];
        else if (arg.rfind("--screenshot=", 0) == 0) a.screenshot = arg.substr(13);
        else a.error = "unknown argument: " + arg;
    }
    return a;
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

// The directory that holds "files/": beside the program, in the installed
// share directory, or the build tree the program came from.
std::string resourceRoot() {
    const std::string exe = executableDir();
    for (const std::string& candidate :
         {exe, exe + "/../share/quillmoor-desk", std::string(QD_BUILD_RESOURCE_ROOT)})
        if (isDirectory(candidate + "/files")) return candidate;
    return exe;
}

void usage() {
    std::printf(
        "usage: %s [--screenshot FILE] [--software] [--version]\n"
        "  --screenshot FILE  deal, let the deal animation finish, write one frame as PNG, exit\n"
        "                     (works without a display)\n"
        "  --software         draw with SDL's software renderer\n",
        kProgram);
}

}  // namespace

int main(int argc, char** argv) {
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

    const bool screenshot = !args.screenshot.empty();
    // A screenshot needs no display: draw offscreen unless told otherwise.
    if (screenshot && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    engine::FileUtils::getInstance()->setResourceRoot(resourceRoot());
    if (char* pref = SDL_GetPrefPath("", kProgram)) {
        engine::FileUtils::getInstance()->setWritablePath(pref);
        SDL_free(pref);
    }

    engine::sdl::RunnerOptions options;
    options.rendererKind = screenshot ? "software" : args.renderer;
    options.hiddenWindow = screenshot;
    if (screenshot) {
        // A phone-shaped frame whatever the display, so pictures compare.
        options.windowWidth = 720;
        options.windowHeight = 1280;
    }
    options.audio = !screenshot;
    engine::sdl::SdlRunner runner(options);
    DesktopActivity::install(runner);
    runner.setKeyHook(handleDesktopShortcut);

    KlondikeApplication app;
    // Closing the window keeps everything, as going to the background does.
    runner.setCloseHook([&app] {
        app.applicationDidEnterBackground();
        return true;
    });

    if (screenshot) {
        engine::sdl::ScreenshotOptions shot;
        shot.path = args.screenshot;
        shot.seconds = kScreenshotSeconds;
        return runner.runScreenshot(app, shot);
    }
    int result = runner.run(app);
    if (result != 0 && !runner.isOpen() && !runner.error().empty())
        std::fprintf(stderr, "%s: to see the table without a display, run %s --screenshot out.png\n", kProgram,
                     kProgram);
    return result;
}
