// The game as a process to be killed: launches on the headless engine with its
// saves in DATA_DIR, tells what it resumed, then plays seeded random moves and
// goes to the background every few of them, until its parent kills it.
//
//   qd_crash_driver DATA_DIR SIDE_FILE SEED PROGRESS_FD
//
// On PROGRESS_FD, one line each: "L <loaded>" once the board has dealt or
// resumed, "S <n>" as save n starts, "D <n> <microseconds>" when it is done.
// SIDE_FILE, outside the data directory, gets "B <n> <digest>" before save n
// and "D <n>" after it, so the parent knows every save that completed and the
// one that was under way. A digest is "<game> | <options and statistics>",
// with FRESH for the game when none is in progress.
//
// With QD_CRASH_KILL_STEP=k in the environment it kills itself (SIGKILL, as the
// parent would) just before its k-th write step (link, open, write, fsync or
// rename of any save's files), counted from launch.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/backend/headless/Harness.h"
#include "engine/core/FileUtils.h"
#include "tests/soak/RandomPlayer.h"
#include "tests/soak/SoakGame.h"

namespace {

void writeAll(int fd, const std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, at, left);
        if (n <= 0) std::_Exit(4);  // the parent is gone
        at += n;
        left -= static_cast<size_t>(n);
    }
}

std::string digest() {
    const std::string game = soak::gameDigest();
    return (game.empty() ? std::string("FRESH") : game) + " | " + soak::keptDigest();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DATA_DIR SIDE_FILE SEED PROGRESS_FD\n", argv[0]);
        return 2;
    }
    const std::string dataDir = std::string(argv[1]) + "/";
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const int progress = std::atoi(argv[4]);
    const int side = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (side < 0) return 2;

    engine::headless::Harness::Options options;
    options.resourceRoot = QD_RESOURCE_ROOT;
    engine::headless::Harness harness(options);
    // A killed process cleans nothing up: leave no directory of the harness behind.
    std::error_code ec;
    std::filesystem::remove_all(harness.writableDir(), ec);

    if (const char* step = std::getenv("QD_CRASH_KILL_STEP")) {
        const long killAt = std::strtol(step, nullptr, 10);
        engine::FileUtils::getInstance()->setWriteFaultInjector([killAt, n = 0L](const std::string&, int) mutable {
            if (n++ == killAt) raise(SIGKILL);
            return true;
        });
    }
    soak::SoakGame game(harness, dataDir);
    const bool resumed = game.launch();
    if (!game.board) {
        std::fprintf(stderr, "the game screen never came up\n");
        return 3;
    }
    writeAll(progress, "L " + (resumed ? digest() : "FRESH | " + soak::keptDigest()) + "\n");
    game.finishStartUp();

    soak::RandomPlayer player(game, seed);
    player.allowBackground = false;  // the saves below are the ones the parent hears of
    std::mt19937 rng(seed ^ 0x5eed);
    for (uint32_t n = 1;; ++n) {
        const int steps = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < steps; ++i) {
            // Half the saves catch the table still moving, as a real background can;
            // a won game is sometimes saved before the next deal.
            std::string problem;
            if (!player.won())
                problem = player.step(rng() % 2 == 0);
            else if (rng() % 2 == 0)
                problem = player.newGameFromMenu();
            if (!problem.empty()) {
                std::fprintf(stderr, "seed %u: %s\n", seed, problem.c_str());
                return 3;
            }
        }
        writeAll(side, "B " + std::to_string(n) + " " + digest() + "\n");
        writeAll(progress, "S " + std::to_string(n) + "\n");
        const auto start = std::chrono::steady_clock::now();
        game.background();
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        writeAll(side, "D " + std::to_string(n) + "\n");
        writeAll(progress, "D " + std::to_string(n) + " " + std::to_string(micros) + "\n");
    }
}
