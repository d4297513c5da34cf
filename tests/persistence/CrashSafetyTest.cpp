#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "tests/persistence/PersistenceFixture.h"

using namespace qdtest;
namespace fs = std::filesystem;

namespace {

using CrashSafetyTest = PersistenceTest;

bool storeVouchesForASave() {
    engine::Store* store = engine::Store::getInstance();
    return store->getBoolForKey("KEYISGAMERESUMEKLONDIKE", false) &&
           store->getBoolForKey("KEYISGAMESAVEOKKLONDIKE", false);
}

std::vector<std::string> leftoverTemporaries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".qdtmp.") != std::string::npos)
            out.push_back(entry.path().filename().string());
    return out;
}

// Every file of every step of a save fails once, in turn. The save reports
// nothing, but the next launch must find the previous save whole, as if the
// failed save had never been tried.
TEST_F(CrashSafetyTest, AWriteFailingAtAnyStepOfASaveKeepsThePreviousSave) {
    std::set<std::pair<std::string, int>> failed;
    for (int k = 0;; ++k) {
        SCOPED_TRACE("failing write step number " + std::to_string(k));
        const std::string sub = dir + "k" + std::to_string(k) + "/";
        fs::create_directories(sub);
        useWritableDirectory(sub);
        const SavedGame previous = setUpGame(21, 60);
        saveAndFlush();
        const SavedGame next = setUpGame(22, 70);

        int consulted = 0, storeWrites = 0;
        bool fired = false, inCommit = false;
        engine::FileUtils::getInstance()->setWriteFaultInjector([&](const std::string& p, int step) {
            const std::string name = fs::path(p).filename().string();
            if (name == "store.plist" && step == engine::FileUtils::WRITE_STEP_OPEN) ++storeWrites;
            if (consulted++ != k) return true;
            fired = true;
            inCommit = storeWrites == 2;
            failed.emplace(name, step);
            return false;
        });
        saveAndFlush();
        engine::FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        EXPECT_EQ(leftoverTemporaries(sub), std::vector<std::string>{});

        launch();
        ASSERT_TRUE(resumes());
        if (!fired) {
            EXPECT_EQ(resumedGame(), next);
            break;
        }
        // A failed save changes nothing a launch reads, the options included;
        // but once every game file is written, the flush after the save commits it.
        EXPECT_EQ(resumedGame(), inCommit ? next : previous);
    }
    const std::set<std::string> names = {"store.plist", "undo_klondike.plist", "current_klondike.plist",
                                         "replay_klondike.plist"};
    std::set<std::pair<std::string, int>> expected;
    for (const std::string& name : names)
        for (int step = engine::FileUtils::WRITE_STEP_OPEN; step <= engine::FileUtils::WRITE_STEP_RENAME; ++step)
            expected.emplace(name, step);
    for (const char* name : {"undo_klondike.plist.prev", "current_klondike.plist.prev", "replay_klondike.plist.prev"})
        expected.emplace(name, engine::FileUtils::WRITE_STEP_LINK);
    EXPECT_EQ(failed, expected);
}

// Saves one after another leave the four files and the three copies of the
// save before, nothing else (the replay file, the same all game long, is
// linked onto a name that is already the same file).
TEST_F(CrashSafetyTest, SavesOfOneGameLeaveTheFilesAndTheirCopiesOnly) {
    setUpGame(23, 30);
    std::mt19937 rng(9);
    for (int save = 0; save < 4; ++save) {
        playRandomMoves(rng, 3);
        saveAndFlush();
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"store.plist", "undo_klondike.plist", "current_klondike.plist",
                                            "replay_klondike.plist", "undo_klondike.plist.prev",
                                            "current_klondike.plist.prev", "replay_klondike.plist.prev"}));
}

// The files on disk only change at the links and renames, and each is followed
// by the next step, so copies of the directory taken before each step (and one
// at the end) are every state a crash can leave behind. Every one of them
// resumes the previous save or the new one.
struct SnapshotCase {
    const char* name;
    std::function<SavedGame()> nextSave;  // changes the game after the previous save
    std::vector<std::string> filesWritten;
    int previous;  // snapshots that still resume the previous save
};

