// The settings record against the persistent store and the three saved-game
// files. How a save survives a kill or a failed write is SaveCycle's part; what
// a saved game must be to be resumed is SavedGameCheck's. A save whose store
// flag is found false at launch was cut short: the launch then resumes the
// save before it, from the ".prev" files SaveCycle kept.

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Dictionary.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/persistence/SaveCycle.h"
#include "game/persistence/SavedGameCheck.h"
#include "game/persistence/SavedKeys.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace {

namespace keys = saved_keys;

constexpr const char* FILE_UNDO = "undo_klondike.plist";
constexpr const char* FILE_CURRENT = "current_klondike.plist";
constexpr const char* FILE_REPLAY = "replay_klondike.plist";

// Everything a save writes to the store but the flag, in the order of the save.
const std::vector<std::string>& savedKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const keys::Key& k : keys::all()) v.emplace_back(k.name);
        return v;
    }();
    return names;
}

// Reads the keys read at `when` from the store into the record, each brought into range.
void readKeys(SettingsKlondike& record, keys::Key::Read when) {
    engine::Store* s = engine::Store::getInstance();
    for (const keys::Key& k : keys::all()) {
        if (k.read != when) continue;
        if (k.kind == keys::Key::Kind::Boolean)
            *k.boolean(record) = s->getBoolForKey(k.name, k.defaultValue != 0);
        else
            *k.integer(record) = k.kept(s->getIntegerForKey(k.name, k.defaultValue));
    }
}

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

// The three files' dictionaries; a record with no game in progress writes them without keys.
engine::Dictionary undoDictionary(const KlondikeManager& model, bool gameInProgress) {
    engine::Dictionary dict;
    if (!gameInProgress) return dict;
    // Past what the reader takes, the game is saved without undo rather than not at all.
    static const std::vector<MoveKlondike> none;
    const bool fits = model.listMoveUndo.size() <= static_cast<size_t>(saved_game_check::kMaxSavedMoves);
    const std::vector<MoveKlondike>& history = fits ? model.listMoveUndo : none;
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

void clearSavedGame(KlondikeManager& model) {
    model.listPile.assign(NUM_PILES, CardList());
    model.listMoveUndo.clear();
    model.listCardReplay.clear();
}

// A copy beside a saved-game file that was there but is not resumed as it is,
// before the next save writes over it.
void keepAside(const std::string& path) {
    if (files()->probe(path) == engine::FileUtils::Presence::Readable)
        files()->linkFile(path, files()->asideName(path));
}

}  // namespace

void SettingsKlondike::loadData() {
    engine::Store* s = store();
    readKeys(*this, keys::Key::Read::AtLaunch);
    // No build writes a current streak longer than the longest.
    longestWinStreak = std::max(currentWinStreak, longestWinStreak);
    isGameSaveOk = s->getBoolForKey(keys::kIsGameSaveOk, false);

    // Temporaries a killed process left are removed by the platform once it holds
    // the directory alone: here another instance may still be writing its own.
    const std::string dir = files()->getWritablePath();
    // A store moved aside takes the game's flags and counters with it: its files
    // are kept beside it before the next save deals over them.
    if (!s->movedAsidePath().empty())
        for (const char* name : {FILE_UNDO, FILE_CURRENT, FILE_REPLAY}) keepAside(savedGamePath(name));
    const bool flagOnDisk = isGameSaveOk;
    // A flag of a type no build writes vouches for neither set of files.
    const bool flagUnknown = s->hasKey(keys::kIsGameSaveOk) && !s->value(keys::kIsGameSaveOk);
    filesRead = {};
    resumeNotice.clear();
    if (!isGameResume || dir.empty()) {
        SaveCycle::instance().loaded(dir, filesRead);
        return;
    }
    const std::string prev = SaveCycle::kPreviousSuffix;
    if (flagUnknown) {
        // Whichever set is resumed, the next save must not write over the other unkept.
        for (const char* name : {FILE_UNDO, FILE_CURRENT, FILE_REPLAY}) {
            keepAside(savedGamePath(name));
            keepAside(savedGamePath(name) + prev);
        }
    }
    // The sets of files to try, newest first. A save cut short left its flag
    // false: the save before it is in the ".prev" files, with the store's
    // counters of that save. With the flag true the store's counters go with
    // the newest files; the ".prev" set beside them is the save before, whose
    // face-up count is then taken from its own table.
    struct Attempt {
        std::string suffix;
        bool countFromTable;
    };
    std::vector<Attempt> attempts;
    if (flagUnknown)
        attempts = {{"", false}, {prev, false}, {prev, true}};
    else if (flagOnDisk)
        attempts = {{"", false}, {prev, true}};
    else
        attempts = {{prev, false}};
    const int storedCardsUp = s->getIntegerForKey(keys::kNumOfCardIsUp, 0);
    KlondikeManager* model = KlondikeManager::getInstance();
    bool sound = false;
    size_t tried = 0;
    for (; tried < attempts.size() && !sound; ++tried) {
        const Attempt& attempt = attempts[tried];
        // The set is there at all (a first save has no ".prev" files).
        if (tried > 0 &&
            files()->probe(savedGamePath(FILE_CURRENT) + attempt.suffix) == engine::FileUtils::Presence::Missing)
            continue;
        clearSavedGame(*model);
        filesRead = {};
        isGameResume = true;
        savedGameSuffix = attempt.suffix;
        savedGameUnsound = false;
        undoFileMissing = false;
        readDaTaToFileByDictionaryForMoveUndo();
        readDaTaToFileByDictionaryForCurrentCardGame();
        readDataToFileByDictionaryForReplayGame();
        const int cardsUp = attempt.countFromTable ? saved_game_check::faceUpOnTable(*model) : storedCardsUp;
        sound = isGameResume && !savedGameUnsound && saved_game_check::isSound(*model, cardsUp, !undoFileMissing);
        if (sound) {
            // The resume reads its counters from the store.
            if (attempt.countFromTable) s->setIntegerForKey(keys::kNumOfCardIsUp, cardsUp);
            if (undoFileMissing) keepAside(savedGamePath(FILE_UNDO) + savedGameSuffix);
        } else if (!flagUnknown) {
            for (const char* name : {FILE_UNDO, FILE_CURRENT, FILE_REPLAY})
                keepAside(savedGamePath(name) + savedGameSuffix);
        }
    }
    if (sound) {
        isGameSaveOk = true;
        const Attempt& resumed = attempts[tried - 1];
        // Past the newest set: both sets now hold the one resumed, so that a kill
        // before the next save comes back to it again rather than to a damaged file.
        const bool repair = flagUnknown || (flagOnDisk && !resumed.suffix.empty());
        if (repair) {
            for (const char* name : {FILE_UNDO, FILE_CURRENT, FILE_REPLAY}) {
                const std::string from = savedGamePath(name) + resumed.suffix;
                const std::string to = resumed.suffix.empty() ? from + prev : savedGamePath(name);
                if (files()->probe(from) == engine::FileUtils::Presence::Readable) files()->linkFile(from, to);
            }
        }
        if (flagOnDisk && !resumed.suffix.empty())
            resumeNotice =
                "The saved game was damaged, so the one saved just before it was resumed; the damaged files were "
                "kept beside it.";
        // What was read is what the game files hold only where it was read from
        // them, or copied over them just now.
        if (!resumed.suffix.empty() && !repair) filesRead = {};
    } else {
        // Nothing half-read stays behind: the board deals a new game over a clean model.
        clearSavedGame(*model);
        filesRead = {};
        isGameResume = false;
    }
    savedGameSuffix.clear();
    SaveCycle::instance().loaded(dir, filesRead);
}

