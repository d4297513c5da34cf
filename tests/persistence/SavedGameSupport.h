/*
 * Builds reproducible Klondike games and compares them before and after a save, without needing a
 * board. setUpGame deals a seeded order, plays random moves that legalPlays allows, sets the
 * counters and returns a snapshot; resumedGame takes the same kind of snapshot after a launch. The
 * helpers share the KlondikeManager and SettingsKlondike singletons and the Store, and relaunch
 * replaces the first two, so a pointer or reference taken from them earlier must not be used
 * afterwards. useWritableDirectory has to run before anything is saved.
 */
#pragma once

// Shared by the persistence tests and the save/load benchmark: a fresh process
// state in a temporary writable directory, reproducible games played through
// the rules as the board plays them, and a picture of everything a save keeps.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace qdtest {

// mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a mutable
// string. The result is empty when no directory could be made. The closing slash is part of the
// result because callers append bare file names to it.
inline std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qd-persist-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern + "/";
}

inline KlondikeManager* model() {
    return KlondikeManager::getInstance();
}

// What a new launch starts from: new singletons, the store read from disk.
inline void relaunch() {
    delete SettingsKlondike::instance;
    SettingsKlondike::instance = new SettingsKlondike();
    // The old model is kept in a local so that it can still be deleted once the singleton has let
    // go of it.
    KlondikeManager* old = KlondikeManager::getInstance();
    KlondikeManager::releaseInstance();
    delete old;
    engine::Store::getInstance()->reload();
}

// The path is set first because relaunch reloads the store, which would otherwise be read from the
// previous directory.
inline void useWritableDirectory(const std::string& dir) {
    engine::FileUtils::getInstance()->setWritablePath(dir);
    relaunch();
}

// The board's part of a deal: the model deals this order, the record says a game is on.
inline void dealOrder(const CardList& order) {
    // The replay list doubles as the input of the deal: DoReplayGame lays out whatever order it
    // finds there, so the list must be filled before the call.
    model()->listCardReplay = order;
    model()->DoReplayGame();
    settingsKlondike()->isGameResume = true;
    settingsKlondike()->resetSettingForNewDeal();
}

// A Fisher-Yates shuffle of the model's deck: position k swaps with a position from k to the end.
// Writing the bound as k + 1 < size avoids unsigned underflow for an empty deck. The same seed
// repeats the order within one standard library, but uniform_int_distribution may give other picks
// in another.
inline CardList seededOrder(uint32_t seed) {
    CardList order = model()->listCardDeck;
    std::mt19937 rng(seed);
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        std::uniform_int_distribution<size_t> pick(k, order.size() - 1);
        std::swap(order[k], order[pick(rng)]);
    }
    return order;
}

// One candidate move: a MOVE_ kind, the pile indexes and the card that leads it. A default Play
// has kind MOVE_NONE, which perform ignores.
struct Play {
    int kind = MOVE_NONE;
    int from = 0;
    int to = 0;
    CardDataKlondike card;
};

