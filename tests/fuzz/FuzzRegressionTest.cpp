/*
 * Replays inputs through the three fuzz entry points as ordinary gtest cases, so no fuzzing engine
 * is needed. One table pairs a target's name with its check function, and that name also picks the
 * regression folder and the key in the seed map. Kept inputs only have to leave the problem text
 * empty, whereas generated seeds must also be accepted or refused as expected. The last test cuts
 * one seed apart to pin down how parts are separated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    qdfuzz::Outcome (*check)(const uint8_t*, size_t);
};

// The order matters: the splitting test picks saved_games as kTargets[1].
const Target kTargets[] = {
    {"plist", qdfuzz::checkPropertyList},
    {"saved_games", qdfuzz::checkSavedGames},
    {"sprite_sheet", qdfuzz::checkSpriteSheet},
};

// The size goes along with the pointer because saved-game inputs contain NUL separators, which
// would end a C string early.
qdfuzz::Outcome run(const Target& target, const std::string& input) {
    return target.check(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every input a fuzzer ever crashed or caught is kept under
// tests/fuzz/regressions/<target>/ and must pass from then on.
TEST(FuzzRegressionTest, EveryInputAFuzzerCaughtNowPasses) {
    const fs::path root = fs::path(QD_SOURCE_DIR) / "tests" / "fuzz" / "regressions";
    for (const Target& target : kTargets) {
        const fs::path dir = root / target.name;
        // A target with no kept inputs may have no folder, and directory_iterator would throw on
        // it.
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
        // Directory order is unspecified; sorting keeps the replay order the same on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            EXPECT_EQ(run(target, readFile(file)).problem, "");
        }
    }
}

// The seeds must be taken as the game takes them, or the fuzzers would spend
// their time on the readers' first refusal.
TEST(FuzzRegressionTest, TheGamesOwnFilesAreTakenByEveryEntry) {
    const auto seeds = qdfuzz::makeSeeds();
    const std::set<std::string> notResumed = {"won", "files-missing"};
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        // Checked first because at() below throws on a missing key.
        ASSERT_TRUE(seeds.count(target.name));
        ASSERT_FALSE(seeds.at(target.name).empty());
        for (const qdfuzz::Seed& seed : seeds.at(target.name)) {
            SCOPED_TRACE(seed.name);
            const qdfuzz::Outcome outcome = run(target, seed.bytes);
            EXPECT_EQ(outcome.problem, "");
            // For example, "won" in saved_games must be refused, while the plist seeds cut from
            // that same save must still be accepted.
            const bool expectTaken = std::string(target.name) != "saved_games" || !notResumed.count(seed.name);
            EXPECT_EQ(outcome.accepted, expectTaken);
        }
    }
}

// The part separator: a missing part is a missing file, an empty one an empty file.
TEST(FuzzRegressionTest, SavedGameInputsSplitIntoTheFourFiles) {
    const Target& savedGames = kTargets[1];
    const auto seeds = qdfuzz::makeSeeds();
    std::string game;
    for (const qdfuzz::Seed& seed : seeds.at("saved_games"))
        if (seed.name == "mid-game") game = seed.bytes;
    ASSERT_FALSE(game.empty());
    EXPECT_TRUE(run(savedGames, game).accepted);
    // With parts A, B, C and D this finds the separator before D: cutting there leaves three
    // parts, and keeping it leaves an empty fourth.
    const size_t lastSeparator = game.rfind(qdfuzz::kSavedGamePartSeparator);
    ASSERT_NE(lastSeparator, std::string::npos);
    const struct {
        const char* name;
        std::string input;
        bool resumes;
    } cases[] = {
        {"replay part left out", game.substr(0, lastSeparator), false},
        {"replay part empty", game.substr(0, lastSeparator + 1), false},
        {"nothing at all", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qdfuzz::Outcome outcome = run(savedGames, c.input);
        EXPECT_EQ(outcome.problem, "");
        EXPECT_EQ(outcome.accepted, c.resumes);
    }
}

}  // namespace
