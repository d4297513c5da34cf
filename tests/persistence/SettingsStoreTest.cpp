/*
 * Checks what SettingsKlondike writes to the store and the undo, current and replay property
 * lists, and what a later launch makes of them. Tests usually set up a record or game, call
 * saveAndFlush, read the files as text or change one, then call launch and look at the new
 * singletons. Loading leaves the game counters at zero until resetSettingForResumeGame fetches
 * them, so full comparisons go through resumedGame. References to the record or model must be
 * taken again after a launch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "engine/core/Dictionary.h"
#include "engine/core/Store.h"
#include "tests/persistence/PersistenceFixture.h"

using namespace qdtest;

namespace {

using SettingsStoreTest = PersistenceTest;

// Looks at a record that has not been loaded. Its values are not all those of a first launch:
// bgColor is 1 here, but 3 once loadData has run on an empty store.
TEST_F(SettingsStoreTest, AFreshRecordHoldsItsConstructorValues) {
    const SettingsKlondike s;
    EXPECT_EQ(s.gameMode, 0);
    EXPECT_EQ(s.scoreMode, 0);
    EXPECT_EQ(s.gameState, GAME_STATE_PAUSE);
    EXPECT_TRUE(s.isSoundOn);
    EXPECT_TRUE(s.isShowTimeMove);
    EXPECT_FALSE(s.isLeftHanded);
    EXPECT_FALSE(s.isGameResume);
    EXPECT_EQ(s.cardBackTheme, 1);
    EXPECT_EQ(s.cardFaceTheme, 0);
    EXPECT_EQ(s.bgColor, 1);
    EXPECT_EQ(s.numOfSuit, 4);
    for (int counter : {s.currentScore, s.currentMove, s.currentTime, s.lastWinMove, s.lastWinTime, s.lastWinScore})
        EXPECT_EQ(counter, 0);
}

// The directory is new, so no key exists and loadData has to supply each value itself. The best
// time starts at 99999, high enough for an ordinary first win to beat it.
TEST_F(SettingsStoreTest, FirstLaunchReadsTheDefaults) {
    settingsKlondike()->loadData();
    const SettingsKlondike& s = *settingsKlondike();
    EXPECT_EQ(s.gameMode, GAME_MODE_DRAW_ONE);
    EXPECT_TRUE(s.isSoundOn);
    EXPECT_TRUE(s.isShowTimeMove);
    EXPECT_FALSE(s.isLeftHanded);
    EXPECT_EQ(s.bgColor, 3);
    EXPECT_EQ(s.highTime, 99999);
    EXPECT_EQ(s.totalScoreStandard, 0);
    EXPECT_EQ(s.totalWinStandard, 0);
    EXPECT_FALSE(s.isGameResume);
    EXPECT_FALSE(s.isGameSaveOk);
    EXPECT_FALSE(s.isUserRatedGame);
}

// The options and totals are set away from their first-launch values, so a key that is not written
// or not read back shows up as a default. The negative score checks that the sign survives.
TEST_F(SettingsStoreTest, SaveWritesEveryStoreKeyAndLoadReadsThemBack) {
    SettingsKlondike& s = *settingsKlondike();
    s.gameMode = GAME_MODE_DRAW_THREE;
    s.isSoundOn = false;
    s.isLeftHanded = true;
    s.isShowTimeMove = false;
    s.bgColor = 2;
    s.totalScoreStandard = 345;
    s.highTime = 120;
    s.totalWinStandard = 7;
    s.isUserRatedGame = true;
    s.totalGamePlayed = 11;
    s.currentWinStreak = 2;
    s.longestWinStreak = 3;
    s.currentTime = 61;
    s.currentMove = 12;
    s.currentScore = -40;
    model()->numOfCardIsUp = 9;
    saveAndFlush();

    const std::string xml = readFile(path("store.plist"));
    // isGameSaveOk is not set by this test, yet the file must hold true once the save has
    // completed. isGameResume stays false because no game was dealt.
    const std::map<std::string, std::string> expected = {
        {"KEYGAMEMODEKLONDIKE", "<integer>1</integer>"},
        {"KEYISSOUNDONKLONDIKE", "<false/>"},
        {"KEYISLEFTHANDEDKLONDIKE", "<true/>"},
        {"KEYISSHOWTIMEMOVEKLONDIKE", "<false/>"},
        {"KEYBGCOLORKLONDIKE", "<integer>2</integer>"},
        {"KEYISGAMERESUMEKLONDIKE", "<false/>"},
        {"KEYISGAMESAVEOKKLONDIKE", "<true/>"},
        {"KEYCURRENTSCORESTANDARDKLONDIKE", "<integer>-40</integer>"},
        {"KEYCURRENTMOVEKLONDIKE", "<integer>12</integer>"},
        {"KEYCURRENTTIMEKLONDIKE", "<integer>61</integer>"},
        {"KEY_NUMOFCARDISUPKLONDIKE", "<integer>9</integer>"},
        {"KEYHIGHTIMEKLONDIKE", "<integer>120</integer>"},
        {"KEYTOTALSCORESTANDARDKLONDIKE", "<integer>345</integer>"},
        {"KEYTOTALWINSTANDARDKLONDIKE", "<integer>7</integer>"},
        {"KEYISUSERRATEDGAME", "<true/>"},
        {"KEYTOTALGAMEPLAYEDKLONDIKE", "<integer>11</integer>"},
        {"KEYCURRENTWINSTREAKKLONDIKE", "<integer>2</integer>"},
        {"KEYLONGESTWINSTREAKKLONDIKE", "<integer>3</integer>"},
    };
    // The pattern ties the value to its key and allows white space between them, so the check does
    // not depend on indentation or on the order of the keys.
    for (const auto& [key, value] : expected)
        EXPECT_TRUE(std::regex_search(xml, std::regex("<key>" + key + "</key>\\s*" + value))) << key;
    // Catches a key that is written but not listed above, which the loop alone would miss.
    EXPECT_EQ(countOf(xml, "<key>"), expected.size());

    launch();
    // launch has deleted the record that s refers to, so a new reference is needed from here on.
    const SettingsKlondike& t = *settingsKlondike();
    EXPECT_EQ(t.gameMode, GAME_MODE_DRAW_THREE);
    EXPECT_FALSE(t.isSoundOn);
    EXPECT_TRUE(t.isLeftHanded);
    EXPECT_FALSE(t.isShowTimeMove);
    EXPECT_EQ(t.bgColor, 2);
    EXPECT_EQ(t.totalScoreStandard, 345);
    EXPECT_EQ(t.highTime, 120);
    EXPECT_EQ(t.totalWinStandard, 7);
    EXPECT_TRUE(t.isUserRatedGame);
    EXPECT_EQ(t.totalGamePlayed, 11);
    EXPECT_EQ(t.currentWinStreak, 2);
    EXPECT_EQ(t.longestWinStreak, 3);
    EXPECT_TRUE(t.isGameSaveOk);
    // The counters wait for the board to resume a game.
    EXPECT_EQ(t.currentTime, 0);
    // Fills the same record that t refers to, so the new values show through t. The face-up count
    // comes back into the model in this step.
    settingsKlondike()->resetSettingForResumeGame();
    EXPECT_EQ(t.currentTime, 61);
    EXPECT_EQ(t.currentMove, 12);
    EXPECT_EQ(t.currentScore, -40);
    EXPECT_EQ(model()->numOfCardIsUp, 9);
}

// The wins run on one record in sequence, so the best time and the totals carry over from one case
// to the next.
TEST_F(SettingsStoreTest, WinsAndBestTimesAreCountedAndKept) {
    settingsKlondike()->loadData();
    SettingsKlondike& s = *settingsKlondike();
    s.isLeftHanded = true;
    struct Win {
        int time, score, moves;
        bool newBest;
        int highTimeAfter;
    };
    // From the initial 99999, a time of 100 is a new best, 120 is slower, 0 does not count as a
    // time although it is lower, and 99 beats 100. The order of the cases therefore matters.
    for (const Win& w : {Win{100, 45, 80, true, 100}, Win{120, 30, 70, false, 100}, Win{0, 10, 60, false, 100},
                         Win{99, 0, 90, true, 99}}) {
        SCOPED_TRACE(w.time);
        const int totalBefore = s.totalScoreStandard;
        const int winsBefore = s.totalWinStandard;
        s.currentTime = w.time;
        s.currentScore = w.score;
        s.currentMove = w.moves;
        s.setDataForWinGame();
        // Asked before setNewBestTime, while highTime still holds the previous best to compare
        // with.
        EXPECT_EQ(s.isHaveNewBestTime(), w.newBest);
        s.setNewBestTime();
        EXPECT_EQ(s.highTime, w.highTimeAfter);
        EXPECT_EQ(s.totalScoreStandard, totalBefore + w.score);
        EXPECT_EQ(s.totalWinStandard, winsBefore + 1);
        EXPECT_EQ(s.lastWinScore, w.score);
        EXPECT_EQ(s.lastWinTime, w.time);
        EXPECT_EQ(s.lastWinMove, w.moves);
    }
    // A new deal clears the counters of the game but leaves the totals and the options alone.
    s.resetSettingForNewDeal();
    EXPECT_EQ(s.currentTime + s.currentMove + s.currentScore, 0);
    EXPECT_EQ(s.totalWinStandard, 4);
    EXPECT_TRUE(s.isLeftHanded);

    saveAndFlush();
    launch();
    EXPECT_EQ(settingsKlondike()->highTime, 99);
    // The sum of the four scores: 45 + 30 + 10 + 0.
    EXPECT_EQ(settingsKlondike()->totalScoreStandard, 85);
    EXPECT_EQ(settingsKlondike()->totalWinStandard, 4);
}

TEST_F(SettingsStoreTest, OptionValuesNoBuildWritesFallBackToTheirDefaults) {
    // The pairs lie just outside or well outside the accepted ranges, except the last. Modes other
    // than 0 and 1 become 0; colours 0 and 4 fall outside 1 to 3 and become 3. The pair 1 and 3
    // shows that valid values pass through.
    for (const auto& [mode, bg] : {std::pair{5, 0}, std::pair{-1, 4}, std::pair{1, 3}}) {
        engine::Store::getInstance()->setIntegerForKey("KEYGAMEMODEKLONDIKE", mode);
        engine::Store::getInstance()->setIntegerForKey("KEYBGCOLORKLONDIKE", bg);
        settingsKlondike()->loadData();
        EXPECT_EQ(settingsKlondike()->gameMode, mode == 1 ? 1 : 0) << mode;
        EXPECT_EQ(settingsKlondike()->bgColor, bg == 0 || bg == 4 ? 3 : bg) << bg;
    }
}

// Builds the entries in file order, since KeyValues compares as a sequence: for each pile its
// size, then id and face for each card. The first card of pile 2 appears as key_resume_cardid2_0
// and key_resume_isup2_0. Numbers and flags are both written as strings.
KeyValues expectedCurrentFile(const std::vector<CardList>& piles) {
    KeyValues out;
    for (int p = 0; p < NUM_PILES; ++p) {
        out.emplace_back("key_sizecardforresume" + std::to_string(p), std::to_string(piles[p].size()));
        for (size_t j = 0; j < piles[p].size(); ++j) {
            const std::string at = std::to_string(p) + "_" + std::to_string(j);
            out.emplace_back("key_resume_cardid" + at, std::to_string(piles[p][j].cardId));
            out.emplace_back("key_resume_isup" + at, piles[p][j].isUp ? "1" : "0");
        }
    }
    return out;
}

TEST_F(SettingsStoreTest, FilesAfterADealHoldTheDealtPiles) {
    dealOrder(seededOrder(3));
    saveAndFlush();

    const std::string undo = readFile(path("undo_klondike.plist"));
    EXPECT_EQ(xmlStringEntries(undo), (KeyValues{{"key_sizeoflistmove", "0"}}));
    // xmlStringEntries sees only keys followed by a string, so counting all the keys reveals one
    // with another type of value.
    EXPECT_EQ(countOf(undo, "<key>"), 1u);

    const std::string current = readFile(path("current_klondike.plist"));
    const KeyValues entries = xmlStringEntries(current);
    EXPECT_EQ(entries, expectedCurrentFile(model()->listPile));
    EXPECT_EQ(countOf(current, "<key>"), entries.size());
    const std::map<std::string, std::string> byKey(entries.begin(), entries.end());
    for (int p = 0; p < NUM_PILES; ++p) {
        // Columns 0 to 6 hold 1 to 7 cards, 28 together, and the stock holds the other 24.
        // Foundations and waste still write a size of 0.
        const int expected = p <= 6 ? p + 1 : p == PILE_STOCK ? 24 : 0;
        EXPECT_EQ(byKey.at("key_sizecardforresume" + std::to_string(p)), std::to_string(expected)) << p;
    }

    const std::string replay = readFile(path("replay_klondike.plist"));
    const KeyValues cards = xmlStringEntries(replay);
    // One size entry and two entries per card, 105 in all. This is an assertion because the loop
    // below indexes up to 104.
    ASSERT_EQ(cards.size(), 1u + 2 * 52);
    EXPECT_EQ(cards[0], (std::pair<std::string, std::string>{"key_sizecardforreplay", "52"}));
    for (int i = 0; i < 52; ++i) {
        // Card i sits at 1 + 2i for its id and 2 + 2i for its face, so card 0 uses entries 1 and
        // 2. The face is 1 throughout, even for cards that are dealt face down.
        EXPECT_EQ(cards[1 + 2 * i].first, "key_card_id" + std::to_string(i));
        EXPECT_EQ(cards[1 + 2 * i].second, std::to_string(model()->listCardReplay[i].cardId));
        EXPECT_EQ(cards[2 + 2 * i], (std::pair<std::string, std::string>{"key_isup" + std::to_string(i), "1"}));
    }
}

TEST_F(SettingsStoreTest, TheUndoFileListsEveryRecordOldestFirst) {
    setUpGame(4, 60);
    const std::vector<MoveKlondike>& history = model()->listMoveUndo;
    // With more than twelve records the indexes reach two digits, where sorting keys as text would
    // put 10 before 2. The comparison below would then fail.
    ASSERT_GT(history.size(), 12u);
    saveAndFlush();

    KeyValues expected{{"key_sizeoflistmove", std::to_string(history.size())}};
    // Index 0 is the oldest move, and a record takes five entries. isUpLast is stored apart from
    // the moved card's own face.
    for (size_t i = 0; i < history.size(); ++i) {
        const std::string n = std::to_string(i);
        expected.emplace_back("key_move_from" + n, std::to_string(history[i].fromPile));
        expected.emplace_back("key_move_to" + n, std::to_string(history[i].toPile));
        expected.emplace_back("key_move_isuplast" + n, history[i].isUpLast ? "1" : "0");
        expected.emplace_back("key_move_card_id" + n, std::to_string(history[i].card.cardId));
        expected.emplace_back("key_move_isup" + n, history[i].card.isUp ? "1" : "0");
    }
    EXPECT_EQ(xmlStringEntries(readFile(path("undo_klondike.plist"))), expected);
    EXPECT_EQ(xmlStringEntries(readFile(path("current_klondike.plist"))), expectedCurrentFile(model()->listPile));
}

TEST_F(SettingsStoreTest, TheWastesTopCardIsCardZeroOfPileEleven) {
    dealOrder(seededOrder(9));
    int lastDrawn = -1;
    for (int i = 0; i < 3; ++i) {
        // The id is read before the move, because the draw takes that card off the back of the
        // stock.
        lastDrawn = model()->listPile[PILE_STOCK].back().cardId;
        model()->doMoveCardFromStockToWaste({lastDrawn, false}, false);
    }
    saveAndFlush();
    const KeyValues entries = xmlStringEntries(readFile(path("current_klondike.plist")));
    const std::map<std::string, std::string> byKey(entries.begin(), entries.end());
    EXPECT_EQ(byKey.at("key_sizecardforresume11"), "3");
    // Draws go to the front of the waste, so after three of them index 0 is the last card drawn,
    // not the first.
    EXPECT_EQ(byKey.at("key_resume_cardid11_0"), std::to_string(lastDrawn));
}

TEST_F(SettingsStoreTest, ASaveAfterAWinWritesFilesWithoutKeysAndIsNotResumed) {
    setUpGame(6, 30);
    // The first save puts a full game on disk, so the save after the win has to replace those
    // contents rather than merely write nothing.
    saveAndFlush();
    model()->setGameWin();
    settingsKlondike()->setDataForWinGame();
    saveAndFlush();
    for (const char* name : {"undo_klondike.plist", "current_klondike.plist", "replay_klondike.plist"}) {
        const std::string xml = readFile(path(name));
        // The file must remain a property list with an empty dictionary; a missing or blank file
        // would also have no keys.
        EXPECT_NE(xml.find("<dict"), std::string::npos) << name;
        EXPECT_EQ(countOf(xml, "<key>"), 0u) << name;
    }
    launch();
    EXPECT_FALSE(settingsKlondike()->isGameResume);
    // The win is kept in the store, so emptying the game files does not lose it.
    EXPECT_EQ(settingsKlondike()->totalWinStandard, 1);
    EXPECT_TRUE(modelIsClean());
}

TEST_F(SettingsStoreTest, AReplayFileWithoutCardsCancelsTheResume) {
    setUpGame(7, 30);
    saveAndFlush();
    // The replay file is replaced after the flush, so the other files and the save flag still
    // describe a complete game. isGameSaveOk staying true shows that the missing cards, not the
    // flag, cancel the resume, and the piles must be emptied too.
    engine::Dictionary replay;
    replay.setString("key_sizecardforreplay", "0");
    ASSERT_TRUE(replay.writeToFile(path("replay_klondike.plist")));
    launch();
    EXPECT_FALSE(settingsKlondike()->isGameResume);
    EXPECT_TRUE(settingsKlondike()->isGameSaveOk);
    EXPECT_TRUE(modelIsClean());
}

TEST_F(SettingsStoreTest, AMissingUndoFileResumesTheGameWithoutUndo) {
    const SavedGame saved = setUpGame(8, 50);
    // Without any history the loss of the undo file could not be seen.
    ASSERT_FALSE(saved.history.empty());
    saveAndFlush();
    std::filesystem::remove(path("undo_klondike.plist"));
    launch();
    ASSERT_TRUE(resumes());
    SavedGame expected = saved;
    expected.history.clear();
    EXPECT_EQ(resumedGame(), expected);
}

// Save mid-game, launch again, and the game goes on as if nothing happened:
// every pile, record and card of the deal, then undo all the way back, then replay.
TEST_F(SettingsStoreTest, ARoundTripKeepsTheGameAndItsUndoAndReplay) {
    // Game number and requested moves. The first is saved straight after the deal; the longer ones
    // may stop early if no play is left.
    const std::vector<std::pair<uint32_t, int>> games = {{1, 0}, {2, 25}, {5, 80}, {8, 200}, {13, 150}, {20, 300}};
    for (const auto& [number, moves] : games) {
        SCOPED_TRACE("game " + std::to_string(number) + ", " + std::to_string(moves) + " moves");
        // The singletons are new for each game but the directory is not, so a save must fully
        // replace the files of the game before it.
        relaunch();
        const SavedGame saved = setUpGame(number, moves);
        saveAndFlush();
        launch();
        ASSERT_TRUE(resumes());
        EXPECT_EQ(resumedGame(), saved);

        KlondikeManager& m = *model();
        while (!m.listMoveUndo.empty()) {
            // An undo that does nothing would leave the list as it is and the loop running
            // forever; the assertion ends the test instead.
            ASSERT_NE(m.undoLastMove().kind, MOVE_NONE) << "record " << m.listMoveUndo.size() - 1;
        }
        // A second model, apart from the singleton, deals the saved order and gives the layout to
        // compare with.
        KlondikeManager dealt;
        dealt.DoDealCard(saved.replay);
        EXPECT_EQ(m.listPile, dealt.listPile);
        // One card is face up on each of the seven columns after a deal.
        EXPECT_EQ(m.numOfCardIsUp, 7);

        // Disturbs the piles first, so that DoReplayGame has something to put back and a history
        // record to clear.
        m.doMoveCardFromStockToWaste({m.listPile[PILE_STOCK].back().cardId, false}, false);
        m.DoReplayGame();
        EXPECT_EQ(m.listPile, dealt.listPile);
        EXPECT_EQ(m.listCardReplay, saved.replay);
        EXPECT_TRUE(m.listMoveUndo.empty());
    }
}

}  // namespace