// Every move the board would allow now, through the rules' own checks.
inline std::vector<Play> legalPlays(const KlondikeManager& m) {
    std::vector<Play> plays;
    const auto& piles = m.listPile;
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        for (size_t i = 0; i < piles[c].size(); ++i) {
            const CardDataKlondike card = piles[c][i];
            // A face-up card can start a drag only if the rules accept it together with the cards
            // lying on it, so a column may offer several starting points.
            if (!card.isUp || !m.checkListDragingCardInTableIsValidMove(c, card)) continue;
            // The source column is tried as a target too; turning it down is left to the rule
            // check.
            for (int t = PILE_TABLEAU_FIRST; t <= PILE_TABLEAU_LAST; ++t)
                if (m.checkMoveCardFromTableauToTableau(c, t, card))
                    plays.push_back({MOVE_TABLEAU_TO_TABLEAU, c, t, card});
            // Foundations take single cards, so just the last card of a column is tried.
            if (i + 1 == piles[c].size())
                for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f)
                    if (m.checkMoveCardFromTableToFoundation(c, f, card))
                        plays.push_back({MOVE_TABLEAU_TO_FOUNDATION, c, f, card});
        }
    }
    if (!piles[PILE_WASTE].empty()) {
        // The waste keeps its top card at the front, while foundations and the stock keep theirs
        // at the back. Mixing up the ends would offer a buried card.
        const CardDataKlondike top = piles[PILE_WASTE].front();
        for (int t = PILE_TABLEAU_FIRST; t <= PILE_TABLEAU_LAST; ++t)
            if (m.checkMoveCardFromWasteToTable(t, top)) plays.push_back({MOVE_WASTE_TO_TABLEAU, PILE_WASTE, t, top});
        for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f)
            if (m.checkMoveCardFromWasteToFoundation(f, top))
                plays.push_back({MOVE_WASTE_TO_FOUNDATION, PILE_WASTE, f, top});
    }
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        if (piles[f].empty()) continue;
        const CardDataKlondike top = piles[f].back();
        for (int t = PILE_TABLEAU_FIRST; t <= PILE_TABLEAU_LAST; ++t)
            if (m.checkMoveCardFromFoundationToTable(f, t, top))
                plays.push_back({MOVE_FOUNDATION_TO_TABLEAU, f, t, top});
        for (int g = PILE_FOUNDATION_FIRST; g <= PILE_FOUNDATION_LAST; ++g)
            if (m.checkMoveCardFromFoundationToFoundation(f, g, top))
                plays.push_back({MOVE_FOUNDATION_TO_FOUNDATION, f, g, top});
    }
    // Drawing and turning the stock exclude each other: the waste is turned back only once the
    // stock is empty. With both empty neither is offered, which is how the list can come out
    // empty.
    if (!piles[PILE_STOCK].empty()) {
        plays.push_back({MOVE_STOCK_TO_WASTE, PILE_STOCK, PILE_WASTE, {piles[PILE_STOCK].back().cardId, false}});
    } else if (!piles[PILE_WASTE].empty()) {
        plays.push_back({MOVE_TURN_STOCK, PILE_WASTE, PILE_STOCK, piles[PILE_WASTE].front()});
    }
    return plays;
}

// Expects a play that legalPlays returned for the current position, since nothing is checked again
// here. The two kinds that take cards from a column also call doUpCardLeftFromPile, after the
// move, so that it works on what the move left behind.
inline void perform(KlondikeManager& m, const Play& p) {
    switch (p.kind) {
        case MOVE_TABLEAU_TO_TABLEAU:
            m.doMoveCardFromTableToTable(p.from, p.to, p.card.cardId, false);
            m.doUpCardLeftFromPile(p.from, p.to);
            break;
        case MOVE_TABLEAU_TO_FOUNDATION:
            m.doMoveCardFromTableToFoundation(p.from, p.to, p.card.cardId, false);
            m.doUpCardLeftFromPile(p.from, p.to);
            break;
        case MOVE_FOUNDATION_TO_TABLEAU:
            m.doMoveCardFromFoundationToTable(p.from, p.to, p.card.cardId, false);
            break;
        case MOVE_FOUNDATION_TO_FOUNDATION:
            m.doMoveCardFromFoundationToFoundation(p.from, p.to, p.card.cardId, false);
            break;
        case MOVE_WASTE_TO_TABLEAU:
            m.doMoveCardFromWasteToTable(p.to, p.card.cardId, false);
            break;
        case MOVE_WASTE_TO_FOUNDATION:
            m.doMoveCardFromWasteToFoundation(p.to, p.card.cardId, false);
            break;
        case MOVE_STOCK_TO_WASTE:
            m.doMoveCardFromStockToWaste(p.card, false);
            break;
        case MOVE_TURN_STOCK:
            m.DoTurnStock();
            break;
        default:
            break;
    }
}

