/*
 * Feeds raw bytes to the property list reader, the saved-game loader and the sprite sheet loader,
 * and checks what must hold whether or not the input is accepted. Each check returns an Outcome
 * with a problem text, empty when nothing is wrong, and a flag that says whether the input was
 * taken. The property list check uses only local objects. The other two work on singletons and on
 * static helpers that live from call to call, so they clear what the previous input left before
 * loading the next, and they must not run at the same time as themselves.
 */
#include "tests/fuzz/FuzzEntries.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Ref.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Store.h"
#include "engine/core/Texture.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "tests/persistence/SavedGameSupport.h"
#include "tests/soak/Deck.h"

namespace qdfuzz {
namespace {

namespace fs = std::filesystem;

// Goes by the length, so zero bytes inside the input are kept.
std::string bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// What Dictionary::toXml cannot write in any form.
std::string writable(const std::string& text) {
    // Drops control characters other than tab, line feed and carriage return. Without the cast,
    // bytes from 0x80 up would be negative where char is signed and would be dropped as well.
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    return out;
}

// Keeps problem texts short, as the quoted input can be very long.
std::string excerpt(const std::string& text) {
    return text.size() <= 160 ? text : text.substr(0, 160) + "...";
}

// Undoes every record as the board's undo does, asking at each one for the
// cards the board will look up, and ends at the deal of the replay order.
// A game resumed without history (its undo file unreadable) has nothing to
// unwind, but its deal must still lead to it: face-down cards never move, and
// drawing and turning keep the stock's cards in the order they were dealt.
std::string unreachableProblem(const KlondikeManager& model, const KlondikeManager& dealt) {
    // Face-down cards form the start of a column, so the scan stops at the first face-up one. Each
    // must lie at the same index as in the deal.
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        const CardList& column = model.listPile[static_cast<size_t>(c)];
        for (size_t k = 0; k < column.size() && !column[k].isUp; ++k)
            if (k >= dealt.listPile[static_cast<size_t>(c)].size() ||
                dealt.listPile[static_cast<size_t>(c)][k].cardId != column[k].cardId)
                return "a face-down card of column " + std::to_string(c) + " was not dealt there";
    }
    // Stock followed by waste must be a subsequence of the dealt stock, since cards may have left
    // it but not changed places.
    CardList rest = model.listPile[PILE_STOCK];
    rest.insert(rest.end(), model.listPile[PILE_WASTE].begin(), model.listPile[PILE_WASTE].end());
    size_t at = 0;
    const CardList& stock = dealt.listPile[PILE_STOCK];
    for (const CardDataKlondike& card : rest) {
        while (at < stock.size() && stock[at].cardId != card.cardId) ++at;
        // The position only moves forward and steps past each match. With a dealt stock of A B C
        // D, the rest A C passes. C A fails: C is found at index 2, and the search for A from 3
        // runs off the end.
        if (at++ >= stock.size()) return "stock and waste are out of the dealt order";
    }
    return "";
}

std::string unwindProblem(KlondikeManager& model) {
    // Noted before the loop, because undoing uses up the records.
    const bool hadHistory = !model.listMoveUndo.empty();
    // Counts down from the starting number instead of asking the list again, so an undo that
    // failed to remove its record could not loop forever.
    for (size_t left = model.listMoveUndo.size(); left > 0; --left) {
        const std::string at = "undoing record " + std::to_string(left - 1) + ": ";
        const UndoneMoveKlondike undone = model.undoLastMove();
        if (undone.kind == MOVE_NONE) return at + "the rules refused it";
        const MoveKlondike& m = undone.move;
        const int from = m.fromPile;
        switch (undone.kind) {
            case MOVE_TABLEAU_TO_TABLEAU:
            case MOVE_TABLEAU_TO_FOUNDATION: {
                // The index is negative when the card is not in that column.
                const int i = model.getInDexCardDataInCollum(from, m.card.cardId);
                if (i < 0) return at + "the card is not back in its column";
                // When isUpLast is false the move had turned up the card beneath. After the undo
                // there must be such a card, directly before this one and face down again.
                if (!m.isUpLast && (i < 1 || model.listPile[from][static_cast<size_t>(i) - 1].isUp))
                    return at + "no card to turn down under it";
                break;
            }
            case MOVE_FOUNDATION_TO_TABLEAU:
            case MOVE_FOUNDATION_TO_FOUNDATION:
                if (model.getInDexCardDataInCollum(from, m.card.cardId) < 0) return at + "the card is not back";
                break;
            case MOVE_WASTE_TO_TABLEAU:
            case MOVE_WASTE_TO_FOUNDATION:
                // Index 0 is the top of the waste.
                if (model.getInDexCardDataInCollum(PILE_WASTE, m.card.cardId) != 0)
                    return at + "the card is not back on top of the waste";
                break;
            case MOVE_STOCK_TO_WASTE:
                if (undone.cardsBackOnStock == 0) return at + "the draw is not there";
                break;
            default:
                break;
        }
        // The whole deck is checked after every record, so a problem names the step that caused it
        // rather than only the end result.
        if (std::string p = soak::deckProblem(model); !p.empty()) return at + p;
    }
    KlondikeManager dealt;
    // A separate model is dealt from the same replay order to compare with. With history all piles
    // must match it; without, only the weaker check above applies.
    dealt.DoDealCard(model.listCardReplay);
    if (!hadHistory) return unreachableProblem(model, dealt);
    if (model.listPile != dealt.listPile) return "the history does not lead back to the deal of the replay order";
    return "";
}

// Owns one temporary directory and removes it when destroyed. An empty path means that it could
// not be made.
class SavedGameDirectory {
public:
    SavedGameDirectory() : m_path(qdtest::makeTempDir()) {}
    ~SavedGameDirectory() {
        // The error_code form does not report failures by exception, which a destructor must not
        // let out.
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

    // Nothing of the previous input stays behind.
    void empty() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_path, ec)) fs::remove_all(entry.path(), ec);
    }

