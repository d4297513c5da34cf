#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "game/rules/KlondikeDefines.h"

using CardList = std::vector<CardDataKlondike>;

// The whole state of the game in progress: the 13 piles, the dealing order,
// the undo history and the count of face-up cards. Knows nothing of the engine.
class KlondikeManager {
public:
    static KlondikeManager* getInstance();
    // Forgets the instance without destroying it.
    static void releaseInstance();

    KlondikeManager();

    // Dealing (new deal, replay, resume).
    void DoDealNewGame();
    void DoDealCard(CardList cards);
    void DoReplayGame();
    // Does nothing: the settings loader rebuilds a saved game before the board exists.
    void DoResumeGame();
    // Zeroes numOfCardIsUp; nothing calls it, since every deal does that itself.
    void resetGameForNewDeal();
    int getInDexCardDataInCollum(int pile, int cardId) const;

    // One move path: a move between waste, columns and foundations, as it
    // stands on the table now (moveOf counts the cards that would go), its
    // check by what the target accepts and what may leave the source, its
    // application (true when made) and its undo from the record. The named
    // operations below are this path for one kind of move each.
    PileMoveKlondike moveOf(int from, int to, CardDataKlondike card) const;
    bool checkMove(const PileMoveKlondike& move) const;
    bool applyMove(const PileMoveKlondike& move, bool isUndo);
    bool undoMove(const MoveKlondike& record);

    // Move rules: checks are total queries; do operations trust their caller
    // but refuse safely (no change, no record) when a precondition is broken.
    bool checkMoveCardFromTableauToTableau(int from, int to, CardDataKlondike card) const;
    void doMoveCardFromTableToTable(int from, int to, int cardId, bool isUndo);
    bool checkMoveCardFromTableToFoundation(int from, int to, CardDataKlondike card) const;
    void doMoveCardFromTableToFoundation(int from, int to, int cardId, bool isUndo);
    bool checkMoveCardFromFoundationToTable(int from, int to, CardDataKlondike card) const;
    void doMoveCardFromFoundationToTable(int from, int to, int cardId, bool isUndo);
    bool checkMoveCardFromFoundationToFoundation(int from, int to, CardDataKlondike card) const;
    void doMoveCardFromFoundationToFoundation(int from, int to, int cardId, bool isUndo);
    bool checkMoveCardFromWasteToTable(int to, CardDataKlondike card) const;
    void doMoveCardFromWasteToTable(int to, int cardId, bool isUndo);
    bool checkMoveCardFromWasteToFoundation(int to, CardDataKlondike card) const;
    void doMoveCardFromWasteToFoundation(int to, int cardId, bool isUndo);
    // Always true and never asked: whether the stock holds a card is the board's test.
    bool checkMoveCardFromStockToWaste(CardDataKlondike card) const;
    void doMoveCardFromStockToWaste(CardDataKlondike card, bool isUndo);
    void DoTurnStock();
    bool checkListDragingCardInTableIsValidMove(int column, CardDataKlondike card) const;
    // Turns up the top card of a column; the second argument, the move's target, is not read.
    void doUpCardLeftFromPile(int pile, int ignored);
    void saveMoveForUndo(int fromPile, int toPile, CardDataKlondike card);

    // Undo history. undoLastMove is the whole of one undo: the piles, the
    // stock half of a draw and the record; the operations below are its steps.
    UndoneMoveKlondike undoLastMove();
    int doUndo();
    bool doUndoForMoveFromStockToWaste(MoveKlondike move);
    bool doUndoForMoveFromTableauToTableau(MoveKlondike move);
    bool doUndoForMoveFromTableauToFoundation(MoveKlondike move);
    bool doUndoForMoveFromFoundationToTableau(MoveKlondike move);
    bool doUndoForMoveFromWasteToTableau(MoveKlondike move);
    bool doUndoForMoveFromWasteToFoundation(MoveKlondike move);
    bool doUndoMoveFromFoundationToFoundation(MoveKlondike move);
    bool doUndoTurnStock();

    // Hints, automatic moves and completion.
    int checkIsCanAutoMoveKlondike(int pile, CardDataKlondike card) const;
    std::vector<MoveKlondike> getAllMoveForHint() const;
    bool checkGameComplete() const;
    bool checkGameCanAutoComplete() const;
    void setGameWin();

    // The shuffle of a new deal driven by the given generator: for k = 0..50, a
    // uniform j in [0, 51 - k], and cards k and k + j swapped when j is not 0.
    // Written out, draw included, so that a seed deals the same order with
    // every standard library: the solver's verdicts are kept by seed.
    static void shuffleDeck(CardList& deck, std::mt19937& generator);

    // A uniform draw in [0, bound) from a generator of 32 uniform bits: the
    // output times the bound, high half kept, and the few outputs that would
    // favour some results drawn again. The standard distribution leaves its
    // method to each library; this is the one GCC's library uses for such a
    // generator, so the seeds dealt before keep their deals. A bound of 0 gives
    // 0 and draws nothing.
    template <class Generator>
    static uint32_t drawBelow(Generator& generator, uint32_t bound) {
        static_assert(Generator::min() == 0 && Generator::max() == 0xFFFFFFFFu, "needs 32 uniform bits");
        if (bound == 0) return 0;
        uint64_t product = uint64_t{static_cast<uint32_t>(generator())} * bound;
        uint32_t low = static_cast<uint32_t>(product);
        if (low < bound) {
            const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % bound);
            while (low < threshold) {
                product = uint64_t{static_cast<uint32_t>(generator())} * bound;
                low = static_cast<uint32_t>(product);
            }
        }
        return static_cast<uint32_t>(product >> 32);
    }

    // Where a new deal's order may come from instead of the fresh shuffle (the
    // desktop's winnable-deals option hands in orders proved winnable). It fills
    // the order and returns true, or returns false to keep the shuffle. Unset,
    // every new deal is shuffled afresh.
    static std::function<bool(CardList& order)> newDealSource;

    // Members in the declared order of the model.
    CardList listCardDeck;
    // The 13 lists below are never read: empty, copied once into listPile by the constructor.
    CardList listFoundation1, listFoundation2, listFoundation3, listFoundation4;
    CardList listTableau1, listTableau2, listTableau3, listTableau4, listTableau5, listTableau6, listTableau7;
    CardList listWaste;
    CardList listStock;
    CardList listCardShuffle;
    std::vector<CardList> listPile;
    CardList listCardReplay;
    std::vector<MoveKlondike> listMoveUndo;
    int32_t numOfCardIsUp = 0;

private:
    static KlondikeManager* s_instance;

    bool acceptsOnColumn(int column, CardDataKlondike card) const;
    bool acceptsOnFoundation(int foundation, CardDataKlondike card) const;
    bool checkMoveOfKind(int kind, int from, int to, CardDataKlondike card) const;
    void applyMoveOfKind(int kind, int from, int to, int cardId, bool isUndo);
    bool undoMoveOfKind(int kind, const MoveKlondike& record);
    void carry(int from, int to, int count);
    void addColumnHints(int column, std::vector<MoveKlondike>& hints) const;
    void addWasteHints(std::vector<MoveKlondike>& hints) const;

    void drawTopOfStock();
    void turnDownTopCard(int column);
    bool reverseMove(int kind, const MoveKlondike& move);
};