const std::string& SettingsKlondike::launchNotice() const {
    return resumeNotice;
}

void SettingsKlondike::saveData() {
    saveGame(false);
}

bool SettingsKlondike::saveDataInBackground() {
    return saveGame(true);
}

const std::string& SettingsKlondike::lastSaveError() const {
    return SaveCycle::instance().lastError();
}

bool SettingsKlondike::saveGame(bool inBackground) {
    SaveCycle& cycle = SaveCycle::instance();
    engine::Store* s = store();
    if (!s->canSave()) {
        cycle.refuse(!s->refusal().empty()        ? s->refusal()
                     : files()->hasWritablePath() ? "its statistics file cannot be read"
                                                  : "there is no home directory");
        return false;
    }
    const KlondikeManager& model = *KlondikeManager::getInstance();
    SaveCycle::Request request;
    request.dir = files()->getWritablePath();
    request.names = {FILE_UNDO, FILE_CURRENT, FILE_REPLAY};
    request.contents = {undoDictionary(model, isGameResume).toXml(), currentGameDictionary(model, isGameResume).toXml(),
                        replayDictionary(model, isGameResume).toXml()};
    request.keys = savedKeyNames();
    request.flagKey = keys::kIsGameSaveOk;
    request.setKeys = [this] { putKeysInStore(); };
    if (!inBackground) return cycle.save(request);
    cycle.start(request);
    return true;
}

void SettingsKlondike::putKeysInStore() {
    engine::Store* s = store();
    for (const keys::Key& k : keys::all()) {
        if (k.kind == keys::Key::Kind::Boolean)
            s->setBoolForKey(k.name, *k.boolean(*this));
        else
            s->setIntegerForKey(k.name, *k.integer(*this));
    }
}

void SettingsKlondike::keepPlayedGameForResume() {
    if (!isGameResume) return;
    putKeysInStore();
    isGameSaveOk = true;
}

void SettingsKlondike::resetSettingForResumeGame() {
    readKeys(*this, keys::Key::Read::AtResume);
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

bool SettingsKlondike::readSavedGameFile(int which, const char* name, size_t maxBytes, engine::Dictionary& dict) {
    std::string bytes;
    const std::string path = savedGamePath(name) + savedGameSuffix;
    if (!files()->getDataFromFile(path, bytes, maxBytes) || !dict.loadFromData(bytes, maxBytes)) return false;
    filesRead[static_cast<size_t>(which)] = std::move(bytes);
    return true;
}

void SettingsKlondike::readDaTaToFileByDictionaryForMoveUndo() {
    engine::Dictionary dict;
    // Missing, unreadable or without keys, the undo file reads as no history:
    // the game resumes without undo, its table checked on its own.
    if (!readSavedGameFile(0, FILE_UNDO, saved_game_check::kMaxUndoFileBytes, dict) || dict.empty()) {
        undoFileMissing = true;
        return;
    }
    const int n = dict.intValue("key_sizeoflistmove");
    // A negative count is no history this game wrote: read as none, as an unreadable file.
    if (n < 0) undoFileMissing = true;
    if (n <= 0) return;
    // Each record takes keys of its own, so a count beyond the keys present is not ours.
    if (n > saved_game_check::kMaxSavedMoves || static_cast<size_t>(n) > dict.size()) {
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
    if (!readSavedGameFile(1, FILE_CURRENT, saved_game_check::kMaxCardFileBytes, dict)) savedGameUnsound = true;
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
    const std::string path = savedGamePath(FILE_REPLAY) + savedGameSuffix;
    // A missing replay file reads as no cards, which cancels the resume below.
    if (!readSavedGameFile(2, FILE_REPLAY, saved_game_check::kMaxCardFileBytes, dict) &&
        files()->probe(path) != engine::FileUtils::Presence::Missing)
        savedGameUnsound = true;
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
