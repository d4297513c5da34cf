// What a player must never lose: a long game, a win, the statistics, whatever
// the files on disk were made to hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/persistence/SavedGameCheck.h"
#include "tests/persistence/PersistenceFixture.h"

using namespace qdtest;
namespace fs = std::filesystem;

namespace {

using DataSafetyTest = PersistenceTest;

constexpr const char* UNDO = "undo_klondike.plist";
constexpr const char* CURRENT = "current_klondike.plist";
constexpr const char* REPLAY = "replay_klondike.plist";
constexpr const char* STORE = "store.plist";

// Draws through the stock and turns it back, again and again: a history as long as wanted.
void drawAndTurn(size_t records) {
    KlondikeManager& m = *model();
    while (m.listMoveUndo.size() < records) {
        if (!m.listPile[PILE_STOCK].empty()) {
            m.doMoveCardFromStockToWaste({m.listPile[PILE_STOCK].back().cardId, false}, false);
        } else {
            m.DoTurnStock();
        }
    }
}

// The writer and the reader agree on the longest history: a game of 100,000
// moves saves and loads with its undo whole, and one record more is saved
// without undo rather than written where the next launch would refuse it.
TEST_F(DataSafetyTest, AHundredThousandMovesSaveAndLoadAndLongerGamesKeepTheirTable) {
    for (const int records : {saved_game_check::kMaxSavedMoves, saved_game_check::kMaxSavedMoves + 1}) {
        SCOPED_TRACE(records);
        relaunch();
        settingsKlondike()->gameMode = GAME_MODE_DRAW_ONE;
        dealOrder(seededOrder(77));
        drawAndTurn(static_cast<size_t>(records));
        settingsKlondike()->currentMove = records;
        const SavedGame saved = captureGame();
        saveAndFlush();
        EXPECT_EQ(settingsKlondike()->lastSaveError(), "");
        EXPECT_LE(fs::file_size(path(UNDO)), saved_game_check::kMaxUndoFileBytes);
        launch();
        ASSERT_TRUE(resumes());
        SavedGame expected = saved;
        if (records > saved_game_check::kMaxSavedMoves) expected.history.clear();
        EXPECT_TRUE(resumedGame() == expected);
        EXPECT_EQ(model()->listMoveUndo.size(), expected.history.size());
    }
}

// The widest records a history can hold stay under the reader's cap.
TEST_F(DataSafetyTest, TheUndoFileOfTheLongestHistoryFitsTheReadersCap) {
    dealOrder(seededOrder(5));
    MoveKlondike widest;
    widest.fromPile = 12;
    widest.toPile = 11;
    widest.card = {51, true};
    widest.isUpLast = true;
    model()->listMoveUndo.assign(static_cast<size_t>(saved_game_check::kMaxSavedMoves), widest);
    settingsKlondike()->saveData();
    EXPECT_LE(fs::file_size(path(UNDO)), saved_game_check::kMaxUndoFileBytes);
}

// A win and the end of its game go to disk together: whatever step of the save
// after a win fails, the next launch either counts the win and deals afresh, or
// does not count it and resumes the game to be won again, never both.
TEST_F(DataSafetyTest, AFailedSaveAfterAWinNeverCountsTheWinTwice) {
    std::map<std::string, int> outcomes;
    for (int k = 0;; ++k) {
        SCOPED_TRACE("failing write step number " + std::to_string(k));
        const std::string sub = dir + "k" + std::to_string(k) + "/";
        fs::create_directories(sub);
        useWritableDirectory(sub);
        settingsKlondike()->totalWinStandard = 7;
        setUpGame(41, 40);
        saveAndFlush();
        model()->setGameWin();
        settingsKlondike()->setDataForWinGame();

        int consulted = 0;
        bool fired = false;
        engine::FileUtils::getInstance()->setWriteFaultInjector([&](const std::string&, int) {
            if (consulted++ != k) return true;
            fired = true;
            return false;
        });
        saveAndFlush();
        engine::FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        if (fired) {
            EXPECT_NE(settingsKlondike()->lastSaveError(), "");
        }
        // Anything else that flushes the store later (the rate prompt) must not tip the balance.
        engine::Store::getInstance()->setBoolForKey("KEYISUSERRATEDGAME", true);
        engine::Store::getInstance()->flush();

        launch();
        const int wins = settingsKlondike()->totalWinStandard;
        EXPECT_TRUE((wins == 8 && !resumes()) || (wins == 7 && resumes())) << wins << " wins, resumes " << resumes();
        ++outcomes[wins == 8 ? "the win counted" : "the game to win again"];
        if (!fired) break;
    }
    EXPECT_GT(outcomes["the game to win again"], 0);
}

struct Spoil {
    std::string name;
    const char* file;
    std::function<std::string(const std::string&)> change;
};

std::string withValueOf(const std::string& xml, const std::string& key, const std::string& value) {
    const size_t at = xml.find("<key>" + key + "</key>");
    if (at == std::string::npos) return xml;
    const size_t start = xml.find('<', at + key.size() + 11);
    const size_t close = xml.find('>', start);
    size_t end = xml[close - 1] == '/' ? close + 1 : xml.find('>', xml.find("</", close)) + 1;
    return xml.substr(0, start) + value + xml.substr(end);
}

std::vector<Spoil> sweep() {
    std::vector<Spoil> spoils;
    std::mt19937 rng(1601);
    for (const char* file : {UNDO, CURRENT, REPLAY, STORE}) {
        for (int t = 0; t < 12; ++t)
            spoils.push_back({std::string(file) + " cut at " + std::to_string(t) + "/12", file,
                              [t](const std::string& s) { return s.substr(0, s.size() * t / 12); }});
        for (int f = 0; f < 24; ++f) {
            const uint32_t where = rng(), bit = rng() % 8;
            spoils.push_back({std::string(file) + " bit flip " + std::to_string(f), file, [where, bit](std::string s) {
                                  if (!s.empty()) s[where % s.size()] ^= static_cast<char>(1u << bit);
                                  return s;
                              }});
        }
    }
    const std::vector<std::string> keys = {"KEYGAMEMODEKLONDIKE",
                                           "KEYISSOUNDONKLONDIKE",
                                           "KEYISLEFTHANDEDKLONDIKE",
                                           "KEYISSHOWTIMEMOVEKLONDIKE",
                                           "KEYBGCOLORKLONDIKE",
                                           "KEYISGAMERESUMEKLONDIKE",
                                           "KEYISGAMESAVEOKKLONDIKE",
                                           "KEYCURRENTSCORESTANDARDKLONDIKE",
                                           "KEYCURRENTMOVEKLONDIKE",
                                           "KEYCURRENTTIMEKLONDIKE",
                                           "KEY_NUMOFCARDISUPKLONDIKE",
                                           "KEYHIGHTIMEKLONDIKE",
                                           "KEYTOTALSCORESTANDARDKLONDIKE",
                                           "KEYTOTALWINSTANDARDKLONDIKE",
                                           "KEYISUSERRATEDGAME",
                                           "version_1.0.0",
                                           "TOTAL_NUM_START_GAME"};
    for (const std::string& key : keys)
        for (const char* value : {"<string>many</string>", "<data>AAEC</data>", "<array/>", "<real>-1e300</real>"})
            spoils.push_back({"store: " + key + " as " + value, STORE,
                              [key, value](const std::string& s) { return withValueOf(s, key, value); }});
    return spoils;
}

// The face-up flags of the dealing order are never used (a deal sets its own).
bool sameTable(const SavedGame& a, const SavedGame& b) {
    if (a.piles != b.piles || a.replay.size() != b.replay.size()) return false;
    for (size_t i = 0; i < a.replay.size(); ++i)
        if (a.replay[i].cardId != b.replay[i].cardId) return false;
    return true;
}

std::vector<std::string> asideCopies(const std::string& dir, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(name + ".bad-", 0) == 0) out.push_back(entry.path().string());
    return out;
}

