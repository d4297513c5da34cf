/*
 * Plays single moves on small hand-laid card tables and checks that undoing them restores the
 * table exactly. A table is laid out, its state captured, a move made through the model, and the
 * state compared again after the undo. The move's record in listMoveUndo links the two halves:
 * doUndo works from the newest record and reports its kind but leaves it in the list, while
 * undoLastMove also removes it when it succeeds. Later tests put hand-made records into that list
 * to pin down which ones are refused, and that a refusal leaves the table as it was.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

using UndoTest = RulesTest;

// What the table does after a move out of a column.
void moveColumnRun(KlondikeManager& m, int from, int to, const char* card) {
    m.doMoveCardFromTableToTable(from, to, cardIdOf(card), false);
    // Has to follow the move, because the covered card ends the column only once the run is gone:
    // from 5D* 9S, moving 9S leaves 5D*, which is then turned up. It is also called on a column
    // that the move emptied, such as KS QH, where no card is left to turn.
    m.doUpCardLeftFromPile(from, to);
}

// One move of each kind, from a small table, in the draw mode it is made in.
struct MoveCase {
    const char* name;
    int mode;
    // Pile number and cards: 0 to 6 are the columns, 7 to 10 the foundations, 11 the waste and 12
    // the stock. A star marks a card lying face down. A column lists its top card last, but the
    // waste lists it first, so in "QH 5S" the card that can be played is QH.
    Layout table;
    std::function<void(KlondikeManager&)> act;
    // What the undo must report for this move, whatever its effect on the table.
    int kind;
};

// Two tests run this same list, one through the separate undo steps and one through undoLastMove,
// so a new row is checked against both. Each row must add exactly one record to the history. The
// card given to a draw is the deepest one taken: drawing three from AS* 2C* 3D* 4S* 5H* names 3D*.
std::vector<MoveCase> oneMoveOfEachKind() {
    return {
        {"column run that uncovered a card",
         GAME_MODE_DRAW_ONE,
         {{0, "5D* 9S 8H"}, {3, "TH"}},
         [](auto& m) { moveColumnRun(m, 0, 3, "9S"); },
         MOVE_TABLEAU_TO_TABLEAU},
        {"column emptied onto an empty column",
         GAME_MODE_DRAW_ONE,
         {{2, "KS QH"}, {4, "9C* 4H"}},
         [](auto& m) { moveColumnRun(m, 2, 5, "KS"); },
         MOVE_TABLEAU_TO_TABLEAU},
        {"column to foundation that uncovered a card",
         GAME_MODE_DRAW_ONE,
         {{1, "3C* AH"}},
         [](auto& m) {
             // The two steps of moveColumnRun again, spelled out because the move to a foundation
             // is a different call. The turn-up is still needed, or 3C would stay face down.
             m.doMoveCardFromTableToFoundation(1, 7, cardIdOf("AH"), false);
             m.doUpCardLeftFromPile(1, 7);
         },
         MOVE_TABLEAU_TO_FOUNDATION},
        {"foundation to column",
         GAME_MODE_DRAW_ONE,
         {{7, "AS 2S"}, {0, "3H"}},
         [](auto& m) { m.doMoveCardFromFoundationToTable(7, 0, cardIdOf("2S"), false); },
         MOVE_FOUNDATION_TO_TABLEAU},
        {"waste to column",
         GAME_MODE_DRAW_ONE,
         {{11, "QH 5S"}, {6, "KC"}},
         [](auto& m) { m.doMoveCardFromWasteToTable(6, cardIdOf("QH"), false); },
         MOVE_WASTE_TO_TABLEAU},
        {"waste to foundation",
         GAME_MODE_DRAW_ONE,
         {{11, "2D 5S"}, {10, "AD"}},
         [](auto& m) { m.doMoveCardFromWasteToFoundation(10, cardIdOf("2D"), false); },
         MOVE_WASTE_TO_FOUNDATION},
        {"draw one",
         GAME_MODE_DRAW_ONE,
         {{12, "2C* 3D* 4S*"}, {11, "KC"}},
         [](auto& m) { m.doMoveCardFromStockToWaste(cardOf("4S*"), false); },
         MOVE_STOCK_TO_WASTE},
        {"draw three",
         GAME_MODE_DRAW_THREE,
         {{12, "AS* 2C* 3D* 4S* 5H*"}, {11, "KC"}},
         [](auto& m) { m.doMoveCardFromStockToWaste(cardOf("3D*"), false); },
         MOVE_STOCK_TO_WASTE},
        {"draw three of the last two",
         GAME_MODE_DRAW_THREE,
         {{12, "4S* 5H*"}, {11, "KC"}},
         [](auto& m) { m.doMoveCardFromStockToWaste(cardOf("4S*"), false); },
         MOVE_STOCK_TO_WASTE},
        {"draw three undone after switching to draw one",
         GAME_MODE_DRAW_THREE,
         {{12, "AS* 2C* 3D* 4S* 5H*"}},
         [](auto& m) {
             m.doMoveCardFromStockToWaste(cardOf("3D*"), false);
             // Switched between the draw and its undo. Three cards left the stock, so three must
             // come back although the mode now says one; an undo that counted by the current mode
             // would leave two in the waste.
             settingsKlondike()->gameMode = GAME_MODE_DRAW_ONE;
         },
         MOVE_STOCK_TO_WASTE},
        {"turn of the stock",
         GAME_MODE_DRAW_ONE,
         {{11, "5H 4S 3D"}},
         [](auto& m) { m.DoTurnStock(); },
         MOVE_TURN_STOCK},
        {"foundation to foundation",
         GAME_MODE_DRAW_ONE,
         {{7, "AS"}, {8, "AH"}},
         [](auto& m) { m.doMoveCardFromFoundationToFoundation(7, 9, cardIdOf("AS"), false); },
         MOVE_FOUNDATION_TO_FOUNDATION},
    };
}

// Takes the undo in its separate steps. For a draw the caller has a second step,
// doUndoForMoveFromStockToWaste, and it needs the record that doUndo left in the list; the table
// is compared only after that.
TEST_F(UndoTest, EachKindOfMoveIsReversedExactly) {
    for (const MoveCase& c : oneMoveOfEachKind()) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since the draw depends on it and one of the cases changes it
        // while it runs.
        settings().gameMode = c.mode;
        layOut(c.table);
        model.listMoveUndo.clear();
        const TableState before = stateOf(model);
        c.act(model);
        ASSERT_EQ(model.listMoveUndo.size(), 1u);

        const int kind = model.doUndo();
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(model.listMoveUndo.size(), 1u) << "the record is the caller's to remove";
        if (kind == MOVE_STOCK_TO_WASTE) {
            EXPECT_TRUE(model.doUndoForMoveFromStockToWaste(model.listMoveUndo.back()));
        }
        EXPECT_EQ(stateOf(model), before);
    }
}

// The whole undo in one call: the same reversal, the record gone, and a
// draw's cards counted back onto the stock.
TEST_F(UndoTest, OneUndoTakesBackTheMoveAndItsRecord) {
    for (const MoveCase& c : oneMoveOfEachKind()) {
        SCOPED_TRACE(c.name);
        settings().gameMode = c.mode;
        layOut(c.table);
        model.listMoveUndo.clear();
        const TableState before = stateOf(model);
        c.act(model);
        // A copy, not a reference, because undoLastMove removes the element it came from.
        const MoveKlondike record = model.listMoveUndo.back();
        // Meaningful for draws only. A move out of the waste makes it smaller, so this unsigned
        // difference wraps round, and the check below then expects 0 without reading it.
        const size_t drawn = model.listPile[PILE_WASTE].size() - before.piles[PILE_WASTE].size();
        const UndoneMoveKlondike undone = model.undoLastMove();
        EXPECT_EQ(undone.kind, c.kind);
        EXPECT_EQ(undone.move, record);
        EXPECT_EQ(undone.cardsBackOnStock, c.kind == MOVE_STOCK_TO_WASTE ? static_cast<int>(drawn) : 0);
        EXPECT_TRUE(model.listMoveUndo.empty());
        EXPECT_EQ(stateOf(model), before);
    }
}

// The default UndoneMoveKlondike is the answer for "nothing undone"; the refusals further down are
// compared with it too.
TEST_F(UndoTest, EmptyHistoryUndoesNothing) {
    layOut({{0, "KS"}, {11, "QH"}});
    const TableState before = stateOf(model);
    EXPECT_EQ(model.doUndo(), MOVE_NONE);
    EXPECT_EQ(model.undoLastMove(), UndoneMoveKlondike{});
    EXPECT_EQ(stateOf(model), before);
}

TEST_F(UndoTest, UndoneMovesComeBackNewestFirst) {
    layOut({{0, "5D* 9S"}, {1, "TH"}, {11, "8H 2C"}, {12, "7S*"}});
    const TableState before = stateOf(model);
    moveColumnRun(model, 0, 1, "9S");
    model.doMoveCardFromWasteToTable(1, cardIdOf("8H"), false);
    model.doMoveCardFromStockToWaste(cardOf("7S*"), false);
    model.doMoveCardFromWasteToTable(1, cardIdOf("7S"), false);
    expectTable({{0, "5D"}, {1, "TH 9S 8H 7S"}, {11, "2C"}});

    // Four moves were made and five undos are asked for, so the last must report MOVE_NONE. A
    // braced list evaluates its elements from left to right, which makes the order of these calls
    // certain.
    const std::vector<int> kinds = {model.undoLastMove().kind, model.undoLastMove().kind, model.undoLastMove().kind,
                                    model.undoLastMove().kind, model.undoLastMove().kind};
    EXPECT_EQ(kinds, (std::vector<int>{MOVE_WASTE_TO_TABLEAU, MOVE_STOCK_TO_WASTE, MOVE_WASTE_TO_TABLEAU,
                                       MOVE_TABLEAU_TO_TABLEAU, MOVE_NONE}));
    EXPECT_EQ(stateOf(model), before);
}

// The turn-up after a move is the table's job; if it never happened, the
// undo must not count a card it did not turn down.
TEST_F(UndoTest, MoveWhoseUncoveredCardStayedDownUndoesWithATrueCount) {
    layOut({{0, "5D* 9S"}, {3, "TH"}});
    const TableState before = stateOf(model);
    // The move alone, without the second step of moveColumnRun: 5D is still face down when 9S
    // comes back to it.
    model.doMoveCardFromTableToTable(0, 3, cardIdOf("9S"), false);
    EXPECT_EQ(model.doUndo(), MOVE_TABLEAU_TO_TABLEAU);
    EXPECT_EQ(stateOf(model), before);
}

// Each record contradicts this one table in some way: a pile number outside 0 to 12, a pair of
// piles that no move links, or a card that is not where the move would have left it. For example,
// moveOf(0, 1, "KH") claims a run from KH went to column 1, which holds only TH.
TEST_F(UndoTest, RecordThatDoesNotMatchTheTableIsRefused) {
    struct Case {
        const char* name;
        MoveKlondike record;
    };
    const Case cases[] = {
        {"source past the table", moveOf(99, 0, "9S")},
        {"target past the table", moveOf(0, 13, "9S")},
        {"source before the table", moveOf(-1, 3, "9S")},
        {"column onto itself", moveOf(1, 1, "TH")},
        {"run not in its target", moveOf(0, 1, "KH")},
        {"foundation card not on top", moveOf(0, 7, "KH", false)},
        {"foundation empty", moveOf(0, 8, "AH")},
        {"column card not on top", moveOf(7, 1, "AS")},
        {"waste card not on its target", moveOf(11, 1, "QH")},
        {"waste card to an empty foundation", moveOf(11, 9, "QH")},
        {"foundation onto itself", moveOf(7, 7, "AS")},
        {"foundation card not on its target", moveOf(8, 7, "KH")},
        {"turn whose card does not head the stock", moveOf(11, 12, "4S")},
        {"stock to a column", moveOf(12, 3, "4S")},
        {"waste to waste", moveOf(11, 11, "QH")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut({{0, "5D* 9S"}, {1, "TH"}, {7, "AS"}, {11, "QH 2C"}, {12, "3D* 4S*"}});
        model.listMoveUndo = {c.record};
        const TableState before = stateOf(model);
        EXPECT_EQ(model.doUndo(), MOVE_NONE);
        EXPECT_EQ(model.undoLastMove(), UndoneMoveKlondike{});
        EXPECT_EQ(model.listMoveUndo.size(), 1u) << "a refused record stays";
        EXPECT_EQ(stateOf(model), before);
    }
}

// The record stays the same and only the mode changes, so the first refusal comes from the mode.
// It also shows that the refused record is still there to be undone later.
TEST_F(UndoTest, DrawIsNotReportedUndoneInAModeThatCannotReverseIt) {
    layOut({{11, "QH 2C"}, {12, "3D*"}});
    model.listMoveUndo = {moveOf(12, 11, "QH*")};
    settings().gameMode = 4;
    EXPECT_EQ(model.doUndo(), MOVE_NONE);
    settings().gameMode = GAME_MODE_DRAW_THREE;
    EXPECT_EQ(model.doUndo(), MOVE_STOCK_TO_WASTE);
}

// A turn moves the whole waste to the stock, so a card in the waste means the turn is not the
// latest thing that happened. The record's 3D does head the stock here, which leaves QH as the
// reason to refuse. With both piles empty there is nothing to take back either.
TEST_F(UndoTest, TurnIsOnlyUndoneOntoAnEmptyWaste) {
    layOut({{11, "QH"}, {12, "3D* 4S*"}});
    model.listMoveUndo = {moveOf(11, 12, "3D")};
    EXPECT_EQ(model.doUndo(), MOVE_NONE);
    EXPECT_FALSE(model.doUndoTurnStock());
    layOut({});
    EXPECT_FALSE(model.doUndoTurnStock());
    expectTable({});
}

// The reversals can be called directly, without doUndo choosing the right one by the record's
// piles. Each must therefore check the piles itself and return false before it touches a card.
TEST_F(UndoTest, ReversalsRefuseARecordOfAnotherKind) {
    layOut({{0, "5D* 9S"}, {1, "TH"}, {7, "AS"}, {11, "QH 2C"}, {12, "3D* 4S*"}});
    const TableState before = stateOf(model);
    const MoveKlondike foundationToColumn = moveOf(7, 1, "AS");
    const MoveKlondike columnToColumn = moveOf(0, 1, "9S");
    EXPECT_FALSE(model.doUndoForMoveFromTableauToTableau(foundationToColumn));
    EXPECT_FALSE(model.doUndoForMoveFromTableauToFoundation(columnToColumn));
    EXPECT_FALSE(model.doUndoForMoveFromFoundationToTableau(columnToColumn));
    EXPECT_FALSE(model.doUndoForMoveFromWasteToTableau(columnToColumn));
    EXPECT_FALSE(model.doUndoForMoveFromWasteToFoundation(columnToColumn));
    EXPECT_FALSE(model.doUndoMoveFromFoundationToFoundation(columnToColumn));
    EXPECT_EQ(stateOf(model), before);
}

// Unlike the other reversals, this one returns true even when it moved nothing, so its result
// cannot tell whether cards came back; cardsBackOnStock can, and is 0 here.
TEST_F(UndoTest, DrawReversalIgnoresWhatIsNotInTheWaste) {
    struct Case {
        const char* name;
        int mode;
        const char* waste;
        const char* card;
    };
    const Case cases[] = {
        {"card not in the waste", GAME_MODE_DRAW_ONE, "QH 2C", "KS*"},
        {"empty waste", GAME_MODE_DRAW_THREE, "", "KS*"},
        {"unknown draw mode", 4, "QH 2C", "QH*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().gameMode = c.mode;
        layOut({{11, c.waste}, {12, "3D*"}});
        const TableState before = stateOf(model);
        // Still a draw in a known mode, so that the board drops its record.
        model.listMoveUndo = {moveOf(12, 11, c.card)};
        EXPECT_EQ(model.doUndo(), c.mode == 4 ? MOVE_NONE : MOVE_STOCK_TO_WASTE);
        EXPECT_TRUE(model.doUndoForMoveFromStockToWaste(moveOf(12, 11, c.card)));
        EXPECT_EQ(stateOf(model), before);
        EXPECT_EQ(model.undoLastMove().cardsBackOnStock, 0);
        // In a known mode the record goes although no card moved. In mode 4 doUndo reports
        // MOVE_NONE, so undoLastMove keeps it.
        EXPECT_EQ(model.listMoveUndo.empty(), c.mode != 4);
        EXPECT_EQ(stateOf(model), before);
    }
}

}  // namespace
}  // namespace rules_test
