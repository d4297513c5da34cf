// A launch whose newest saved game cannot be resumed as it is falls back on the
// save before it, which every save keeps beside the game files as ".prev".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/core/Store.h"
#include "tests/persistence/PersistenceFixture.h"

using namespace qdtest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFiles[] = {"undo_klondike.plist", "current_klondike.plist", "replay_klondike.plist"};

class PreviousSaveTest : public PersistenceTest {
protected:
    // Two saves of one game, ten moves apart: `previous` is in the ".prev"
    // files, `newest` in the game files, and the store vouches for the newest.
    void saveTwice() {
        previous = setUpGame(41, 30);
        saveAndFlush();
        std::mt19937 rng(7);
        settingsKlondike()->currentMove += playRandomMoves(rng, 10);
        newest = captureGame();
        ASSERT_NE(newest.history, previous.history);
        saveAndFlush();
    }

    // A directory of its own for each case (the save cycle remembers what it wrote where).
    void freshDirectory() {
        if (root.empty()) root = dir;
        dir = root + "case" + std::to_string(++cases) + "/";
        fs::create_directories(dir);
        useWritableDirectory(dir);
    }

    // The files named `name` or `name`.bad-<time> that hold `bytes`.
    int copiesHolding(const std::string& name, const std::string& bytes) const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            if ((file == name || file.rfind(name + ".bad-", 0) == 0) && readFile(entry.path().string()) == bytes) ++n;
        }
        return n;
    }

    // A flag the store cannot read as a boolean.
    void writeFlagOfAWrongType() {
        const std::string path = dir + "store.plist";
        std::string xml = readFile(path);
        const std::string key = "<key>KEYISGAMESAVEOKKLONDIKE</key>";
        const size_t at = xml.find(key);
        ASSERT_NE(at, std::string::npos);
        const size_t start = xml.find('<', at + key.size());
        const size_t end = xml.find('>', start) + 1;
        ASSERT_EQ(xml.substr(start, end - start), "<true/>");
        writeFile(path, xml.substr(0, start) + "<data>AAEC</data>" + xml.substr(end));
    }

    SavedGame previous, newest;
    void TearDown() override {
        if (!root.empty()) dir = root;
        PersistenceTest::TearDown();
    }

    std::string root;
    int cases = 0;
};

void sameTable(const SavedGame& resumed, const SavedGame& expected) {
    EXPECT_EQ(resumed.piles, expected.piles);
    EXPECT_EQ(resumed.history, expected.history);
    EXPECT_EQ(resumed.replay, expected.replay);
    EXPECT_EQ(resumed.numOfCardIsUp, expected.numOfCardIsUp);
}

// A file put in place of the saved one. (Written into, a file the last save
// left unchanged would damage its ".prev" link too: one file under two names.)
void replaceFile(const std::string& path, const std::string& bytes) {
    fs::remove(path);
    writeFile(path, bytes);
}

void rewrite(const std::string& path, const std::function<void(engine::Dictionary&)>& change) {
    engine::Dictionary dict;
    ASSERT_TRUE(dict.loadFromFile(path));
    change(dict);
    replaceFile(path, dict.toXml());
}

// Each game file damaged in a way that refuses the newest save: the previous
// one resumes (said once), the damaged file is kept, and both sets of files
// now hold the resumed game, so a kill before the next save resumes it again.
TEST_F(PreviousSaveTest, ADamagedGameFileResumesTheSaveBeforeIt) {
    struct Damage {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> apply;
    };
    const std::vector<Damage> damages = {
        {"current cut short", "current_klondike.plist",
         [](const std::string& p) { replaceFile(p, readFile(p).substr(0, readFile(p).size() / 2)); }},
        {"current without cards", "current_klondike.plist",
         [](const std::string& p) { replaceFile(p, engine::Dictionary().toXml()); }},
        {"replay cut short", "replay_klondike.plist",
         [](const std::string& p) { replaceFile(p, readFile(p).substr(0, 40)); }},
        {"replay without cards", "replay_klondike.plist",
         [](const std::string& p) { replaceFile(p, engine::Dictionary().toXml()); }},
        {"undo with a move no rule makes", "undo_klondike.plist",
         [](const std::string& p) { rewrite(p, [](engine::Dictionary& d) { d.setString("key_move_to0", "77"); }); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        freshDirectory();
        saveTwice();
        const std::string path = dir + damage.file;
        damage.apply(path);
        const std::string damaged = readFile(path);

        launch();
        ASSERT_TRUE(resumes());
        sameTable(resumedGame(), previous);
        EXPECT_NE(settingsKlondike()->launchNotice(), "");
        EXPECT_EQ(copiesHolding(damage.file, damaged), 1) << "the damaged file kept aside";

        // Killed before any save: the same game again, from the game files now.
        launch();
        ASSERT_TRUE(resumes());
        sameTable(resumedGame(), previous);
        EXPECT_EQ(settingsKlondike()->launchNotice(), "");

        saveAndFlush();
        launch();
        ASSERT_TRUE(resumes());
        sameTable(resumedGame(), previous);
    }
}

// Both sets damaged: dealt over, every file kept.
TEST_F(PreviousSaveTest, BothSetsDamagedDealOverAndKeepEveryFile) {
    saveTwice();
    for (const std::string suffix : {"", ".prev"})
        replaceFile(dir + "current_klondike.plist" + suffix, engine::Dictionary().toXml());
    launch();
    EXPECT_FALSE(settingsKlondike()->isGameResume);
    EXPECT_TRUE(modelIsClean());
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".bad-") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 6);
}

// A save flag of a type no build writes vouches for neither set: the newest
// set it can prove resumes, and every game file is kept aside before the next
// save writes over any of them.
TEST_F(PreviousSaveTest, ASaveFlagOfAWrongTypeResumesTheNewestProvenSaveAndKeepsEveryFile) {
    for (const bool newestDamaged : {false, true}) {
        SCOPED_TRACE(newestDamaged ? "the newest files damaged" : "both sets sound");
        freshDirectory();
        saveTwice();
        if (newestDamaged) replaceFile(dir + "current_klondike.plist", "<?xml");
        writeFlagOfAWrongType();
        std::vector<std::string> before;
        for (const char* name : kFiles) {
            before.push_back(readFile(dir + name));
            before.push_back(readFile(dir + name + ".prev"));
        }

        launch();
        ASSERT_TRUE(resumes());
        sameTable(resumedGame(), newestDamaged ? previous : newest);
        // Another game saved twice over both sets.
        setUpGame(42, 20);
        saveAndFlush();
        setUpGame(43, 20);
        saveAndFlush();
        for (size_t i = 0; i < before.size(); ++i) {
            const std::string name = std::string(kFiles[i / 2]) + (i % 2 ? ".prev" : "");
            EXPECT_GE(copiesHolding(name, before[i]), 1) << name << " was written over unkept";
        }
    }
}

}  // namespace