// Truncations and bit flips of all four files and a wrong type for every store
// key: no crash, no game but the saved one ever resumed, the statistics whole
// whenever the store itself is sound (and only the spoiled key lost when one
// key has a wrong type), and no file that was not taken as it was written over
// without a copy of it kept aside.
TEST_F(DataSafetyTest, TheHostileFileSweepKeepsTheStatisticsAndEveryRefusedFile) {
    std::map<std::string, int> outcomes;
    for (const Spoil& spoil : sweep()) {
        SCOPED_TRACE(spoil.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        useWritableDirectory(dir);
        settingsKlondike()->totalWinStandard = 7;
        settingsKlondike()->totalScoreStandard = 1234;
        settingsKlondike()->highTime = 321;
        const SavedGame saved = setUpGame(12, 60);
        saveAndFlush();
        const std::string original = readFile(path(spoil.file));
        const std::string spoiled = spoil.change(original);
        writeFile(path(spoil.file), spoiled);
        launch();
        const SettingsKlondike& s = *settingsKlondike();

        const bool storeSpoiled = std::string(spoil.file) == STORE;
        const std::string typedKey =
            spoil.name.rfind("store: ", 0) == 0 ? spoil.name.substr(7, spoil.name.find(' ', 7) - 7) : "";
        const std::map<std::string, int> stats = {{"KEYTOTALWINSTANDARDKLONDIKE", s.totalWinStandard},
                                                  {"KEYTOTALSCORESTANDARDKLONDIKE", s.totalScoreStandard},
                                                  {"KEYHIGHTIMEKLONDIKE", s.highTime}};
        const std::map<std::string, int> kept = {
            {"KEYTOTALWINSTANDARDKLONDIKE", 7}, {"KEYTOTALSCORESTANDARDKLONDIKE", 1234}, {"KEYHIGHTIMEKLONDIKE", 321}};
        if (!storeSpoiled || !typedKey.empty()) {
            for (const auto& [key, value] : stats)
                if (key != typedKey) {
                    EXPECT_EQ(value, kept.at(key)) << key;
                }
        }
        std::string outcome = "dealt afresh";
        if (resumes()) {
            const SavedGame got = resumedGame();
            EXPECT_TRUE(sameTable(got, saved)) << "resumed a game that was never saved";
            outcome = got.history == saved.history ? "resumed" : "resumed without undo";
        }
        ++outcomes[outcome];
        const bool moved = !engine::Store::getInstance()->movedAsidePath().empty();

        // The next game is saved over whatever was there.
        dealOrder(seededOrder(13));
        saveAndFlush();
        if (spoiled == original) continue;
        const bool taken = storeSpoiled
                               ? !moved
                               : outcome == "resumed" || (outcome != "dealt afresh" && spoil.file != std::string(UNDO));
        if (taken) continue;
        const std::vector<std::string> copies = asideCopies(dir, spoil.file);
        ASSERT_EQ(copies.size(), 1u) << "no copy of the refused file was kept";
        EXPECT_EQ(readFile(copies[0]), spoiled);
    }
    for (const auto& [outcome, count] : outcomes) std::printf("%s: %d\n", outcome.c_str(), count);
}

}  // namespace
