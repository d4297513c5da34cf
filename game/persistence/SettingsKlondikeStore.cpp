// The settings record against the persistent store and the three saved-game files.
//
// Crash safety of a save. A saved game is four files: the store (with the
// counters and KEYISGAMESAVEOKKLONDIKE) and the undo, current-game and replay
// files. Each is replaced atomically, but not together, so the store flag is the
// commit mark, and saveData flushes the store itself, twice:
//   1. the flag false, flushed before any game file is touched;
//   2. the three game files, each replaced atomically;
//   3. the flag true, flushed together with the counters of the same save.
// Wherever the process dies, the store on disk either still describes the
// previous complete save (no game file touched yet), or says "not complete" (the
// launch deals a new game), or describes this save with all its files in place.
// The callers' own flush that follows finds nothing left to write. A file whose
// bytes would not change is not written again (the replay file keeps its bytes
// for a whole game); when none changes, the flag is never cleared at all.
//
// When a write fails (full disk, read-only directory), the game files already
// replaced are put back from a copy taken before the save, and the game keys of
// the store are set back in memory, so that the next flush commits the previous
// save again instead of losing it. If the copy cannot be put back, the flag stays
// false in memory as well: a new deal, never a mix.

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Dictionary.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace {

constexpr const char* KEY_GAME_MODE = "KEYGAMEMODEKLONDIKE";
constexpr const char* KEY_IS_SOUND_ON = "KEYISSOUNDONKLONDIKE";
constexpr const char* KEY_IS_LEFT_HANDED = "KEYISLEFTHANDEDKLONDIKE";
constexpr const char* KEY_IS_SHOW_TIME_MOVE = "KEYISSHOWTIMEMOVEKLONDIKE";
constexpr const char* KEY_BG_COLOR = "KEYBGCOLORKLONDIKE";
constexpr const char* KEY_IS_GAME_RESUME = "KEYISGAMERESUMEKLONDIKE";
constexpr const char* KEY_IS_GAME_SAVE_OK = "KEYISGAMESAVEOKKLONDIKE";
constexpr const char* KEY_CURRENT_SCORE = "KEYCURRENTSCORESTANDARDKLONDIKE";
constexpr const char* KEY_CURRENT_MOVE = "KEYCURRENTMOVEKLONDIKE";
constexpr const char* KEY_CURRENT_TIME = "KEYCURRENTTIMEKLONDIKE";
constexpr const char* KEY_NUM_OF_CARD_IS_UP = "KEY_NUMOFCARDISUPKLONDIKE";
constexpr const char* KEY_HIGH_TIME = "KEYHIGHTIMEKLONDIKE";
constexpr const char* KEY_TOTAL_SCORE = "KEYTOTALSCORESTANDARDKLONDIKE";
constexpr const char* KEY_TOTAL_WIN = "KEYTOTALWINSTANDARDKLONDIKE";
constexpr const char* KEY_IS_USER_RATED = "KEYISUSERRATEDGAME";
// Ours, beside the specified keys (none of which they rename).
constexpr const char* KEY_TOTAL_GAME_PLAYED = "KEYTOTALGAMEPLAYEDKLONDIKE";
constexpr const char* KEY_CURRENT_WIN_STREAK = "KEYCURRENTWINSTREAKKLONDIKE";
constexpr const char* KEY_LONGEST_WIN_STREAK = "KEYLONGESTWINSTREAKKLONDIKE";

constexpr const char* FILE_UNDO = "undo_klondike.plist";
constexpr const char* FILE_CURRENT = "current_klondike.plist";
constexpr const char* FILE_REPLAY = "replay_klondike.plist";

constexpr int DEFAULT_BG_COLOR = 3;
constexpr int BG_COLOR_COUNT = 3;

engine::Store* store() {
    return engine::Store::getInstance();
}
engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

std::string savedGamePath(const char* name) {
    return files()->getWritablePath() + name;
}

std::string indexedKey(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

std::string indexedKey(const char* prefix, int p, int j) {
    return prefix + std::to_string(p) + "_" + std::to_string(j);
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

bool validCardId(int id) {
    return id >= 0 && id < NUM_CARDS;
}

// Every one of the 52 ids exactly once.
bool isWholeDeck(const CardList& cards) {
    if (cards.size() != static_cast<size_t>(NUM_CARDS)) return false;
    std::array<bool, NUM_CARDS> seen{};
    for (const CardDataKlondike& card : cards) {
        if (!validCardId(card.cardId) || seen[card.cardId]) return false;
        seen[card.cardId] = true;
    }
    return true;
}

// The pairs of piles a move of the rules can record.
bool isKnownMove(const MoveKlondike& move) {
    const int from = move.fromPile;
    const int to = move.toPile;
    if (from < 0 || from >= NUM_PILES || to < 0 || to >= NUM_PILES || !validCardId(move.card.cardId)) return false;
    if (isTableauPile(from)) return (isTableauPile(to) && to != from) || isFoundationPile(to);
    if (isFoundationPile(from)) return isTableauPile(to) || (isFoundationPile(to) && to != from);
    if (from == PILE_WASTE) return isTableauPile(to) || isFoundationPile(to) || to == PILE_STOCK;
    return from == PILE_STOCK && to == PILE_WASTE;
}

// What play can leave on the table: foundations built up by suit from the Ace,
// the waste face up, the stock face down, and each column a face-down stack
// under a face-up run of alternating colours.
bool pilesHaveLegalShapes(const std::vector<CardList>& piles) {
    const HelperKlondike* helper = HelperKlondike::getInstance();
    for (int p = 0; p < NUM_PILES; ++p) {
        const CardList& pile = piles[p];
        if (isFoundationPile(p)) {
            for (size_t k = 0; k < pile.size(); ++k) {
                if (!pile[k].isUp || helper->getValueFromCardId(pile[k].cardId) != static_cast<int>(k) ||
                    helper->getTypeFromCardId(pile[k].cardId) != helper->getTypeFromCardId(pile[0].cardId))
                    return false;
            }
        } else if (p == PILE_WASTE || p == PILE_STOCK) {
            const bool wantUp = p == PILE_WASTE;
            if (!std::all_of(pile.begin(), pile.end(), [&](const CardDataKlondike& c) { return c.isUp == wantUp; }))
                return false;
        } else {
            size_t k = 0;
            while (k < pile.size() && !pile[k].isUp) ++k;
            for (size_t i = k; i + 1 < pile.size(); ++i) {
                const int lower = pile[i].cardId;
                const int upper = pile[i + 1].cardId;
                if (!pile[i + 1].isUp || helper->getValueFromCardId(lower) != helper->getValueFromCardId(upper) + 1 ||
                    helper->getColorFromCardId(lower) == helper->getColorFromCardId(upper))
                    return false;
            }
        }
    }
    return true;
}

int countFaceUpOnTable(const std::vector<CardList>& piles) {
    int count = 0;
    for (int p = PILE_TABLEAU_FIRST; p <= PILE_FOUNDATION_LAST; ++p)
        count += static_cast<int>(
            std::count_if(piles[p].begin(), piles[p].end(), [](const CardDataKlondike& c) { return c.isUp; }));
    return count;
}

bool topIs(const CardList& pile, int cardId) {
    return !pile.empty() && pile.back().cardId == cardId;
}

bool contains(const CardList& pile, int cardId) {
    return std::any_of(pile.begin(), pile.end(), [&](const CardDataKlondike& c) { return c.cardId == cardId; });
}

// Whether undoing `move` now finds the table as that move left it.
bool canUndo(const KlondikeManager& model, const MoveKlondike& move) {
    const std::vector<CardList>& piles = model.listPile;
    const int id = move.card.cardId;
    const CardList& from = piles[move.fromPile];
    const CardList& to = piles[move.toPile];
    if (move.fromPile == PILE_STOCK) return contains(to, id);
    if (move.toPile == PILE_STOCK) return from.empty() && !to.empty() && to.front().cardId == id;
    if (isTableauPile(move.fromPile) && !move.isUpLast && from.empty()) return false;
    if (isTableauPile(move.fromPile) && isTableauPile(move.toPile)) return contains(to, id);
    return topIs(to, id);
}

// Unwinds the whole history on a scratch model through the rules' own undo and
// asks that it ends exactly at the deal of the replay list: then every record is
// one the game made, in that order, from that deal, and the player's undo works.
bool historyLeadsBackToDeal(const KlondikeManager& saved) {
    KlondikeManager scratch;
    scratch.listPile = saved.listPile;
    scratch.listMoveUndo = saved.listMoveUndo;
    scratch.numOfCardIsUp = saved.numOfCardIsUp;
    while (!scratch.listMoveUndo.empty()) {
        const MoveKlondike move = scratch.listMoveUndo.back();
        if (!canUndo(scratch, move)) return false;
        if (scratch.undoLastMove().kind == MOVE_NONE) return false;
    }
    KlondikeManager dealt;
    dealt.DoDealCard(saved.listCardReplay);
    return scratch.listPile == dealt.listPile;
}

bool savedGameIsSound(const KlondikeManager& model, int numOfCardIsUp, bool haveHistory) {
    if (model.listPile.size() != static_cast<size_t>(NUM_PILES) || !isWholeDeck(model.listCardReplay)) return false;
    CardList table;
    for (const CardList& pile : model.listPile) table.insert(table.end(), pile.begin(), pile.end());
    if (!isWholeDeck(table) || !pilesHaveLegalShapes(model.listPile)) return false;
    if (countFaceUpOnTable(model.listPile) != numOfCardIsUp) return false;
    if (!std::all_of(model.listMoveUndo.begin(), model.listMoveUndo.end(), isKnownMove)) return false;
    // Without its undo file a game resumes without undo: there is nothing to unwind.
    return !haveHistory || historyLeadsBackToDeal(model);
}

void clearSavedGame(KlondikeManager& model) {
    model.listPile.assign(NUM_PILES, CardList());
    model.listMoveUndo.clear();
    model.listCardReplay.clear();
}

// The game keys of the store, as a save found them.
struct GameKeys {
    bool saveOk = false;
    bool resume = false;
    int time = 0;
    int move = 0;
    int score = 0;
    int cardsUp = 0;

    static GameKeys read() {
        engine::Store* s = store();
        return GameKeys{s->getBoolForKey(KEY_IS_GAME_SAVE_OK, false), s->getBoolForKey(KEY_IS_GAME_RESUME, false),
                        s->getIntegerForKey(KEY_CURRENT_TIME, 0),     s->getIntegerForKey(KEY_CURRENT_MOVE, 0),
                        s->getIntegerForKey(KEY_CURRENT_SCORE, 0),    s->getIntegerForKey(KEY_NUM_OF_CARD_IS_UP, 0)};
    }

    void restore() const {
        engine::Store* s = store();
        s->setBoolForKey(KEY_IS_GAME_RESUME, resume);
        s->setIntegerForKey(KEY_CURRENT_TIME, time);
        s->setIntegerForKey(KEY_CURRENT_MOVE, move);
        s->setIntegerForKey(KEY_CURRENT_SCORE, score);
        s->setIntegerForKey(KEY_NUM_OF_CARD_IS_UP, cardsUp);
        s->setBoolForKey(KEY_IS_GAME_SAVE_OK, saveOk);
    }
};

// A saved-game file as it was before a save, to put back if the save fails.
struct FileCopy {
    std::string path;
    bool existed = false;
    bool readable = true;
    std::string bytes;

    static FileCopy take(const char* name) {
        FileCopy copy;
        copy.path = savedGamePath(name);
        copy.existed = files()->isFileExist(copy.path);
        if (copy.existed)
            copy.readable = files()->getDataFromFile(copy.path, copy.bytes, 2 * engine::Dictionary::kMaxFileBytes);
        return copy;
    }

    bool putBack() const {
        if (!readable) return false;
        return existed ? files()->writeFileAtomically(path, bytes) : files()->removeFile(path);
    }

    // A save that would write the very same bytes leaves the file alone.
    bool holds(const std::string& content) const { return existed && readable && bytes == content; }
};

// The three files' dictionaries; a record with no game in progress writes them without keys.
engine::Dictionary undoDictionary(const KlondikeManager& model, bool gameInProgress) {
    engine::Dictionary dict;
    if (!gameInProgress) return dict;
    const std::vector<MoveKlondike>& history = model.listMoveUndo;
    dict.setString("key_sizeoflistmove", std::to_string(history.size()));
    for (size_t n = 0; n < history.size(); ++n) {
        const int i = static_cast<int>(n);
        const MoveKlondike& move = history[n];
        dict.setString(indexedKey("key_move_from", i), std::to_string(move.fromPile));
        dict.setString(indexedKey("key_move_to", i), std::to_string(move.toPile));
        dict.setString(indexedKey("key_move_isuplast", i), flag(move.isUpLast));
        dict.setString(indexedKey("key_move_card_id", i), std::to_string(move.card.cardId));
        dict.setString(indexedKey("key_move_isup", i), flag(move.card.isUp));
    }
    return dict;
}

engine::Dictionary currentGameDictionary(const KlondikeManager& model, bool gameInProgress) {
    engine::Dictionary dict;
    if (!gameInProgress) return dict;
    const CardList none;
    for (int p = 0; p < NUM_PILES; ++p) {
        const CardList& pile = static_cast<size_t>(p) < model.listPile.size() ? model.listPile[p] : none;
        dict.setString(indexedKey("key_sizecardforresume", p), std::to_string(pile.size()));
        for (size_t n = 0; n < pile.size(); ++n) {
            const int j = static_cast<int>(n);
            dict.setString(indexedKey("key_resume_cardid", p, j), std::to_string(pile[n].cardId));
            dict.setString(indexedKey("key_resume_isup", p, j), flag(pile[n].isUp));
        }
    }
    return dict;
}

engine::Dictionary replayDictionary(const KlondikeManager& model, bool gameInProgress) {
    engine::Dictionary dict;
    if (!gameInProgress) return dict;
    const CardList& replay = model.listCardReplay;
    dict.setString("key_sizecardforreplay", std::to_string(replay.size()));
    for (size_t n = 0; n < replay.size(); ++n) {
        const int i = static_cast<int>(n);
        dict.setString(indexedKey("key_card_id", i), std::to_string(replay[n].cardId));
        dict.setString(indexedKey("key_isup", i), flag(replay[n].isUp));
    }
    return dict;
}

}  // namespace

void SettingsKlondike::loadData() {
    engine::Store* s = store();
    totalScoreStandard = s->getIntegerForKey(KEY_TOTAL_SCORE, 0);
    highTime = s->getIntegerForKey(KEY_HIGH_TIME, 99999);
    totalWinStandard = s->getIntegerForKey(KEY_TOTAL_WIN, 0);
    // No build writes a negative count, nor a current streak longer than the longest.
    totalGamePlayed = std::max(0, s->getIntegerForKey(KEY_TOTAL_GAME_PLAYED, 0));
    currentWinStreak = std::max(0, s->getIntegerForKey(KEY_CURRENT_WIN_STREAK, 0));
    longestWinStreak = std::max(currentWinStreak, s->getIntegerForKey(KEY_LONGEST_WIN_STREAK, 0));

    isGameResume = s->getBoolForKey(KEY_IS_GAME_RESUME, false);
    isGameSaveOk = s->getBoolForKey(KEY_IS_GAME_SAVE_OK, false);

    isSoundOn = s->getBoolForKey(KEY_IS_SOUND_ON, true);
    isShowTimeMove = s->getBoolForKey(KEY_IS_SHOW_TIME_MOVE, true);
    isLeftHanded = s->getBoolForKey(KEY_IS_LEFT_HANDED, false);

    // The draw mode picks rules and the background an image; a value no build
    // writes falls back to the default rather than reaching either.
    gameMode = s->getIntegerForKey(KEY_GAME_MODE, GAME_MODE_DRAW_ONE);
    if (gameMode != GAME_MODE_DRAW_ONE && gameMode != GAME_MODE_DRAW_THREE) gameMode = GAME_MODE_DRAW_ONE;
    isUserRatedGame = s->getBoolForKey(KEY_IS_USER_RATED, false);
    bgColor = s->getIntegerForKey(KEY_BG_COLOR, DEFAULT_BG_COLOR);
    if (bgColor < 1 || bgColor > BG_COLOR_COUNT) bgColor = DEFAULT_BG_COLOR;

    if (!isGameResume) return;
    savedGameUnsound = false;
    undoFileMissing = false;
    readDaTaToFileByDictionaryForMoveUndo();
    readDaTaToFileByDictionaryForCurrentCardGame();
    readDataToFileByDictionaryForReplayGame();

    KlondikeManager* model = KlondikeManager::getInstance();
    const bool sound = isGameResume && !savedGameUnsound &&
                       savedGameIsSound(*model, s->getIntegerForKey(KEY_NUM_OF_CARD_IS_UP, 0), !undoFileMissing);
    if (!sound) {
        // Nothing half-read stays behind: the board deals a new game over a clean model.
        clearSavedGame(*model);
        isGameResume = false;
    }
}

void SettingsKlondike::saveData() {
    engine::Store* s = store();
    const KlondikeManager& model = *KlondikeManager::getInstance();
    const GameKeys before = GameKeys::read();

    // Everything is encoded before the first write, so that the time in which
    // a crash leaves no game to resume is only the time of the writes.
    const std::array<FileCopy, 3> copies{FileCopy::take(FILE_UNDO), FileCopy::take(FILE_CURRENT),
                                         FileCopy::take(FILE_REPLAY)};
    const std::array<std::string, 3> contents{undoDictionary(model, isGameResume).toXml(),
                                              currentGameDictionary(model, isGameResume).toXml(),
                                              replayDictionary(model, isGameResume).toXml()};
    bool anyFileChanges = false;
    for (size_t i = 0; i < copies.size(); ++i) anyFileChanges = anyFileChanges || !copies[i].holds(contents[i]);

    // The flag must be false on disk before any game file changes (see the top of this file).
    bool flagClearedOnDisk = true;
    if (anyFileChanges) {
        s->setBoolForKey(KEY_IS_GAME_SAVE_OK, false);
        flagClearedOnDisk = s->flush();
    }

    s->setIntegerForKey(KEY_BG_COLOR, bgColor);
    s->setBoolForKey(KEY_IS_GAME_RESUME, isGameResume);
    s->setBoolForKey(KEY_IS_SOUND_ON, isSoundOn);
    s->setBoolForKey(KEY_IS_SHOW_TIME_MOVE, isShowTimeMove);
    s->setBoolForKey(KEY_IS_LEFT_HANDED, isLeftHanded);
    s->setIntegerForKey(KEY_GAME_MODE, gameMode);
    s->setIntegerForKey(KEY_TOTAL_SCORE, totalScoreStandard);
    s->setIntegerForKey(KEY_HIGH_TIME, highTime);
    s->setIntegerForKey(KEY_TOTAL_WIN, totalWinStandard);
    s->setIntegerForKey(KEY_TOTAL_GAME_PLAYED, totalGamePlayed);
    s->setIntegerForKey(KEY_CURRENT_WIN_STREAK, currentWinStreak);
    s->setIntegerForKey(KEY_LONGEST_WIN_STREAK, longestWinStreak);
    s->setIntegerForKey(KEY_CURRENT_TIME, currentTime);
    s->setIntegerForKey(KEY_CURRENT_MOVE, currentMove);
    s->setIntegerForKey(KEY_CURRENT_SCORE, currentScore);
    s->setIntegerForKey(KEY_NUM_OF_CARD_IS_UP, model.numOfCardIsUp);
    s->setBoolForKey(KEY_IS_USER_RATED, isUserRatedGame);

    if (!flagClearedOnDisk) {
        // No file was touched and the store on disk is as the last flush left it:
        // keep the game keys that belong to the files still there.
        before.restore();
        return;
    }

    // A failed write leaves its own file as it was; the ones replaced before it are put back.
    auto rollBack = [&](size_t filesBefore) {
        bool restored = true;
        for (size_t k = 0; k < filesBefore; ++k)
            if (!copies[k].holds(contents[k])) restored = copies[k].putBack() && restored;
        if (restored) {
            before.restore();
        } else {
            s->setBoolForKey(KEY_IS_GAME_SAVE_OK, false);
        }
    };
    for (size_t i = 0; i < copies.size(); ++i) {
        if (copies[i].holds(contents[i])) continue;
        if (!files()->writeFileAtomically(copies[i].path, contents[i])) return rollBack(i);
    }
    s->setBoolForKey(KEY_IS_GAME_SAVE_OK, true);
    if (!s->flush()) rollBack(copies.size());
}

void SettingsKlondike::resetSettingForResumeGame() {
    engine::Store* s = store();
    currentTime = s->getIntegerForKey(KEY_CURRENT_TIME, 0);
    currentMove = s->getIntegerForKey(KEY_CURRENT_MOVE, 0);
    currentScore = s->getIntegerForKey(KEY_CURRENT_SCORE, 0);
    KlondikeManager::getInstance()->numOfCardIsUp = s->getIntegerForKey(KEY_NUM_OF_CARD_IS_UP, 0);
}

void SettingsKlondike::saveDataToFileByDictionaryForMoveUndo() {
    undoDictionary(*KlondikeManager::getInstance(), isGameResume).writeToFile(savedGamePath(FILE_UNDO));
}

void SettingsKlondike::saveDataToFileByDictionaryForCurrentCardGame() {
    currentGameDictionary(*KlondikeManager::getInstance(), isGameResume).writeToFile(savedGamePath(FILE_CURRENT));
}

void SettingsKlondike::saveDataToFileByDictionaryForReplayGame() {
    replayDictionary(*KlondikeManager::getInstance(), isGameResume).writeToFile(savedGamePath(FILE_REPLAY));
}

void SettingsKlondike::readDaTaToFileByDictionaryForMoveUndo() {
    const std::string path = savedGamePath(FILE_UNDO);
    if (!files()->isFileExist(path)) {
        undoFileMissing = true;
        return;
    }
    engine::Dictionary dict;
    if (!dict.loadFromFile(path)) {
        savedGameUnsound = true;
        return;
    }
    const int n = dict.intValue("key_sizeoflistmove");
    // Each record takes keys of its own, so a count beyond the keys present is not ours.
    if (n < 0 || static_cast<size_t>(n) > dict.size()) {
        savedGameUnsound = true;
        return;
    }
    std::vector<MoveKlondike>& history = KlondikeManager::getInstance()->listMoveUndo;
    history.reserve(history.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        MoveKlondike move;
        move.fromPile = dict.intValue(indexedKey("key_move_from", i));
        move.toPile = dict.intValue(indexedKey("key_move_to", i));
        move.card.cardId = dict.intValue(indexedKey("key_move_card_id", i));
        move.card.isUp = dict.boolValue(indexedKey("key_move_isup", i));
        move.isUpLast = dict.boolValue(indexedKey("key_move_isuplast", i));
        history.push_back(move);
    }
}

void SettingsKlondike::readDaTaToFileByDictionaryForCurrentCardGame() {
    std::vector<CardList>& piles = KlondikeManager::getInstance()->listPile;
    piles.clear();
    engine::Dictionary dict;
    if (!dict.loadFromFile(savedGamePath(FILE_CURRENT))) savedGameUnsound = true;
    for (int p = 0; p < NUM_PILES; ++p) {
        CardList pile;
        const int count = dict.intValue(indexedKey("key_sizecardforresume", p));
        if (count < 0 || count > NUM_CARDS) {
            savedGameUnsound = true;
        } else {
            pile.reserve(static_cast<size_t>(count));
            for (int j = 0; j < count; ++j) {
                CardDataKlondike card;
                card.cardId = dict.intValue(indexedKey("key_resume_cardid", p, j));
                card.isUp = dict.boolValue(indexedKey("key_resume_isup", p, j));
                pile.push_back(card);
            }
        }
        piles.push_back(std::move(pile));
    }
}

void SettingsKlondike::readDataToFileByDictionaryForReplayGame() {
    CardList& replay = KlondikeManager::getInstance()->listCardReplay;
    replay.clear();
    engine::Dictionary dict;
    const std::string path = savedGamePath(FILE_REPLAY);
    // A missing replay file reads as no cards, which cancels the resume below.
    if (!dict.loadFromFile(path) && files()->isFileExist(path)) savedGameUnsound = true;
    const int n = dict.intValue("key_sizecardforreplay");
    if (n == 0) {
        isGameResume = false;
        return;
    }
    if (n < 0 || n > NUM_CARDS) {
        savedGameUnsound = true;
        return;
    }
    replay.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CardDataKlondike card;
        card.cardId = dict.intValue(indexedKey("key_card_id", i));
        card.isUp = dict.boolValue(indexedKey("key_isup", i));
        replay.push_back(card);
    }
}
