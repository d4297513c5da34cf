#include "game/rules/KlondikeManager.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <random>
#include <utility>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"

std::function<bool(CardList&)> KlondikeManager::newDealSource;
KlondikeManager* KlondikeManager::s_instance = nullptr;

namespace {

constexpr int VALUE_ACE = 0;
constexpr int VALUE_KING = 12;
constexpr int DRAW_THREE_COUNT = 3;

const HelperKlondike& cards() {
    static const HelperKlondike* helper = HelperKlondike::getInstance();
    return *helper;
}

int valueOf(int id) {
    return cards().getValueFromCardId(id);
}
int suitOf(int id) {
    return cards().getTypeFromCardId(id);
}
int colorOf(int id) {
    return cards().getColorFromCardId(id);
}

bool isPile(int pile) {
    return pile >= 0 && pile < NUM_PILES;
}

bool fitsOnColumnCard(CardDataKlondike card, CardDataKlondike below) {
    return colorOf(below.cardId) != colorOf(card.cardId) && valueOf(below.cardId) == valueOf(card.cardId) + 1;
}

bool fitsOnFoundationCard(CardDataKlondike card, CardDataKlondike below) {
    return suitOf(below.cardId) == suitOf(card.cardId) && valueOf(below.cardId) == valueOf(card.cardId) - 1;
}

int indexOfCard(const CardList& pile, int cardId) {
    for (std::size_t i = 0; i < pile.size(); ++i) {
        if (pile[i].cardId == cardId) return static_cast<int>(i);
    }
    return -1;
}

// The waste keeps its top card first.
bool wasteHasOnTop(const CardList& waste, int cardId) {
    return !waste.empty() && waste.front().cardId == cardId;
}

// A deal of anything but the 52 distinct ids would break the model for the
// rest of the game, so it is refused before any pile is touched.
bool isFullDeck(const CardList& deck) {
    if (deck.size() != static_cast<std::size_t>(NUM_CARDS)) return false;
    std::bitset<NUM_CARDS> seen;
    for (const CardDataKlondike& card : deck) {
        if (card.cardId < 0 || card.cardId >= NUM_CARDS || seen.test(card.cardId)) return false;
        seen.set(card.cardId);
    }
    return true;
}

// The no-exceptions rule holds for our code; a device that cannot be opened
// must still give a game rather than end the app.
std::uint32_t readSeed() {
    try {
        std::random_device device("/dev/urandom");
        return static_cast<std::uint32_t>(device());
    } catch (...) {
        return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

void shuffleCards(CardList& deck) {
    std::mt19937 generator(readSeed());
    KlondikeManager::shuffleDeck(deck, generator);
}

int moveKindOf(int from, int to) {
    if (isTableauPile(from) && isTableauPile(to)) return MOVE_TABLEAU_TO_TABLEAU;
    if (isTableauPile(from) && isFoundationPile(to)) return MOVE_TABLEAU_TO_FOUNDATION;
    if (isFoundationPile(from) && isTableauPile(to)) return MOVE_FOUNDATION_TO_TABLEAU;
    if (from == PILE_WASTE && isTableauPile(to)) return MOVE_WASTE_TO_TABLEAU;
    if (from == PILE_WASTE && isFoundationPile(to)) return MOVE_WASTE_TO_FOUNDATION;
    if (from == PILE_STOCK && to == PILE_WASTE) return MOVE_STOCK_TO_WASTE;
    if (from == PILE_WASTE && to == PILE_STOCK) return MOVE_TURN_STOCK;
    if (isFoundationPile(from) && isFoundationPile(to)) return MOVE_FOUNDATION_TO_FOUNDATION;
    return MOVE_NONE;
}

bool isDrawMode(int mode) {
    return mode == GAME_MODE_DRAW_ONE || mode == GAME_MODE_DRAW_THREE;
}

bool isKindOf(const MoveKlondike& move, int kind) {
    return moveKindOf(move.fromPile, move.toPile) == kind;
}

bool targetsColumn(int kind) {
    return kind == MOVE_TABLEAU_TO_TABLEAU || kind == MOVE_FOUNDATION_TO_TABLEAU || kind == MOVE_WASTE_TO_TABLEAU;
}

// The moves the piles can make between waste, columns and foundations: one
// card, or a run from one column to another.
bool isPileMove(int kind, int from, int to, int count) {
    if (from == to || count < 1) return false;
    switch (kind) {
        case MOVE_TABLEAU_TO_TABLEAU:
            return true;
        case MOVE_TABLEAU_TO_FOUNDATION:
        case MOVE_FOUNDATION_TO_TABLEAU:
        case MOVE_WASTE_TO_TABLEAU:
        case MOVE_WASTE_TO_FOUNDATION:
        case MOVE_FOUNDATION_TO_FOUNDATION:
            return count == 1;
        default:
            return false;
    }
}

// The order in which a tap tries the piles that may take its card.
constexpr std::array<int, 11> kFoundationsFirst{7, 8, 9, 10, 0, 1, 2, 3, 4, 5, 6};
constexpr std::array<int, 11> kColumnsFirst{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A column move is only worth a hint when it uncovers a face-down card or
// frees a column for a King; a King already heading a column gains nothing.
bool columnMoveHelps(const CardList& column, std::size_t index) {
    if (index == 0) return valueOf(column[0].cardId) != VALUE_KING;
    return !column[index - 1].isUp;
}

}  // namespace

KlondikeManager* KlondikeManager::getInstance() {
    if (!s_instance) s_instance = new KlondikeManager();
    return s_instance;
}

void KlondikeManager::releaseInstance() {
    s_instance = nullptr;
}

KlondikeManager::KlondikeManager() {
    for (int id = 0; id < NUM_CARDS; ++id) listCardDeck.push_back({id, true});
    listPile = {listTableau1,    listTableau2, listTableau3,    listTableau4,    listTableau5,
                listTableau6,    listTableau7, listFoundation1, listFoundation2, listFoundation3,
                listFoundation4, listWaste,    listStock};
}

void KlondikeManager::shuffleDeck(CardList& deck, std::mt19937& generator) {
    const int count = static_cast<int>(deck.size());
    for (int k = 0; k + 1 < count; ++k) {
        const int j = static_cast<int>(drawBelow(generator, static_cast<uint32_t>(count - k)));
        if (j != 0) std::swap(deck[static_cast<size_t>(k)], deck[static_cast<size_t>(k) + static_cast<size_t>(j)]);
    }
}

void KlondikeManager::DoDealNewGame() {
    listMoveUndo.clear();
    listCardReplay.clear();
    numOfCardIsUp = 0;
    listCardShuffle.clear();
    listCardShuffle.insert(listCardShuffle.end(), listCardDeck.begin(), listCardDeck.end());
    shuffleCards(listCardShuffle);
    if (newDealSource) {
        CardList chosen;
        if (newDealSource(chosen) && isFullDeck(chosen)) listCardShuffle = chosen;
    }
    DoDealCard(listCardShuffle);
}

void KlondikeManager::DoDealCard(CardList deck) {
    if (!isFullDeck(deck)) return;
    listCardReplay = deck;
    listPile.resize(NUM_PILES);
    for (CardList& pile : listPile) pile.clear();

    std::size_t next = 0;
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) {
        for (int k = 0; k < column; ++k) listPile[column].push_back({deck[next++].cardId, false});
        listPile[column].push_back({deck[next++].cardId, true});
        ++numOfCardIsUp;
    }
    while (next < deck.size()) listPile[PILE_STOCK].push_back({deck[next++].cardId, false});
    deck.clear();
}

void KlondikeManager::DoReplayGame() {
    // Without a full dealing order there is nothing to replay; keep the table.
    if (!isFullDeck(listCardReplay)) return;
    listMoveUndo.clear();
    listCardShuffle.clear();
    numOfCardIsUp = 0;
    DoDealCard(listCardReplay);
}

void KlondikeManager::DoResumeGame() {}

void KlondikeManager::resetGameForNewDeal() {
    numOfCardIsUp = 0;
}

int KlondikeManager::getInDexCardDataInCollum(int pile, int cardId) const {
    if (!isPile(pile)) return -1;
    return indexOfCard(listPile[pile], cardId);
}

bool KlondikeManager::acceptsOnColumn(int column, CardDataKlondike card) const {
    if (!isTableauPile(column) || !card.isUp) return false;
    const CardList& target = listPile[column];
    // A lone face-down card is not asked: the column rule only looks deeper.
    if (target.size() >= 2 && !target.back().isUp) return false;
    if (target.empty()) return valueOf(card.cardId) == VALUE_KING;
    return fitsOnColumnCard(card, target.back());
}

bool KlondikeManager::acceptsOnFoundation(int foundation, CardDataKlondike card) const {
    if (!isFoundationPile(foundation)) return false;
    const CardList& target = listPile[foundation];
    if (target.empty()) return valueOf(card.cardId) == VALUE_ACE;
    return fitsOnFoundationCard(card, target.back());
}

PileMoveKlondike KlondikeManager::moveOf(int from, int to, CardDataKlondike card) const {
    PileMoveKlondike move{from, to, card, 0};
    if (!isPile(from)) return move;
    const CardList& pile = listPile[from];
    if (from == PILE_WASTE) {
        move.count = wasteHasOnTop(pile, card.cardId) ? 1 : 0;
    } else if (const int index = indexOfCard(pile, card.cardId); index >= 0) {
        move.count = static_cast<int32_t>(pile.size()) - index;
    }
    return move;
}

// What the target accepts, and what may leave the source for a foundation: a
// column's top card alone, the waste's top card, and from one foundation to
// another only an Ace onto an empty one. A column asks nothing of the source
// but that it is another pile, nor where the card lies.
bool KlondikeManager::checkMove(const PileMoveKlondike& move) const {
    if (move.from == move.to) return false;
    if (isTableauPile(move.to)) return acceptsOnColumn(move.to, move.card);
    if (!move.card.isUp || !acceptsOnFoundation(move.to, move.card)) return false;
    if (isTableauPile(move.from)) return move.count == 1;
    if (isFoundationPile(move.from)) return listPile[move.to].empty();
    return move.from == PILE_WASTE;
}

// Moves the cards and records the move, without asking the rules. No undo
// replays a waste move forwards, so one asked as an undo changes nothing
// rather than counting a card face up that no record will take back.
bool KlondikeManager::applyMove(const PileMoveKlondike& move, bool isUndo) {
    if (!isPileMove(moveKindOf(move.from, move.to), move.from, move.to, move.count)) return false;
    if (isUndo && move.from == PILE_WASTE) return false;
    carry(move.from, move.to, move.count);
    // A card leaving the waste is counted face up wherever it goes.
    if (move.from == PILE_WASTE) ++numOfCardIsUp;
    if (!isUndo) saveMoveForUndo(move.from, move.to, {move.card.cardId, true});
    return true;
}

// The recorded card and every card above it go back on top of the source.
// A card the move turned up is turned down first, so that they rest on it as
// before.
bool KlondikeManager::undoMove(const MoveKlondike& record) {
    const int kind = moveKindOf(record.fromPile, record.toPile);
    const int count = moveOf(record.toPile, record.fromPile, record.card).count;
    if (!isPileMove(kind, record.fromPile, record.toPile, count)) return false;
    if (isTableauPile(record.fromPile) && !record.isUpLast) turnDownTopCard(record.fromPile);
    carry(record.toPile, record.fromPile, count);
    if (record.fromPile == PILE_WASTE) --numOfCardIsUp;
    return true;
}

// The top `count` cards of `from`, in their order, onto the top of `to`; the
// waste, which keeps its top first, only ever gives or takes one.
void KlondikeManager::carry(int from, int to, int count) {
    CardList& source = listPile[from];
    CardList& target = listPile[to];
    if (from == PILE_WASTE) {
        target.push_back(source.front());
        source.erase(source.begin());
    } else if (to == PILE_WASTE) {
        target.insert(target.begin(), source.back());
        source.pop_back();
    } else {
        target.insert(target.end(), source.end() - count, source.end());
        source.erase(source.end() - count, source.end());
    }
}

// A column's rule does not look at the source, so a named check for a
// column target holds only the target to its name.
bool KlondikeManager::checkMoveOfKind(int kind, int from, int to, CardDataKlondike card) const {
    const bool named = isTableauPile(to) ? targetsColumn(kind) : moveKindOf(from, to) == kind;
    return named && checkMove(moveOf(from, to, card));
}

bool KlondikeManager::checkMoveCardFromTableauToTableau(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_TABLEAU_TO_TABLEAU, from, to, card);
}

bool KlondikeManager::checkMoveCardFromFoundationToTable(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_FOUNDATION_TO_TABLEAU, from, to, card);
}

