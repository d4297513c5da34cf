#include "game/rules/KlondikeManager.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <random>
#include <utility>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/rules/KlondikeManagerDetail.h"

using namespace klondike_model;

std::function<bool(CardList&)> KlondikeManager::newDealSource;
KlondikeManager* KlondikeManager::s_instance = nullptr;

namespace {

constexpr int DRAW_THREE_COUNT = 3;

// A deal of anything but the 52 distinct ids would break the model for the
// rest of the game, so it is refused before any pile is touched.
bool isFullDeck(const CardList& deck) {
    if (deck.size() != static_cast<std::size_t>(NUM_CARDS)) return false;
    std::bitset<NUM_CARDS> seen;
    for (const CardDataKlondike& card : deck) {
        // The range is tested first because bitset::test throws on an index outside the set. With
        // exactly 52 cards, no id out of range and none repeated, every id must be present.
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
        // The clock count is cut to its low 32 bits, the part that changes fastest, so two games
        // started at different moments still tend to get different seeds.
        return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

void shuffleCards(CardList& deck) {
    std::mt19937 generator(readSeed());
    KlondikeManager::shuffleDeck(deck, generator);
}

bool isDrawMode(int mode) {
    return mode == GAME_MODE_DRAW_ONE || mode == GAME_MODE_DRAW_THREE;
}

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
    // The ids stand in ascending order, and the face-up flag set here does not reach the table,
    // since dealing sets its own flag for each card.
    for (int id = 0; id < NUM_CARDS; ++id) listCardDeck.push_back({id, true});
    // The order must match the pile constants, because a pile number is used directly as an index:
    // columns at 0 to 6, foundations at 7 to 10, the waste at 11 and the stock at 12.
    listPile = {listTableau1,    listTableau2, listTableau3,    listTableau4,    listTableau5,
                listTableau6,    listTableau7, listFoundation1, listFoundation2, listFoundation3,
                listFoundation4, listWaste,    listStock};
}

void KlondikeManager::shuffleDeck(CardList& deck, std::mt19937& generator) {
    const int count = static_cast<int>(deck.size());
    for (int k = 0; k + 1 < count; ++k) {
        // The card for position k is picked from those not yet placed, position k included, so j
        // must stay below count - k. For 52 cards the first bound is 52 and the last, at k = 50,
        // is 2. The final card has no partner left and needs no draw.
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
    // The shuffled deck is already in place, so a source that declines or hands over an incomplete
    // deck simply leaves the random deal standing.
    if (newDealSource) {
        CardList chosen;
        if (newDealSource(chosen) && isFullDeck(chosen)) listCardShuffle = chosen;
    }
    DoDealCard(listCardShuffle);
}

// Adds to numOfCardIsUp without clearing it and leaves the undo history alone, so both have to be
// reset before the call. Otherwise the face-up count would start 7 too high or more, and old
// records would refer to a table that is gone.
void KlondikeManager::DoDealCard(CardList deck) {
    if (!isFullDeck(deck)) return;
    // Kept before dealing, so that a replay can lay out exactly the same order again.
    listCardReplay = deck;
    listPile.resize(NUM_PILES);
    for (CardList& pile : listPile) pile.clear();

    std::size_t next = 0;
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) {
        // Column 0 gets no hidden card and column 6 gets six, each with one face-up card on top.
        // That uses 28 cards and leaves 24 for the stock, whose top is the last card of the deck.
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
    // The same resets as for a new deal, without which the 7 cards turned up by dealing would be
    // added to the count of the abandoned game.
    listMoveUndo.clear();
    listCardShuffle.clear();
    numOfCardIsUp = 0;
    DoDealCard(listCardReplay);
}

void KlondikeManager::DoResumeGame() {}

void KlondikeManager::resetGameForNewDeal() {
    numOfCardIsUp = 0;
}

// Returns the position in the pile, or -1 for a bad pile number or an absent card. In the waste,
// position 0 is the top card; elsewhere it is the bottom one.
int KlondikeManager::getInDexCardDataInCollum(int pile, int cardId) const {
    if (!isPile(pile)) return -1;
    return indexOfCard(listPile[pile], cardId);
}

// Expects a card in the stock. The drawn card goes to the front of the waste, where its top lies,
// and stays out of the face-up count until it is played.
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
            // Fewer than three cards may remain: with two left, both are drawn and the single
            // record still covers them.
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
    // The waste's top is pushed first and ends at the bottom of the stock, while its oldest card
    // becomes the stock's top. The next pass therefore draws the cards in the same order as
    // before.
    for (CardDataKlondike card : waste) {
        card.isUp = false;
        stock.push_back(card);
    }
    // Names the card that now lies at the bottom of the stock, which the undo compares before
    // turning back. It has to be read before the waste is cleared.
    saveMoveForUndo(PILE_WASTE, PILE_STOCK, waste.front());
    waste.clear();
}

// Makes no record of its own. It belongs after the move, whose record has by then noted a
// face-down top card, and that note is what makes the undo turn the card down again. An empty
// column or a face-up top is left as it is, so a repeated call does not count a card twice.
void KlondikeManager::doUpCardLeftFromPile(int pile, int ignored) {
    if (!isTableauPile(pile)) return;
    CardList& column = listPile[pile];
    if (column.empty() || column.back().isUp) return;
    column.back().isUp = true;
    ++numOfCardIsUp;
}

// A record the rules refuse stays in the history, as it stands, and nothing
// changes: the caller decides what a history that will not unwind means.
UndoneMoveKlondike KlondikeManager::undoLastMove() {
    if (listMoveUndo.empty()) return {};
    // The members are initialised from left to right, so the reversal runs before the record is
    // copied. The record is still last in the history at that point, because reversals do not
    // touch the list.
    UndoneMoveKlondike undone{doUndo(), listMoveUndo.back()};
    if (undone.kind == MOVE_NONE) return {};
    if (undone.kind == MOVE_STOCK_TO_WASTE) {
        // The number of returned cards is measured from the stock's growth, as one record may
        // stand for one, two or three cards. It is 0 when the recorded card is no longer in the
        // waste.
        const std::size_t before = listPile[PILE_STOCK].size();
        doUndoForMoveFromStockToWaste(undone.move);
        undone.cardsBackOnStock = static_cast<int32_t>(listPile[PILE_STOCK].size() - before);
    }
    listMoveUndo.pop_back();
    return undone;
}

// Reverses the newest move without removing its record, which is left to undoLastMove. For a draw
// it only reports the kind and moves no card.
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

bool KlondikeManager::doUndoForMoveFromStockToWaste(MoveKlondike move) {
    CardList& waste = listPile[PILE_WASTE];
    if (waste.empty() || !isDrawMode(settingsKlondike()->gameMode)) return true;
    const int deepest = indexOfCard(waste, move.card.cardId);
    if (deepest < 0) return true;
    // The waste's top goes back first, so the stock regains its old order.
    CardList& stock = listPile[PILE_STOCK];
    // After drawing c, b and a from a stock ending in a, b, c, the waste starts with a, b, c and
    // the record names c. Index 2 is then the deepest, and pushing a, b and c in turn restores the
    // stock's end. A single draw gives index 0 and returns one card.
    for (int i = 0; i <= deepest; ++i) stock.push_back({waste[i].cardId, false});
    waste.erase(waste.begin(), waste.begin() + deepest + 1);
    return true;
}

bool KlondikeManager::doUndoTurnStock() {
    CardList& waste = listPile[PILE_WASTE];
    CardList& stock = listPile[PILE_STOCK];
    // A turn always left the waste empty; anything else is not a turn to undo.
    if (stock.empty() || !waste.empty()) return false;
    // Copied from front to back, because the turn filled the stock in the waste's own order. The
    // old top card is thus first again, and the cards are face up as before.
    for (const CardDataKlondike& card : stock) waste.push_back({card.cardId, true});
    stock.clear();
    return true;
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
        // Cards are tested from the bottom up, and face-down ones find no target because the
        // checks demand a face-up card. Each card gives at most one hint, for its first target.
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
            // One foundation hint is enough: an Ace would fit on every empty foundation, and those
            // hints would all mean the same move. Columns are different, so each one that fits
            // gets its own hint.
            break;
        }
    }
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        if (checkMoveCardFromWasteToTable(c, top)) hints.push_back({PILE_WASTE, c, top, false});
    }
}

bool KlondikeManager::checkGameComplete() const {
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        // Foundations accept only ascending cards of one suit, so thirteen cards mean a finished
        // suit and the count alone is enough.
        if (listPile[f].size() < 13) return false;
    }
    return true;
}

bool KlondikeManager::checkGameCanAutoComplete() const {
    // All 52 cards must be counted, which leaves none in the stock or waste and none face down in
    // a column.
    return numOfCardIsUp > NUM_CARDS - 1;
}

void KlondikeManager::setGameWin() {
    listMoveUndo.clear();
    settingsKlondike()->isGameResume = false;
    // With the count at zero, checkGameCanAutoComplete turns false again although the finished
    // piles still lie on the table.
    numOfCardIsUp = 0;
}