private:
    std::string m_path;
};

// Cuts the input into at most as many parts as there are file names, so a part's index is also
// valid for the names. Writing the separator as |, the input a|b gives two parts and the remaining
// files stay absent, while a| gives a second file that exists but is empty. Empty input gives no
// files at all.
std::vector<std::string> splitParts(const std::string& input) {
    std::vector<std::string> parts;
    size_t start = 0;
    const size_t count = savedGameFileNames().size();
    while (parts.size() + 1 < count) {
        const size_t end = input.find(kSavedGamePartSeparator, start);
        if (end == std::string::npos) break;
        parts.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    // The last part present takes the rest, separators and all.
    if (!input.empty()) parts.push_back(input.substr(start));
    return parts;
}

}  // namespace

// The order decides which part of an input becomes which file, so changing it changes what
// existing inputs mean.
const std::vector<std::string>& savedGameFileNames() {
    static const std::vector<std::string> names = {engine::Store::kFileName, "undo_klondike.plist",
                                                   "current_klondike.plist", "replay_klondike.plist"};
    return names;
}

Outcome checkPropertyList(const uint8_t* data, size_t size) {
    engine::Dictionary dict;
    // A refused document has to leave the dictionary empty, not half filled.
    if (!dict.loadFromData(bytes(data, size))) return {dict.empty() ? "" : "a refused document left entries behind"};
    for (const auto& [key, value] : dict.entries()) {
        if (dict.get(key) != value) return {"the value of \"" + excerpt(key) + "\" reads back otherwise", true};
        (void)dict.intValue(key);
        (void)dict.boolValue(key);
    }
    const std::string xml = dict.toXml();
    // A document near the cap may grow past it once escaped; that is no file of ours.
    if (xml.size() > engine::Dictionary::kMaxFileBytes) return {"", true};
    engine::Dictionary back;
    if (!back.loadFromData(xml)) return {"its own output was refused: " + excerpt(xml), true};
    // What toXml leaves out cannot come back, so the comparison is made against entries with those
    // characters already removed.
    engine::Dictionary expected;
    for (const auto& [key, value] : dict.entries()) expected.setString(writable(key), writable(value));
    if (back.entries() != expected.entries()) return {"written and read back, it changed: " + excerpt(xml), true};
    return {"", true};
}