// Plays `count` moves picked by `rng` (fewer if the game runs out of moves).
inline int playRandomMoves(std::mt19937& rng, int count) {
    int played = 0;
    for (; played < count; ++played) {
        // The list is rebuilt for each move because the previous one changed the piles. The empty
        // check must come before pick, where size() - 1 would wrap round.
        const std::vector<Play> plays = legalPlays(*model());
        if (plays.empty()) break;
        std::uniform_int_distribution<size_t> pick(0, plays.size() - 1);
        perform(*model(), plays[pick(rng)]);
    }
    return played;
}

// Everything a save keeps of the game in progress.
struct SavedGame {
    std::vector<CardList> piles;
    std::vector<MoveKlondike> history;
    CardList replay;
    int32_t numOfCardIsUp = 0;
    int32_t currentTime = 0;
    int32_t currentMove = 0;
    int32_t currentScore = 0;
    int32_t gameMode = 0;
};

// Copies the lists, so the snapshot stays as it was while the game goes on or the singletons are
// replaced.
inline SavedGame captureGame() {
    SavedGame g;
    g.piles = model()->listPile;
    g.history = model()->listMoveUndo;
    g.replay = model()->listCardReplay;
    g.numOfCardIsUp = model()->numOfCardIsUp;
    g.currentTime = settingsKlondike()->currentTime;
    g.currentMove = settingsKlondike()->currentMove;
    g.currentScore = settingsKlondike()->currentScore;
    g.gameMode = settingsKlondike()->gameMode;
    return g;
}

// Game number `n`: its own deal, mode, length and counters, the same every time.
inline SavedGame setUpGame(uint32_t n, int moves) {
    // Even numbers get mode 0 and odd ones mode 1, set before the deal so that the whole game is
    // played in that mode.
    settingsKlondike()->gameMode = static_cast<int32_t>(n % 2);
    dealOrder(seededOrder(n));
    // Unsigned arithmetic wraps, so any n gives a valid seed, and one that differs from the seed
    // of the deal for most small n.
    std::mt19937 rng(n * 2654435761u + 1);
    const int played = playRandomMoves(rng, moves);
    // The counters are written after the moves, replacing anything play or the deal left in them.
    // Game 1000 would get time 1000 and score 3.
    settingsKlondike()->currentMove = played;
    settingsKlondike()->currentTime = static_cast<int32_t>(n);
    settingsKlondike()->currentScore = static_cast<int32_t>(n % 997);
    return captureGame();
}

// Lengths run from 5 to 94 moves: game 4 asks for 5 + 28 = 33, game 13 for 5 + 91 % 90 = 6.
inline SavedGame setUpGame(uint32_t n) {
    return setUpGame(n, 5 + static_cast<int>((n * 7) % 90));
}

// The model as the board shows a resumed game: the counters come back from the store.
inline SavedGame resumedGame() {
    settingsKlondike()->resetSettingForResumeGame();
    return captureGame();
}

// It lives in the namespace of SavedGame so that EXPECT_EQ finds it through argument-dependent
// lookup. A field added to the struct must be added here and in captureGame, or a lost value goes
// unnoticed.
inline bool operator==(const SavedGame& a, const SavedGame& b) {
    return a.piles == b.piles && a.history == b.history && a.replay == b.replay && a.numOfCardIsUp == b.numOfCardIsUp &&
           a.currentTime == b.currentTime && a.currentMove == b.currentMove && a.currentScore == b.currentScore &&
           a.gameMode == b.gameMode;
}

// A refused saved game leaves nothing behind for the board to trip over.
inline bool modelIsClean() {
    // Clean means NUM_PILES empty piles, not an empty list of piles, because other code indexes
    // listPile by pile number.
    const KlondikeManager* m = model();
    if (m->listPile.size() != static_cast<size_t>(NUM_PILES)) return false;
    for (const CardList& pile : m->listPile)
        if (!pile.empty()) return false;
    return m->listMoveUndo.empty() && m->listCardReplay.empty();
}

}  // namespace qdtest
