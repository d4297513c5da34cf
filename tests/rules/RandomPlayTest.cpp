/*
 * Plays seeded random games of Klondike and checks the rules model after each step. legalActions
 * asks the model's own check methods what is allowed, playRandomGame picks one entry and either
 * undoes or hands it to play, and expectSoundModel then tests the cards and the counters. A stack
 * of table snapshots grows and shrinks with the model's undo list, so an undo can be compared with
 * the table before its move. The draw mode lives in the shared settings record, outside the model,
 * so it must be set before each game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>

#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

using RandomPlayTest = RulesTest;

enum class Kind {
    ColumnToColumn,
    ColumnToFoundation,
    FoundationToColumn,
    FoundationToFoundation,
    WasteToColumn,
    WasteToFoundation,
    Draw,
    Turn,
    Undo
};

// Draw, Turn and Undo leave from, to and cardId at 0. Since 0 is also a real column, from means
// nothing until kind has been looked at.
struct Action {
    Kind kind;
    int from = 0, to = 0, cardId = 0;
};

// A card gives one action for each pile that accepts it, so a card with three targets is three
// times as likely to be picked as a card with one.
void addColumnActions(const KlondikeManager& m, int column, std::vector<Action>& actions) {
    const CardList& pile = m.listPile[column];
    for (std::size_t i = 0; i < pile.size(); ++i) {
        const CardDataKlondike card = pile[i];
        // Each position is tried, not just the last card, because a face-up card further down may
        // be draggable too; the model decides.
        if (!card.isUp || !m.checkListDragingCardInTableIsValidMove(column, card)) continue;
        for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
            if (m.checkMoveCardFromTableauToTableau(column, to, card))
                actions.push_back({Kind::ColumnToColumn, column, to, card.cardId});
        }
        for (int to = PILE_FOUNDATION_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
            if (m.checkMoveCardFromTableToFoundation(column, to, card))
                actions.push_back({Kind::ColumnToFoundation, column, to, card.cardId});
        }
    }
}

void addFoundationActions(const KlondikeManager& m, int foundation, std::vector<Action>& actions) {
    // back() needs a card to return, so an empty foundation leaves early.
    if (m.listPile[foundation].empty()) return;
    const CardDataKlondike card = m.listPile[foundation].back();
    for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
        if (m.checkMoveCardFromFoundationToTable(foundation, to, card))
            actions.push_back({Kind::FoundationToColumn, foundation, to, card.cardId});
    }
    for (int to = PILE_FOUNDATION_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
        if (m.checkMoveCardFromFoundationToFoundation(foundation, to, card))
            actions.push_back({Kind::FoundationToFoundation, foundation, to, card.cardId});
    }
}

void addStockAndWasteActions(const KlondikeManager& m, std::vector<Action>& actions) {
    const CardList& waste = m.listPile[PILE_WASTE];
    if (!waste.empty()) {
        // The waste is stored top first, so its playable card is front(), while columns and
        // foundations use back().
        const CardDataKlondike top = waste.front();
        for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
            if (m.checkMoveCardFromWasteToTable(to, top))
                actions.push_back({Kind::WasteToColumn, PILE_WASTE, to, top.cardId});
        }
        for (int to = PILE_FOUNDATION_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
            if (m.checkMoveCardFromWasteToFoundation(to, top))
                actions.push_back({Kind::WasteToFoundation, PILE_WASTE, to, top.cardId});
        }
    }
    // Draw and Turn exclude each other: Turn needs an empty stock and a filled waste. With both
    // empty, neither is listed.
    if (!m.listPile[PILE_STOCK].empty())
        actions.push_back({Kind::Draw});
    else if (!waste.empty())
        actions.push_back({Kind::Turn});
}

std::vector<Action> legalActions(const KlondikeManager& m) {
    std::vector<Action> actions;
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) addColumnActions(m, column, actions);
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) addFoundationActions(m, f, actions);
    addStockAndWasteActions(m, actions);
    // Undo gets a single entry, so beside five legal moves it is chosen about one time in six and
    // the game still moves forward.
    if (!m.listMoveUndo.empty()) actions.push_back({Kind::Undo});
    return actions;
}

// The card the table hands to a draw: the top in draw-one mode, the third
// from the top (or the bottom of a short stock) in draw-three mode.
CardDataKlondike cardChosenForDraw(const KlondikeManager& m) {
    // The stock must hold a card, which is also the condition for listing Draw. In draw-three mode
    // a stock of 5 gives index 2, and a stock of 2 gives index 0.
    const CardList& stock = m.listPile[PILE_STOCK];
    if (settingsKlondike()->gameMode == GAME_MODE_DRAW_THREE)
        return stock.size() >= 3 ? stock[stock.size() - 3] : stock.front();
    return stock.back();
}

// Expects an action listed for the table as it stands now, and checks nothing itself.
void play(KlondikeManager& m, const Action& a) {
    switch (a.kind) {
        case Kind::ColumnToColumn:
            m.doMoveCardFromTableToTable(a.from, a.to, a.cardId, false);
            break;
        case Kind::ColumnToFoundation:
            m.doMoveCardFromTableToFoundation(a.from, a.to, a.cardId, false);
            break;
        case Kind::FoundationToColumn:
            m.doMoveCardFromFoundationToTable(a.from, a.to, a.cardId, false);
            break;
        case Kind::FoundationToFoundation:
            m.doMoveCardFromFoundationToFoundation(a.from, a.to, a.cardId, false);
            break;
        case Kind::WasteToColumn:
            m.doMoveCardFromWasteToTable(a.to, a.cardId, false);
            break;
        case Kind::WasteToFoundation:
            m.doMoveCardFromWasteToFoundation(a.to, a.cardId, false);
            break;
        case Kind::Draw:
            // Draw carries no card id, so the card is worked out here from the current stock and
            // draw mode.
            m.doMoveCardFromStockToWaste({cardChosenForDraw(m).cardId, false}, false);
            break;
        case Kind::Turn:
            m.DoTurnStock();
            break;
        // playRandomGame handles Undo before calling play; the case is here so that the switch
        // names each Kind.
        case Kind::Undo:
            break;
    }
    // Taking cards from a column may uncover a face-down card, which is turned up in a second call
    // after the move. The kind test matters because Draw and Turn have from at 0 and would
    // otherwise pass for moves out of column 0.
    if (isTableauPile(a.from) && (a.kind == Kind::ColumnToColumn || a.kind == Kind::ColumnToFoundation)) {
        m.doUpCardLeftFromPile(a.from, a.to);
    }
}

// A failed ASSERT leaves only this function, so the caller has to look at HasFailure.
void expectSoundModel(const KlondikeManager& m) {
    std::bitset<NUM_CARDS> seen;
    int count = 0;
    for (const CardList& pile : m.listPile) {
        for (const CardDataKlondike& card : pile) {
            // The range is tested first because bitset::test throws on an index outside the set.
            ASSERT_TRUE(card.cardId >= 0 && card.cardId < NUM_CARDS && !seen.test(card.cardId)) << card.cardId;
            seen.set(card.cardId);
            ++count;
        }
    }
    // With no id repeated or out of range, this count proves that each card is present once.
    ASSERT_EQ(count, NUM_CARDS);
    ASSERT_EQ(m.numOfCardIsUp, countFaceUpInPlay(m));
    for (const CardDataKlondike& card : m.listPile[PILE_STOCK]) ASSERT_FALSE(card.isUp);
    for (const CardDataKlondike& card : m.listPile[PILE_WASTE]) ASSERT_TRUE(card.isUp);
    // Waste cards are face up but not counted, so a full count means that stock and waste are
    // empty and no column hides a card.
    ASSERT_EQ(m.checkGameCanAutoComplete(), m.numOfCardIsUp == NUM_CARDS);
}

// Plays random legal moves and undos, switching the draw mode now and then as
// the options allow mid-game, and checks the model against a plain reference
// after every step: each card once, a true face-up count, and every undo
// giving back exactly the table before its move.
TableState playRandomGame(KlondikeManager& m, unsigned seed, int steps) {
    // Shuffle, mode switches and choices all draw from this one generator, so an extra call to it
    // changes the rest of the game.
    std::mt19937 random(seed);
    CardList order = m.listCardDeck;
    std::shuffle(order.begin(), order.end(), random);
    m.DoDealCard(order);
    std::vector<TableState> beforeEachMove;

    for (int step = 0; step < steps; ++step) {
        // Flips the mode between 0 and 1 about once in 50 steps, before the actions are listed, so
        // listing and playing see the same mode.
        if (random() % 50 == 0) settingsKlondike()->gameMode ^= 1;
        const std::vector<Action> actions = legalActions(m);
        if (actions.empty()) break;
        const Action action = actions[random() % actions.size()];
        (void)m.getAllMoveForHint();
        if (action.kind == Kind::Undo) {
            EXPECT_NE(m.undoLastMove().kind, MOVE_NONE);
            // Undo is listed only when the model has something to undo, and each move pushed a
            // snapshot, so the stack has a top to compare.
            EXPECT_EQ(stateOf(m), beforeEachMove.back()) << "step " << step;
            beforeEachMove.pop_back();
        } else {
            beforeEachMove.push_back(stateOf(m));
            play(m, action);
            // One action must make exactly one undo entry, even when it also turned up a card.
            EXPECT_EQ(m.listMoveUndo.size(), beforeEachMove.size());
        }
        expectSoundModel(m);
        // HasFailure covers the whole test, so after one failed game the later ones stop after
        // their first step.
        if (::testing::Test::HasFailure()) break;
    }
    return stateOf(m);
}

TEST_F(RandomPlayTest, ModelStaysSoundAndUndoIsExactThroughRandomPlay) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        settings().gameMode = seed % 2;
        KlondikeManager first;
        const TableState end = playRandomGame(first, seed, 1500);
        // The first game may have ended in the other draw mode, and the settings outlive the
        // manager. Without this reset the replay could take a different course.
        settings().gameMode = seed % 2;
        KlondikeManager again;
        EXPECT_EQ(playRandomGame(again, seed, 1500), end) << "a seeded game must replay the same";
    }
}

}  // namespace
}  // namespace rules_test