Outcome checkSavedGames(const uint8_t* data, size_t size) {
    // Made once and reused, with its contents cleared for each input.
    static SavedGameDirectory dir;
    if (dir.path().empty()) return {"no temporary directory"};
    dir.empty();
    const std::vector<std::string> parts = splitParts(bytes(data, size));
    for (size_t i = 0; i < parts.size(); ++i) {
        // Path and name are simply joined, so the path has to end with a slash. The stream closes
        // at the end of each round, before anything is loaded.
        std::ofstream out(dir.path() + savedGameFileNames()[i], std::ios::binary | std::ios::trunc);
        out << parts[i];
    }
    // Must come before loadData, which otherwise would not read the files just written.
    qdtest::useWritableDirectory(dir.path());
    SettingsKlondike* settings = settingsKlondike();
    settings->loadData();
    KlondikeManager& model = *KlondikeManager::getInstance();
    // Without a game to resume, no cards of a rejected or earlier one may remain in the model.
    if (!settings->isGameResume) return {qdtest::modelIsClean() ? "" : "no resume, but the model kept cards"};
    // The deck is checked before the steps below use its cards.
    if (std::string p = soak::deckProblem(model); !p.empty()) return {"a resumed game with " + p};
    // The board resumes only after a complete save; then the player can undo it all.
    if (!settings->isGameSaveOk) return {};
    settings->resetSettingForResumeGame();
    // Hints are used as pile and card indexes, so each must lie from 0 up to but not including the
    // respective count.
    for (const MoveKlondike& hint : model.getAllMoveForHint()) {
        if (hint.fromPile < 0 || hint.fromPile >= NUM_PILES || hint.toPile < 0 || hint.toPile >= NUM_PILES ||
            hint.card.cardId < 0 || hint.card.cardId >= NUM_CARDS)
            return {"a hint out of range", true};
    }
    (void)model.checkGameCanAutoComplete();
    (void)model.checkGameComplete();
    // Comes last, because unwinding takes the model apart.
    return {unwindProblem(model), true};
}

Outcome checkSpriteSheet(const uint8_t* data, size_t size) {
    // Built on the first call only and kept for later ones.
    static std::unique_ptr<engine::headless::Harness> harness = [] {
        engine::headless::Harness::Options options;
        options.resourceRoot = QD_RESOURCE_ROOT;
        auto made = std::make_unique<engine::headless::Harness>(options);
        // A fuzzer may end without running destructors; the sheets need no writable directory.
        std::error_code ec;
        fs::remove_all(made->writableDir(), ec);
        return made;
    }();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->removeAll();
    Outcome outcome;
    outcome.accepted = cache->addSpriteFramesWithData(bytes(data, size), std::string(QD_FILES_DIR) + "/");
    // A sheet is taken whole or not at all.
    if (!outcome.accepted && cache->count() != 0) outcome.problem = "a refused sheet added frames";
    for (const std::string& name : cache->frameNames()) {
        if (!outcome.problem.empty()) break;
        const engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame || !frame->getTexture()) {
            outcome.problem = "frame \"" + excerpt(name) + "\" without a texture";
            break;
        }
        const engine::Rect& r = frame->getRect();
        // The rectangle keeps the unrotated size, so a rotated frame swaps the sides it covers in
        // the texture: 30 by 10 takes up 10 across and 30 down.
        const float w = frame->isRotated() ? r.size.height : r.size.width;
        const float h = frame->isRotated() ? r.size.width : r.size.height;
        const engine::Size t = frame->getTexture()->getContentSize();
        // Stated as the good case and then negated, so that a NaN, which fails every one of these
        // comparisons, is reported too.
        if (!(r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
              r.origin.x + w <= t.width && r.origin.y + h <= t.height))
            outcome.problem = "frame \"" + excerpt(name) + "\" outside its texture";
    }
    // The outcome holds its own text, so the frames can go. Clearing and draining for each input
    // keeps objects from piling up over a long run.
    cache->removeAll();
    engine::AutoreleasePool::drain();
    return outcome;
}

}  // namespace qdfuzz
