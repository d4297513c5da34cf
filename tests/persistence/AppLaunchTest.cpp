// The whole app on the headless engine: start-up against odd stores, and the
// autosave of a game being played.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "app/shell/WonTable.h"
#include "engine/backend/headless/Harness.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/persistence/AutoSaveKlondike.h"
#include "game/persistence/SaveCycle.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/table/KlondikeBoardLayer.h"
#include "tests/persistence/PersistenceFixture.h"
#include "tests/soak/RandomPlayer.h"
#include "tests/soak/SoakGame.h"

namespace fs = std::filesystem;

namespace {

class AppLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.resourceRoot = QD_RESOURCE_ROOT;
        harness.emplace(options);
        dir = harness->writableDir() + "saves/";
        fs::create_directories(dir);
    }
    void TearDown() override { AutoSaveKlondike::setEnabled(false); }

    // The store's value as the file on disk holds it.
    int onDisk(const std::string& key, int fallback) {
        engine::Store::getInstance()->reload();
        return engine::Store::getInstance()->getIntegerForKey(key, fallback);
    }

    engine::headless::Harness::Options options;
    std::optional<engine::headless::Harness> harness;
    std::string dir;
};

void setStoreValue(const std::string& dir, const std::string& key, const std::string& value) {
    const std::string path = dir + "store.plist";
    std::string xml = qdtest::readFile(path);
    const size_t at = xml.find("<key>" + key + "</key>");
    ASSERT_NE(at, std::string::npos) << key;
    const size_t start = xml.find('<', at + key.size() + 11);
    const size_t close = xml.find('>', start);
    const size_t end = xml[close - 1] == '/' ? close + 1 : xml.find('>', xml.find("</", close)) + 1;
    qdtest::writeFile(path, xml.substr(0, start) + value + xml.substr(end));
}

// A first-launch key of a type no getter reads is no first launch: the launch
// counter and the saved game stay; a counter at its limit stays there.
TEST_F(AppLaunchTest, AnOddStoreNeitherResetsTheLaunchCounterNorOverflowsIt) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        int startsBefore;
        int startsAfter;
    };
    for (const Case& c :
         {Case{"version as data", "version_1.0.0", "<data>AAEC</data>", 5, 6},
          Case{"version as an array", "version_1.0.0", "<array/>", 5, 6},
          Case{"counter at its limit", "TOTAL_NUM_START_GAME", "<integer>2147483647</integer>", 0, INT_MAX}}) {
        SCOPED_TRACE(c.name);
        std::string saved;
        {
            soak::SoakGame game(*harness, dir);
            game.launch();
            game.finishStartUp();
            soak::RandomPlayer player(game, 3);
            for (int i = 0; i < 6; ++i) ASSERT_EQ(player.step(), "");
            engine::Store::getInstance()->setIntegerForKey("TOTAL_NUM_START_GAME", c.startsBefore);
            game.background();
            saved = soak::gameDigest();
        }
        setStoreValue(dir, c.key, c.value);
        {
            soak::SoakGame game(*harness, dir);
            ASSERT_TRUE(game.launch());
            EXPECT_EQ(soak::gameDigest(), saved);
            game.background();
        }
        EXPECT_EQ(onDisk("TOTAL_NUM_START_GAME", -1), c.startsAfter);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

// Played with the autosave on, a move reaches the disk a second after play
// settles, with no background save: a kill then loses nothing.
TEST_F(AppLaunchTest, TheAutosaveKeepsAMoveASecondAfterPlaySettles) {
    AutoSaveKlondike::setEnabled(true);
    std::string played;
    {
        soak::SoakGame game(*harness, dir);
        game.launch();
        game.finishStartUp();
        soak::RandomPlayer player(game, 11);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(player.step(), "");
        const size_t moves = KlondikeManager::getInstance()->listMoveUndo.size();
        ASSERT_GT(moves, 0u);
        // 1.2 s: the clock ticks once more, which alone waits for the half-minute save.
        for (int i = 0; i < 24; ++i) harness->step(soak::SoakGame::kDt);
        SaveCycle::instance().finish();
        played = soak::gameDigest();
        EXPECT_EQ(settingsKlondike()->lastSaveError(), "");
    }
    soak::SoakGame again(*harness, dir);
    ASSERT_TRUE(again.launch());
    // The clock may have ticked once after the save: the rest is the game as played.
    const std::regex clock(" time [0-9]+");
    EXPECT_EQ(std::regex_replace(soak::gameDigest(), clock, ""), std::regex_replace(played, clock, ""));
}

// The statistics of a win reach the disk at the win, with the end of its game,
// not at the next save.
TEST_F(AppLaunchTest, AWinsStatisticsAreOnDiskAsSoonAsItIsWon) {
    AutoSaveKlondike::setEnabled(true);
    soak::SoakGame game(*harness, dir);
    game.launch();
    game.finishStartUp();
    for (int i = 0; i < 40; ++i) harness->step(soak::SoakGame::kDt);
    SaveCycle::instance().finish();
    const int wins = settingsKlondike()->totalWinStandard;
    ASSERT_EQ(onDisk("KEYTOTALWINSTANDARDKLONDIKE", 0), wins);

    KlondikeManager* model = KlondikeManager::getInstance();
    for (CardList& pile : model->listPile) pile.clear();
    model->listMoveUndo.clear();
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 0; value < 13; ++value)
            model->listPile[static_cast<size_t>(PILE_FOUNDATION_FIRST + suit)].push_back({value * 4 + suit, true});
    model->numOfCardIsUp = NUM_CARDS;
    game.board->checkGameComplete();
    ASSERT_EQ(settingsKlondike()->totalWinStandard, wins + 1);
    // A frame or two, not the second of settling.
    harness->step(soak::SoakGame::kDt);
    harness->step(soak::SoakGame::kDt);
    SaveCycle::instance().finish();
    const std::string xml = qdtest::readFile(dir + "store.plist");
    engine::Store::getInstance()->reload();
    EXPECT_EQ(engine::Store::getInstance()->getIntegerForKey("KEYTOTALWINSTANDARDKLONDIKE", 0), wins + 1);
    EXPECT_FALSE(engine::Store::getInstance()->getBoolForKey("KEYISGAMERESUMEKLONDIKE", true));
    EXPECT_TRUE(engine::Store::getInstance()->getBoolForKey("KEYISGAMESAVEOKKLONDIKE", false));
}