bool KlondikeManager::checkMoveCardFromWasteToTable(int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_WASTE_TO_TABLEAU, PILE_WASTE, to, card);
}

bool KlondikeManager::checkMoveCardFromTableToFoundation(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_TABLEAU_TO_FOUNDATION, from, to, card);
}

bool KlondikeManager::checkMoveCardFromWasteToFoundation(int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_WASTE_TO_FOUNDATION, PILE_WASTE, to, card);
}

bool KlondikeManager::checkMoveCardFromFoundationToFoundation(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_FOUNDATION_TO_FOUNDATION, from, to, card);
}

bool KlondikeManager::checkMoveCardFromStockToWaste(CardDataKlondike card) const {
    return true;
}

bool KlondikeManager::checkListDragingCardInTableIsValidMove(int column, CardDataKlondike card) const {
    if (!isPile(column)) return true;
    const CardList& pile = listPile[column];
    // Unsigned on purpose: an absent card (-1) and an empty column both count
    // as lying at or past the top, where any pick-up is allowed.
    const std::size_t start = static_cast<std::size_t>(indexOfCard(pile, card.cardId));
    if (start >= pile.size() - 1) return true;
    for (std::size_t i = start; i + 1 < pile.size(); ++i) {
        if (!fitsOnColumnCard(pile[i + 1], pile[i])) return false;
    }
    return true;
}