TEST_F(CrashSafetyTest, DyingAtAnyInstantOfASaveLeavesAWholeSaveOrNone) {
    const std::vector<SnapshotCase> cases = {
        {"a new deal",
         [] { return setUpGame(32, 90); },
         {"store.plist", "undo_klondike.plist", "current_klondike.plist", "replay_klondike.plist", "store.plist"},
         23},
        {"more moves of the same deal",
         [] {
             std::mt19937 rng(5);
             playRandomMoves(rng, 10);
             settingsKlondike()->currentTime += 30;
             return captureGame();
         },
         {"store.plist", "undo_klondike.plist", "current_klondike.plist", "store.plist"},
         19},
        {"only the clock moved",
         [] {
             settingsKlondike()->currentTime += 30;
             return captureGame();
         },
         {"store.plist"},
         4},
        {"nothing changed", [] { return captureGame(); }, {}, 0},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const SnapshotCase& c = cases[n];
        SCOPED_TRACE(c.name);
        const std::string root = dir + "case" + std::to_string(n) + "/";
        const std::string home = root + "home/";
        fs::create_directories(home);
        useWritableDirectory(home);
        const SavedGame previous = setUpGame(31, 80);
        saveAndFlush();
        const SavedGame next = c.nextSave();

        struct Snapshot {
            std::string dir;
            std::string label;
        };
        std::vector<Snapshot> snapshots;
        std::vector<std::string> written;
        auto snapshot = [&](const std::string& label) {
            const std::string copy = root + std::to_string(snapshots.size()) + "/";
            fs::create_directories(copy);
            for (const auto& entry : fs::directory_iterator(home))
                if (entry.is_regular_file()) fs::copy_file(entry.path(), copy + entry.path().filename().string());
            snapshots.push_back({copy, label});
        };
        engine::FileUtils::getInstance()->setWriteFaultInjector([&](const std::string& p, int step) {
            const std::string name = fs::path(p).filename().string();
            if (step == engine::FileUtils::WRITE_STEP_OPEN) written.push_back(name);
            snapshot(name + " step " + std::to_string(step));
            return true;
        });
        saveAndFlush();
        engine::FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        snapshot("after the save");
        EXPECT_EQ(written, c.filesWritten);

        std::map<std::string, int> outcomes;
        for (const Snapshot& s : snapshots) {
            SCOPED_TRACE(s.label);
            useWritableDirectory(s.dir);
            settingsKlondike()->loadData();
            std::string outcome = "nothing to resume";
            if (resumes()) {
                const SavedGame got = resumedGame();
                EXPECT_TRUE(got == previous || got == next);
                outcome = got == previous && !(got == next) ? "previous" : "next";
            }
            ++outcomes[outcome];
            if (s.label == "undo_klondike.plist step 0") {
                // Stopped right after the flag was cleared: the previous save comes from its copies.
                EXPECT_FALSE(storeVouchesForASave());
                EXPECT_EQ(outcome, "previous");
            }
        }
        EXPECT_EQ(outcomes["previous"], c.previous);
        EXPECT_EQ(outcomes["next"], 1);
        EXPECT_EQ(outcomes["nothing to resume"], 0);
    }
}

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

bool readWhole(int fd, void* buffer, size_t size) {
    char* at = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n <= 0) return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A child saves one game after another and is killed at random instants; after
// each kill the next launch must find the last save the child finished, or the
// one it was finishing, whole: never nothing, once one save was complete. QD_KILL_ROUNDS raises the
// number of kills, QD_KILL_SEED picks other instants.
TEST_F(CrashSafetyTest, KilledAtRandomInstantsTheNextLaunchFindsAWholeSaveOrNone) {
    const int rounds = envInt("QD_KILL_ROUNDS", 50);
    std::mt19937 rng(static_cast<uint32_t>(envInt("QD_KILL_SEED", 20240611)));
    std::uniform_int_distribution<int> pause(0, 30000);
    constexpr uint32_t kSavesPerRound = 100000;
    std::map<std::string, int> outcomes;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            useWritableDirectory(dir);
            for (uint32_t i = 0; i < kSavesPerRound; ++i) {
                const uint32_t n = static_cast<uint32_t>(round) * kSavesPerRound + i;
                setUpGame(n);
                saveAndFlush();
                if (write(channel[1], &n, sizeof n) != sizeof n) _exit(3);
            }
            _exit(0);
        }
        close(channel[1]);
        uint32_t last = 0;
        const bool started = readWhole(channel[0], &last, sizeof last);
        if (started) usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (uint32_t n = 0; readWhole(channel[0], &n, sizeof n);) last = n;
        close(channel[0]);
        ASSERT_TRUE(started) << "the saving child died on its own";

        useWritableDirectory(dir);
        settingsKlondike()->loadData();
        ASSERT_TRUE(resumes()) << "nothing to resume after a complete save (the store "
                               << (storeVouchesForASave() ? "vouched for one" : "said a save was cut short") << ")";
        const SavedGame got = resumedGame();
        const uint32_t n = static_cast<uint32_t>(got.currentTime);
        EXPECT_TRUE(n == last || n == last + 1) << "resumed game " << n << ", last finished save " << last;
        relaunch();
        EXPECT_EQ(got, setUpGame(n)) << "game " << n << " came back mixed";
        ++outcomes[n == last ? "the last finished save" : "the save it was finishing"];
    }
    for (const auto& [outcome, count] : outcomes) std::printf("%s: %d\n", outcome.c_str(), count);
}

}  // namespace
