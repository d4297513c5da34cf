#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/core/FileUtils.h"
#include "tests/soak/RandomPlayer.h"
#include "tests/soak/SoakGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shortened(const std::string& text) {
    return text.size() <= 300 ? text : text.substr(0, 150) + " ... " + text.substr(text.size() - 150);
}

// Lines from the driver's progress pipe.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}
    ~LineReader() { close(m_fd); }

    // The next whole line, waiting at most until `deadline`.
    std::optional<std::string> next(Clock::time_point deadline) {
        for (;;) {
            if (const size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            if (m_eof) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left < 0) return std::nullopt;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[65536];
            const ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n <= 0) {
                m_eof = true;
                continue;
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    bool eof() const { return m_eof; }

private:
    int m_fd;
    std::string m_buffer;
    bool m_eof = false;
};

struct Driver {
    pid_t pid = -1;
    std::unique_ptr<LineReader> progress;
};

// killStep >= 0: the driver kills itself as its write step number killStep is about to run.
Driver spawn(const std::string& dataDir, const std::string& side, uint32_t seed, const std::string& log, int killStep) {
    Driver d;
    int channel[2];
    if (pipe(channel) != 0) return d;
    d.pid = fork();
    if (d.pid == 0) {
        close(channel[0]);
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        const std::string seedText = std::to_string(seed);
        const std::string fdText = std::to_string(channel[1]);
        if (killStep >= 0) setenv("QD_CRASH_KILL_STEP", std::to_string(killStep).c_str(), 1);
        execl(QD_CRASH_DRIVER, QD_CRASH_DRIVER, dataDir.c_str(), side.c_str(), seedText.c_str(), fdText.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    d.progress = std::make_unique<LineReader>(channel[0]);
    return d;
}

struct SideRecord {
    std::string digest;
    bool done = false;
};

// The saves the driver began, in order, from the complete lines of its side file.
std::vector<SideRecord> readSideFile(const std::string& path) {
    std::vector<SideRecord> saves;
    const std::string text = readFile(path);
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        const size_t space = line.find(' ', 2);
        if (line.rfind("B ", 0) == 0 && space != std::string::npos) {
            saves.push_back({line.substr(space + 1), false});
        } else if (line.rfind("D ", 0) == 0 && !saves.empty()) {
            saves.back().done = true;
        }
    }
    return saves;
}

// The driver's game, saved through the app's background handler again and
// again, is killed at random instants of play, right after saves begin, and
// just before one of the links, writes, fsyncs and renames of a save (a third
// of the kills each); after each kill the next launch (a new driver) must
// resume a game that was completely saved: the last one, or the one whose save
// was under way. A fresh deal only when no game was saved at all; never a mix,
// never a crash. QD_SOAK_KILLS sets the number of kills, QD_SOAK_KILL_SEED the
// instants.
TEST(CrashConsistencyTest, KilledAtRandomInstantsTheNextLaunchResumesACompleteSave) {
    const int kills = envInt("QD_SOAK_KILLS", 30);
    std::mt19937 rng(static_cast<uint32_t>(envInt("QD_SOAK_KILL_SEED", 20250101)));
    char pattern[] = "/tmp/qd-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    SCOPED_TRACE("the saves, side files and the driver's log are kept in " + root);
    const std::string data = root + "data";
    const std::string log = root + "driver.log";
    fs::create_directories(data);

    std::vector<std::string> candidates;  // what the next launch may load; empty before the first
    std::map<std::string, int> outcomes;
    double meanSaveMicros = 3000;
    long savesCompleted = 0, killsInASave = 0;

    for (int round = 0; round <= kills; ++round) {
        SCOPED_TRACE("launch " + std::to_string(round));
        const std::string side = root + "side-" + std::to_string(round);
        const int mode = static_cast<int>(rng() % 3);
        // The first saves of a launch take some 5 to 23 steps each.
        const int killStep = mode == 2 ? static_cast<int>(rng() % 80) : -1;
        Driver driver = spawn(data, side, static_cast<uint32_t>(round * 7919 + 3), log, killStep);
        ASSERT_GT(driver.pid, 0);
        const auto launchDeadline = Clock::now() + std::chrono::seconds(120);
        std::optional<std::string> line = driver.progress->next(launchDeadline);
        if (!line || line->rfind("L ", 0) != 0) {
            kill(driver.pid, SIGKILL);
            waitpid(driver.pid, nullptr, 0);
            FAIL() << "the launch did not report what it loaded:\n" << readFile(log);
        }
        const std::string loaded = line->substr(2);
        if (candidates.empty()) {
            EXPECT_EQ(loaded.rfind("FRESH | ", 0), 0u) << "a first launch resumed something";
        } else {
            bool matched = false;
            for (size_t i = 0; i < candidates.size() && !matched; ++i) {
                if (candidates[i] != loaded) continue;
                matched = true;
                static const char* const names[] = {"resumed the last complete save", "resumed the save under way"};
                const bool fresh = loaded.rfind("FRESH | ", 0) == 0;
                ++outcomes[fresh ? "dealt afresh: no game was saved" : names[std::min<size_t>(i, 1)]];
            }
            if (!matched) {
                std::string expected;
                for (const std::string& c : candidates) expected += "\n  " + shortened(c);
                kill(driver.pid, SIGKILL);
                waitpid(driver.pid, nullptr, 0);
                FAIL() << "loaded a game that was never completely saved:\n  " << shortened(loaded)
                       << "\nexpected one of:" << expected;
            }
        }
        if (round == kills) {
            kill(driver.pid, SIGKILL);
            waitpid(driver.pid, nullptr, 0);
            break;
        }

        // A third of the kills at a random instant of play, a third right after a
        // save began, a third by the driver itself at a step of a save.
        int lastStarted = 0, lastDone = 0;
        auto track = [&](const std::string& l) {
            if (l.rfind("S ", 0) == 0) lastStarted = std::atoi(l.c_str() + 2);
            if (l.rfind("D ", 0) == 0) {
                lastDone = std::atoi(l.c_str() + 2);
                const double micros = std::atof(l.c_str() + l.rfind(' ') + 1);
                meanSaveMicros += (micros - meanSaveMicros) / 16;
            }
        };
        if (mode == 0) {
            const auto deadline = Clock::now() + std::chrono::milliseconds(rng() % 600);
            while (auto l = driver.progress->next(deadline)) track(*l);
        } else if (mode == 2) {
            // It dies by itself; a step number past its saves leaves it to the deadline.
            const auto deadline = Clock::now() + std::chrono::seconds(20);
            while (auto l = driver.progress->next(deadline)) track(*l);
        } else {
            const int target = 1 + static_cast<int>(rng() % 5);
            const auto deadline = Clock::now() + std::chrono::seconds(120);
            while (lastStarted < target) {
                auto l = driver.progress->next(deadline);
                if (!l) break;
                track(*l);
            }
            const auto pause = static_cast<long>(std::uniform_real_distribution<double>(0, 1.5)(rng) * meanSaveMicros);
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
        }
        kill(driver.pid, SIGKILL);
        int status = 0;
        waitpid(driver.pid, &status, 0);
        while (auto l = driver.progress->next(Clock::now())) track(*l);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the driver ended on its own (status " << status << "):\n"
            << readFile(log);
        if (lastStarted > lastDone) ++killsInASave;

        const std::vector<SideRecord> saves = readSideFile(side);
        const std::string before = loaded;
        std::string base = before;
        for (const SideRecord& s : saves)
            if (s.done) {
                base = s.digest;
                ++savesCompleted;
            }
        candidates = {base};
        if (!saves.empty() && !saves.back().done) candidates.push_back(saves.back().digest);
    }
    std::printf(
        "kills survived: %d, saves completed: %ld, kills while a save was running: %ld (a save takes %.0f us)\n", kills,
        savesCompleted, killsInASave, meanSaveMicros);
    for (const auto& [outcome, count] : outcomes) std::printf("  %s: %d\n", outcome.c_str(), count);
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(root, ec);
}

// Every write step of a save through the app's background handler fails in
// turn: the next launch must resume the save before it, and the save after
// it, once the disk works again, must not lose the game in memory.
TEST(CrashConsistencyTest, AFailedWriteInABackgroundSaveKeepsThePreviousSave) {
    engine::headless::Harness::Options options;
    options.resourceRoot = QD_RESOURCE_ROOT;
    engine::headless::Harness harness(options);
    const std::string root = harness.writableDir();
    int failedSteps = 0;
    for (int k = 0;; ++k) {
        SCOPED_TRACE("failing write step number " + std::to_string(k));
        const std::string dir = root + "k" + std::to_string(k) + "/";
        const std::string copy = root + "k" + std::to_string(k) + "-copy/";
        fs::create_directories(dir);
        std::string previous, next;
        bool fired = false, inCommit = false;
        {
            soak::SoakGame game(harness, dir);
            game.launch();
            game.finishStartUp();
            soak::RandomPlayer player(game, static_cast<uint32_t>(500 + k));
            player.allowBackground = false;
            for (int i = 0; i < 8; ++i) ASSERT_EQ(player.step(), "");
            game.background();
            previous = soak::gameDigest();
            // A new deal, so that the save rewrites every one of its files.
            ASSERT_EQ(player.newGameFromMenu(), "");
            for (int i = 0; i < 6; ++i) ASSERT_EQ(player.step(), "");
            next = soak::gameDigest();
            ASSERT_NE(previous, next);

            int consulted = 0, storeWrites = 0;
            engine::FileUtils::getInstance()->setWriteFaultInjector([&](const std::string& p, int step) {
                if (fs::path(p).filename() == "store.plist" && step == engine::FileUtils::WRITE_STEP_OPEN)
                    ++storeWrites;
                if (consulted++ != k) return true;
                fired = true;
                // Once every game file is written, the flush after the save commits it.
                inCommit = storeWrites == 2;
                return false;
            });
            game.background();
            engine::FileUtils::getInstance()->setWriteFaultInjector(nullptr);
            for (const auto& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".qdtmp."), std::string::npos) << entry.path();
            fs::copy(dir, copy);
            // The disk works again: the game in memory reaches it.
            game.background();
        }
        {
            soak::SoakGame game(harness, copy);
            ASSERT_TRUE(game.launch());
            EXPECT_EQ(soak::gameDigest(), fired && !inCommit ? previous : next);
        }
        {
            soak::SoakGame game(harness, dir);
            ASSERT_TRUE(game.launch());
            EXPECT_EQ(soak::gameDigest(), next);
        }
        if (!fired || HasFailure()) break;
        ++failedSteps;
    }
    // Three links, then five files (the store twice) of four steps each.
    EXPECT_EQ(failedSteps, 23);
}

}  // namespace