void KlondikeManager::applyMoveOfKind(int kind, int from, int to, int cardId, bool isUndo) {
    if (moveKindOf(from, to) == kind) applyMove(moveOf(from, to, {cardId, true}), isUndo);
}

void KlondikeManager::doMoveCardFromTableToTable(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_TABLEAU_TO_TABLEAU, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromTableToFoundation(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_TABLEAU_TO_FOUNDATION, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromFoundationToTable(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_FOUNDATION_TO_TABLEAU, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromFoundationToFoundation(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_FOUNDATION_TO_FOUNDATION, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromWasteToTable(int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_WASTE_TO_TABLEAU, PILE_WASTE, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromWasteToFoundation(int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_WASTE_TO_FOUNDATION, PILE_WASTE, to, cardId, isUndo);
}

void KlondikeManager::drawTopOfStock() {
    CardList& stock = listPile[PILE_STOCK];
    CardDataKlondike card = stock.back();
    stock.pop_back();
    card.isUp = true;
    CardList& waste = listPile[PILE_WASTE];
    waste.insert(waste.begin(), card);
}

void KlondikeManager::doMoveCardFromStockToWaste(CardDataKlondike card, bool isUndo) {
    const CardList& stock = listPile[PILE_STOCK];
    if (isUndo || stock.empty()) return;
    switch (settingsKlondike()->gameMode) {
        case GAME_MODE_DRAW_ONE:
            // The record names the argument; a card other than the top would
            // leave a record that its undo could not find at the waste's top.
            if (stock.back().cardId != card.cardId) return;
            drawTopOfStock();
            saveMoveForUndo(PILE_STOCK, PILE_WASTE, card);
            break;
        case GAME_MODE_DRAW_THREE: {
            // The record names the first card taken, which ends up deepest in
            // the waste; undoing returns every card down to it.
            saveMoveForUndo(PILE_STOCK, PILE_WASTE, stock.back());
            const std::size_t count = std::min<std::size_t>(DRAW_THREE_COUNT, stock.size());
            for (std::size_t i = 0; i < count; ++i) drawTopOfStock();
            break;
        }
        default:
            break;
    }
}

void KlondikeManager::DoTurnStock() {
    CardList& waste = listPile[PILE_WASTE];
    CardList& stock = listPile[PILE_STOCK];
    // Turning onto a stock that still holds cards could not be undone exactly.
    if (waste.empty() || !stock.empty()) return;
    for (CardDataKlondike card : waste) {
        card.isUp = false;
        stock.push_back(card);
    }
    saveMoveForUndo(PILE_WASTE, PILE_STOCK, waste.front());
    waste.clear();
}

void KlondikeManager::doUpCardLeftFromPile(int pile, int ignored) {
    if (!isTableauPile(pile)) return;
    CardList& column = listPile[pile];
    if (column.empty() || column.back().isUp) return;
    column.back().isUp = true;
    ++numOfCardIsUp;
}

void KlondikeManager::saveMoveForUndo(int fromPile, int toPile, CardDataKlondike card) {
    bool isUpLast = false;
    if (isTableauPile(fromPile)) {
        const CardList& column = listPile[fromPile];
        isUpLast = column.empty() || column.back().isUp;
    }
    listMoveUndo.push_back({fromPile, toPile, card, isUpLast});
}

// A record the rules refuse stays in the history, as it stands, and nothing
// changes: the caller decides what a history that will not unwind means.
UndoneMoveKlondike KlondikeManager::undoLastMove() {
    if (listMoveUndo.empty()) return {};
    UndoneMoveKlondike undone{doUndo(), listMoveUndo.back()};
    if (undone.kind == MOVE_NONE) return {};
    if (undone.kind == MOVE_STOCK_TO_WASTE) {
        const std::size_t before = listPile[PILE_STOCK].size();
        doUndoForMoveFromStockToWaste(undone.move);
        undone.cardsBackOnStock = static_cast<int32_t>(listPile[PILE_STOCK].size() - before);
    }
    listMoveUndo.pop_back();
    return undone;
}

int KlondikeManager::doUndo() {
    if (listMoveUndo.empty()) return MOVE_NONE;
    const MoveKlondike move = listMoveUndo.back();
    const int kind = moveKindOf(move.fromPile, move.toPile);
    return reverseMove(kind, move) ? kind : MOVE_NONE;
}

bool KlondikeManager::reverseMove(int kind, const MoveKlondike& move) {
    switch (kind) {
        // The caller flies the drawn cards back from the waste first and then
        // reverses the draw itself, in a draw mode that reversal knows. A draw
        // whose card has left the waste is still reported, so that the caller
        // drops its record instead of leaving it to refuse every later undo.
        case MOVE_STOCK_TO_WASTE:
            return isDrawMode(settingsKlondike()->gameMode);
        case MOVE_TURN_STOCK:
            return !listPile[PILE_STOCK].empty() && listPile[PILE_STOCK].front().cardId == move.card.cardId &&
                   doUndoTurnStock();
        default:
            return undoMove(move);
    }
}

// Only a card the move really turned up is turned down, so that the count of
// face-up cards stays true even for a move whose turn-up never happened.
void KlondikeManager::turnDownTopCard(int column) {
    CardList& pile = listPile[column];
    if (pile.empty() || !pile.back().isUp) return;
    pile.back().isUp = false;
    --numOfCardIsUp;
}

bool KlondikeManager::undoMoveOfKind(int kind, const MoveKlondike& record) {
    return isKindOf(record, kind) && undoMove(record);
}

bool KlondikeManager::doUndoForMoveFromTableauToTableau(MoveKlondike move) {
    return undoMoveOfKind(MOVE_TABLEAU_TO_TABLEAU, move);
}

bool KlondikeManager::doUndoForMoveFromTableauToFoundation(MoveKlondike move) {
    return undoMoveOfKind(MOVE_TABLEAU_TO_FOUNDATION, move);
}

bool KlondikeManager::doUndoForMoveFromFoundationToTableau(MoveKlondike move) {
    return undoMoveOfKind(MOVE_FOUNDATION_TO_TABLEAU, move);
}

bool KlondikeManager::doUndoForMoveFromWasteToTableau(MoveKlondike move) {
    return undoMoveOfKind(MOVE_WASTE_TO_TABLEAU, move);
}

bool KlondikeManager::doUndoForMoveFromWasteToFoundation(MoveKlondike move) {
    return undoMoveOfKind(MOVE_WASTE_TO_FOUNDATION, move);
}

bool KlondikeManager::doUndoMoveFromFoundationToFoundation(MoveKlondike move) {
    return undoMoveOfKind(MOVE_FOUNDATION_TO_FOUNDATION, move);
}

bool KlondikeManager::doUndoForMoveFromStockToWaste(MoveKlondike move) {
    CardList& waste = listPile[PILE_WASTE];
    if (waste.empty() || !isDrawMode(settingsKlondike()->gameMode)) return true;
    const int deepest = indexOfCard(waste, move.card.cardId);
    if (deepest < 0) return true;
    // The waste's top goes back first, so the stock regains its old order.
    CardList& stock = listPile[PILE_STOCK];
    for (int i = 0; i <= deepest; ++i) stock.push_back({waste[i].cardId, false});
    waste.erase(waste.begin(), waste.begin() + deepest + 1);
    return true;
}

bool KlondikeManager::doUndoTurnStock() {
    CardList& waste = listPile[PILE_WASTE];
    CardList& stock = listPile[PILE_STOCK];
    // A turn always left the waste empty; anything else is not a turn to undo.
    if (stock.empty() || !waste.empty()) return false;
    for (const CardDataKlondike& card : stock) waste.push_back({card.cardId, true});
    stock.clear();
    return true;
}

// The first pile that takes the card: a foundation before a column, except
// for a foundation's card, which goes down to a column before it may change
// foundations.
int KlondikeManager::checkIsCanAutoMoveKlondike(int pile, CardDataKlondike card) const {
    if (!isTableauPile(pile) && !isFoundationPile(pile) && pile != PILE_WASTE) return -1;
    for (int target : isFoundationPile(pile) ? kColumnsFirst : kFoundationsFirst) {
        if (checkMove(moveOf(pile, target, card))) return target;
    }
    return -1;
}

std::vector<MoveKlondike> KlondikeManager::getAllMoveForHint() const {
    std::vector<MoveKlondike> hints;
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) addColumnHints(column, hints);
    addWasteHints(hints);
    return hints;
}

void KlondikeManager::addColumnHints(int column, std::vector<MoveKlondike>& hints) const {
    const CardList& pile = listPile[column];
    for (std::size_t i = 0; i < pile.size(); ++i) {
        const int target = checkIsCanAutoMoveKlondike(column, pile[i]);
        if (target < 0) continue;
        if (isTableauPile(target) && !columnMoveHelps(pile, i)) continue;
        hints.push_back({column, target, pile[i], false});
    }
}

void KlondikeManager::addWasteHints(std::vector<MoveKlondike>& hints) const {
    const CardList& waste = listPile[PILE_WASTE];
    if (waste.empty()) return;
    const CardDataKlondike top = waste.front();
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        if (checkMoveCardFromWasteToFoundation(f, top)) {
            hints.push_back({PILE_WASTE, f, top, false});
            break;
        }
    }
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        if (checkMoveCardFromWasteToTable(c, top)) hints.push_back({PILE_WASTE, c, top, false});
    }
}

bool KlondikeManager::checkGameComplete() const {
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        if (listPile[f].size() < 13) return false;
    }
    return true;
}

bool KlondikeManager::checkGameCanAutoComplete() const {
    return numOfCardIsUp > NUM_CARDS - 1;
}

void KlondikeManager::setGameWin() {
    listMoveUndo.clear();
    settingsKlondike()->isGameResume = false;
    numOfCardIsUp = 0;
}