// A new deal is on disk a frame or two after it is dealt, at launch and from
// the menu: a kill right after it gives back that deal, not a free new one.
TEST_F(AppLaunchTest, ANewDealIsOnDiskAsSoonAsItIsDealt) {
    AutoSaveKlondike::setEnabled(true);
    const auto dealOf = [] {
        std::string out;
        for (const CardDataKlondike& c : KlondikeManager::getInstance()->listCardReplay)
            out += std::to_string(c.cardId) + " ";
        return out;
    };
    for (const bool fromTheMenu : {false, true}) {
        SCOPED_TRACE(fromTheMenu ? "a deal from the menu" : "the first launch's deal");
        std::string dealt;
        {
            soak::SoakGame game(*harness, dir);
            game.launch();
            if (fromTheMenu) {
                game.finishStartUp();
                const std::string before = dealOf();
                game.scene->DoDealNewGame();
                ASSERT_NE(dealOf(), before);
            }
            harness->step(soak::SoakGame::kDt);
            harness->step(soak::SoakGame::kDt);
            SaveCycle::instance().finish();
            dealt = dealOf();
            ASSERT_FALSE(dealt.empty());
        }
        soak::SoakGame again(*harness, dir);
        ASSERT_TRUE(again.launch());
        EXPECT_EQ(dealOf(), dealt);
    }
}

// The win bench's table goes through the model and the save: a save of it cut
// short after the store let go of the previous save's game (the kill the bench
// once lost a game to) resumes that game.
TEST_F(AppLaunchTest, ASaveOfTheWonTableCutShortResumesThePreviousSave) {
    std::string previous;
    {
        soak::SoakGame game(*harness, dir);
        game.launch();
        game.finishStartUp();
        soak::RandomPlayer player(game, 5);
        for (int i = 0; i < 6; ++i) ASSERT_EQ(player.step(), "");
        game.background();
        previous = soak::gameDigest();
        ASSERT_TRUE(wontable::layOut(game.board));
        // The first game file the save replaces fails: the store already says
        // the previous save's files are the ones to read.
        engine::FileUtils::getInstance()->setWriteFaultInjector([](const std::string& path, int step) {
            const std::string tail = "_klondike.plist";
            const bool gameFile =
                path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
            return !(gameFile && step == engine::FileUtils::WRITE_STEP_OPEN);
        });
        settingsKlondike()->saveData();
        engine::FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        ASSERT_NE(settingsKlondike()->lastSaveError(), "");
    }
    soak::SoakGame again(*harness, dir);
    ASSERT_TRUE(again.launch());
    EXPECT_EQ(soak::gameDigest(), previous);
}

}  // namespace
