/*
 * Sets up small card layouts, calls the rules model on them and compares its answers, or the table
 * it leaves, with what each row expects. A test lays its piles through the fixture's layOut, runs
 * an operation, then reads the piles, the face-up count and the records in listMoveUndo. Questions
 * about a move come first, then the operations that move cards, draw, turn the waste over and turn
 * a card up. Piles go by number: 0 to 6 are columns, 7 to 10 foundations, 11 the waste and 12 the
 * stock, so 13 and -1 lie off the table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

using MoveRulesTest = RulesTest;

// Picks the model method that a row asks, so that one table can hold rows for six methods whose
// signatures differ. A new value also needs its branch in ask.
enum class Check {
    TableauToTableau,
    TableToFoundation,
    FoundationToTable,
    FoundationToFoundation,
    WasteToTable,
    WasteToFoundation
};

// Turns a row into a call of the matching check. The two waste checks take no source pile, so
// `from` is dropped for them and the 11 in those rows only tells the reader where the card lies.
// The card goes in as the caller built it, face flag included, which lets a row present a
// face-down card.
bool ask(const KlondikeManager& model, Check check, int from, int to, CardDataKlondike card) {
    switch (check) {
        case Check::TableauToTableau:
            return model.checkMoveCardFromTableauToTableau(from, to, card);
        case Check::TableToFoundation:
            return model.checkMoveCardFromTableToFoundation(from, to, card);
        case Check::FoundationToTable:
            return model.checkMoveCardFromFoundationToTable(from, to, card);
        case Check::FoundationToFoundation:
            return model.checkMoveCardFromFoundationToFoundation(from, to, card);
        case Check::WasteToTable:
            return model.checkMoveCardFromWasteToTable(to, card);
        case Check::WasteToFoundation:
            return model.checkMoveCardFromWasteToFoundation(to, card);
    }
    // A value without a branch ends here as a refusal, so a row expecting false would pass without
    // the model having been asked.
    return false;
}

// An empty column takes a king, any other column a card one rank lower and of the other colour. An
// empty foundation takes an ace, a used one the next rank of its own suit. From foundation to
// foundation an ace may go to an empty pile, while a two or a used target is refused.
TEST_F(MoveRulesTest, ChecksFollowTheRulesOfEachTarget) {
    struct Case {
        const char* name;
        // Piles left out stay empty, which is how the rows for an empty target are written.
        Layout table;
        Check check;
        int from, to;
        const char* card;
        bool accepted;
    };
    // The rows also fix what a check does not ask. 7H from column 0 is accepted on a lone
    // face-down 8S although nothing lies in column 0, so the column check does not look for the
    // card in its source. The check from a column to a foundation does: AH is refused both when it
    // lies under 5S and when it is not in the column.
    const Case cases[] = {
        {"king to empty column from a column", {{0, "KS"}}, Check::TableauToTableau, 0, 4, "KS", true},
        {"king to empty column from the waste", {{11, "KH"}}, Check::WasteToTable, 11, 2, "KH", true},
        {"king to empty column from a foundation", {{7, "KS"}}, Check::FoundationToTable, 7, 3, "KS", true},
        {"queen to empty column", {{0, "QS"}}, Check::TableauToTableau, 0, 4, "QS", false},
        {"queen from waste to empty column", {{11, "QS"}}, Check::WasteToTable, 11, 4, "QS", false},
        {"red seven on black eight", {{0, "7H"}, {1, "8S"}}, Check::TableauToTableau, 0, 1, "7H", true},
        {"black seven on red eight", {{0, "7C"}, {1, "8D"}}, Check::TableauToTableau, 0, 1, "7C", true},
        {"red seven on red eight", {{0, "7H"}, {1, "8D"}}, Check::TableauToTableau, 0, 1, "7H", false},
        {"red seven on black nine", {{0, "7H"}, {1, "9S"}}, Check::TableauToTableau, 0, 1, "7H", false},
        {"red seven on black six", {{0, "7H"}, {1, "6S"}}, Check::TableauToTableau, 0, 1, "7H", false},
        {"lone face-down card is not asked", {{1, "8S*"}}, Check::TableauToTableau, 0, 1, "7H", true},
        {"face-down top of a longer column", {{1, "2D* 8S*"}}, Check::WasteToTable, 11, 1, "7H", false},
        {"face-down card on a column", {{1, "8S"}}, Check::TableauToTableau, 0, 1, "7H*", false},
        {"face-down king on empty column", {}, Check::FoundationToTable, 7, 1, "KH*", false},
        {"same column", {{1, "8S"}}, Check::TableauToTableau, 1, 1, "7H", false},
        {"same pile, foundation source", {}, Check::FoundationToTable, 3, 3, "KH", false},
        {"column past the table", {}, Check::TableauToTableau, 0, 13, "KH", false},
        {"column before the table", {}, Check::WasteToTable, 11, -1, "KH", false},
        {"column check on a foundation", {}, Check::TableauToTableau, 0, 7, "KH", false},

        {"ace to any empty foundation", {{0, "AH"}}, Check::TableToFoundation, 0, 9, "AH", true},
        {"two on the ace of its suit", {{0, "2H"}, {8, "AH"}}, Check::TableToFoundation, 0, 8, "2H", true},
        {"two on an ace of the same colour", {{0, "2H"}, {8, "AD"}}, Check::TableToFoundation, 0, 8, "2H", false},
        {"three on an ace", {{0, "3H"}, {8, "AH"}}, Check::TableToFoundation, 0, 8, "3H", false},
        {"two on an empty foundation", {{0, "2H"}}, Check::TableToFoundation, 0, 8, "2H", false},
        {"card under the top of its column", {{0, "AH 5S"}}, Check::TableToFoundation, 0, 7, "AH", false},
        {"card not in its column", {{0, "5S"}}, Check::TableToFoundation, 0, 7, "AH", false},
        {"face-down ace from a column", {{0, "AH*"}}, Check::TableToFoundation, 0, 7, "AH*", false},
        {"column source that is no column", {{8, "AH"}}, Check::TableToFoundation, 8, 7, "AH", false},
        {"foundation check on a column", {{0, "AH"}}, Check::TableToFoundation, 0, 3, "AH", false},
        {"waste ace to empty foundation", {{11, "AD"}}, Check::WasteToFoundation, 11, 10, "AD", true},
        {"waste three on its two", {{11, "3H"}, {7, "AH 2H"}}, Check::WasteToFoundation, 11, 7, "3H", true},
        {"waste three on a two of another suit",
         {{11, "3H"}, {7, "AD 2D"}},
         Check::WasteToFoundation,
         11,
         7,
         "3H",
         false},
        {"face-down waste ace", {{11, "AD*"}}, Check::WasteToFoundation, 11, 10, "AD*", false},
        {"waste to a foundation past the table", {{11, "AD"}}, Check::WasteToFoundation, 11, 11, "AD", false},

        {"lone ace to another empty foundation", {{7, "AS"}}, Check::FoundationToFoundation, 7, 8, "AS", true},
        {"ace onto a used foundation", {{7, "AS"}, {8, "AH"}}, Check::FoundationToFoundation, 7, 8, "AS", false},
        {"two between foundations", {{7, "AS 2S"}}, Check::FoundationToFoundation, 7, 8, "2S", false},
        {"ace to its own foundation", {{7, "AS"}}, Check::FoundationToFoundation, 7, 7, "AS", false},
        {"face-down ace between foundations", {{7, "AS*"}}, Check::FoundationToFoundation, 7, 8, "AS*", false},
        {"foundation past the table", {{7, "AS"}}, Check::FoundationToFoundation, 7, 99, "AS", false},
        {"foundation move asked for a column's ace", {{0, "AS"}}, Check::FoundationToFoundation, 0, 8, "AS", false},
    };
    // layOut empties the table first, so no row depends on an earlier one. The trace puts the
    // row's name into a failure message, as the comparison alone would show just two booleans.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.table);
        EXPECT_EQ(ask(model, c.check, c.from, c.to, cardOf(c.card)), c.accepted);
    }
    // Drawing has no target rule: the check accepts a king that is not even on the table, where
    // the last row laid a single AS in column 0.
    EXPECT_TRUE(model.checkMoveCardFromStockToWaste(cardOf("KS*")));
}

// The answer covers the chosen card and those lying on it; cards below do not count. In 9D* KS QH
// JC from KS the pairs are KS-QH and QH-JC, each one rank down with a change of colour, and 9D*
// plays no part.
TEST_F(MoveRulesTest, RunMayBePickedUpWhenItDescendsInAlternatingColours) {
    struct Case {
        const char* column;
        const char* card;
        bool valid;
    };
    // A card that is not in the column gives true, and so does an empty column. A true answer
    // therefore does not prove that the card is there; whoever relies on it has to know that from
    // elsewhere.
    const Case cases[] = {
        {"9D* KS QH JC", "KS", true},
        {"KS QH JC", "QH", true},
        {"KS QH JC", "JC", true},   // the top card
        {"KS QH", "AD", true},      // not in the column
        {"", "AD", true},           // empty column
        {"KS QS JC", "KS", false},  // two neighbours share a colour
        {"KS JH TC", "KS", false},  // a rank is skipped
        {"KS QH JH", "KS", false},  // only the last pair fails
        {"KS QH JH", "QH", false},
        {"KS QH* JC", "KS", true},  // face-up flags are not looked at
        {"2S 3H", "2S", false},     // ascending is no run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " from " + c.card);
        layOut({{4, c.column}});
        // KS QH JH is asked from two cards. From KS the first pair holds and the second, two
        // hearts, fails; from QH the failing pair is the only one. Looking at just the first pair
        // would get the former wrong.
        EXPECT_EQ(model.checkListDragingCardInTableIsValidMove(4, cardOf(c.card)), c.valid);
    }
    // A pile number past the table also gives true, like the empty column.
    EXPECT_TRUE(model.checkListDragingCardInTableIsValidMove(13, cardOf("KS")));
}

// The move path under the named operations: how many cards a move takes,
// that it refuses what no named move does, and that its undo gives the table
// back, the uncovered card face down again.
TEST_F(MoveRulesTest, OneMoveCountsItsCardsAndItsUndoGivesTheTableBack) {
    // Column 0 has a run of three on a face-down card. The waste lists its top first, so KH can be
    // taken and 5S cannot.
    layOut({{0, "5D* 9S 8H 7C"}, {3, "TH"}, {11, "KH 5S"}});
    // In a column the count is the card plus those lying on it: 9S at index 1 of 4 gives 4 - 1 =
    // 3, and 5D* at index 0 gives 4. From the waste its first card counts as 1. Zero means that
    // the card cannot be taken from that pile or that the pile does not exist. Legality is a later
    // question, since the face-down 5D still gets 4.
    const struct {
        int from;
        const char* card;
        int count;
    } counts[] = {{0, "9S", 3}, {0, "7C", 1}, {0, "5D*", 4}, {0, "AS", 0}, {11, "KH", 1}, {11, "5S", 0}, {13, "KH", 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(std::string(c.card) + " from " + std::to_string(c.from));
        EXPECT_EQ(model.moveOf(c.from, 3, cardOf(c.card)).count, c.count);
    }

    // Used twice, after the refusals and after the undo. It holds the face-up count as well as the
    // piles, so a refused move may not leave even a changed counter.
    const TableState before = stateOf(model);
    // The two refusals differ in kind: 8H would bring 7C along, a count of 2, while 5S lies under
    // KH and has a count of 0.
    EXPECT_FALSE(model.applyMove(model.moveOf(0, 7, cardOf("8H")), false)) << "a run onto a foundation";
    EXPECT_FALSE(model.applyMove(model.moveOf(11, 3, cardOf("5S")), false)) << "a waste card under the top";
    EXPECT_EQ(stateOf(model), before);
    EXPECT_TRUE(model.listMoveUndo.empty());

    const PileMoveKlondike run = model.moveOf(0, 3, cardOf("9S"));
    ASSERT_TRUE(model.checkMove(run));
    ASSERT_TRUE(model.applyMove(run, false));
    // Moving and turning are two steps, and the turn has to come second because it acts on a
    // column's top card. The move was recorded before this turn, yet its undo has to put 5D face
    // down again.
    model.doUpCardLeftFromPile(0, 3);
    expectTable({{0, "5D"}, {3, "TH 9S 8H 7C"}, {11, "KH 5S"}});
    // The list was empty before the run moved, so its last record is the one for this run. back()
    // needs at least one record to refer to.
    ASSERT_TRUE(model.undoMove(model.listMoveUndo.back()));
    EXPECT_EQ(stateOf(model), before);
}

// One operation that succeeds. `after` must name each pile that still holds cards, and `records`
// is the complete expected listMoveUndo, so an empty one demands that nothing was recorded.
struct DoCase {
    const char* name;
    Layout before;
    std::function<void(KlondikeManager&)> act;
    Layout after;
    std::vector<MoveKlondike> records;
    // Change of numOfCardIsUp: 1 for a move out of the waste, whose face-up cards are not counted,
    // and 0 between columns and foundations, where the card was counted already.
    int faceUpGained;
};

TEST_F(MoveRulesTest, DoOperationsMoveTheCardsAndRecordTheMove) {
    // The flag in a record tells what the source column is left with: false for the face-down 3C
    // under AH, true for the face-up 3C under 2H and for an emptied column. Records of moves out
    // of a foundation or the waste carry false. 3C* is still face down afterwards, so the
    // operation itself does not turn it up. With true as last argument the column move is made but
    // not recorded.
    const DoCase cases[] = {
        {"run of four keeps its order and the cards below",
         {{0, "5D* 9S 8H 7C 6D"}, {3, "TH"}},
         [](KlondikeManager& m) { m.doMoveCardFromTableToTable(0, 3, cardIdOf("9S"), false); },
         {{0, "5D*"}, {3, "TH 9S 8H 7C 6D"}},
         {moveOf(0, 3, "9S", false)},
         0},
        {"column emptied onto an empty column",
         {{2, "KS QH"}},
         [](KlondikeManager& m) { m.doMoveCardFromTableToTable(2, 5, cardIdOf("KS"), false); },
         {{5, "KS QH"}},
         {moveOf(2, 5, "KS", true)},
         0},
        {"column move made by an undo leaves no record",
         {{0, "9S 8H"}, {3, "TH"}},
         [](KlondikeManager& m) { m.doMoveCardFromTableToTable(0, 3, cardIdOf("8H"), true); },
         {{0, "9S"}, {3, "TH 8H"}},
         {},
         0},
        {"column to foundation uncovering a face-down card",
         {{1, "3C* AH"}},
         [](KlondikeManager& m) { m.doMoveCardFromTableToFoundation(1, 7, cardIdOf("AH"), false); },
         {{1, "3C*"}, {7, "AH"}},
         {moveOf(1, 7, "AH", false)},
         0},
        {"column to foundation leaving a face-up card",
         {{1, "3C 2H"}, {8, "AH"}},
         [](KlondikeManager& m) { m.doMoveCardFromTableToFoundation(1, 8, cardIdOf("2H"), false); },
         {{1, "3C"}, {8, "AH 2H"}},
         {moveOf(1, 8, "2H", true)},
         0},
        {"foundation to column",
         {{7, "AS 2S"}, {0, "3H"}},
         [](KlondikeManager& m) { m.doMoveCardFromFoundationToTable(7, 0, cardIdOf("2S"), false); },
         {{7, "AS"}, {0, "3H 2S"}},
         {moveOf(7, 0, "2S")},
         0},
        {"foundation to foundation",
         {{7, "AS"}},
         [](KlondikeManager& m) { m.doMoveCardFromFoundationToFoundation(7, 9, cardIdOf("AS"), false); },
         {{9, "AS"}},
         {moveOf(7, 9, "AS")},
         0},
        {"waste top to a column",
         {{11, "KH 5S 4D"}},
         [](KlondikeManager& m) { m.doMoveCardFromWasteToTable(4, cardIdOf("KH"), false); },
         {{11, "5S 4D"}, {4, "KH"}},
         {moveOf(11, 4, "KH")},
         1},
        {"waste top to a foundation",
         {{11, "AD 5S"}},
         [](KlondikeManager& m) { m.doMoveCardFromWasteToFoundation(10, cardIdOf("AD"), false); },
         {{11, "5S"}, {10, "AD"}},
         {moveOf(11, 10, "AD")},
         1},
    };
    for (const DoCase& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.before);
        // Read after layOut, which sets the count for the new position.
        const int faceUpBefore = model.numOfCardIsUp;
        // The comparison below is with the whole list, so only what this row adds may be in it.
        model.listMoveUndo.clear();
        c.act(model);
        expectTable(c.after);
        EXPECT_EQ(model.listMoveUndo, c.records);
        EXPECT_EQ(model.numOfCardIsUp, faceUpBefore + c.faceUpGained);
    }
}

// The operations guard themselves: given a wrong pile, a card that is not the one to take, or the
// undo flag where it is not accepted, they leave piles, face-up count and records as they were.
TEST_F(MoveRulesTest, DoOperationWithABrokenPreconditionChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(KlondikeManager&)> act;
    };
    // The operations take card ids, except the draw, which takes the card with its face flag. The
    // lambdas capture these locals by reference, so they have to outlive the loop that runs the
    // rows.
    const int nineS = cardIdOf("9S"), aceS = cardIdOf("AS"), queenH = cardIdOf("QH");
    const Case cases[] = {
        {"column move of a card not in the column",
         [&](auto& m) { m.doMoveCardFromTableToTable(0, 1, queenH, false); }},
        {"column move onto its own column", [&](auto& m) { m.doMoveCardFromTableToTable(0, 0, nineS, false); }},
        {"column move past the table", [&](auto& m) { m.doMoveCardFromTableToTable(0, 13, nineS, false); }},
        {"column move from before the table", [&](auto& m) { m.doMoveCardFromTableToTable(-1, 1, nineS, false); }},
        {"column move onto a foundation", [&](auto& m) { m.doMoveCardFromTableToTable(0, 7, nineS, false); }},
        {"foundation move from an empty column",
         [&](auto& m) { m.doMoveCardFromTableToFoundation(2, 8, aceS, false); }},
        {"foundation move of a card under the top",
         [&](auto& m) { m.doMoveCardFromTableToFoundation(0, 8, cardIdOf("5D"), false); }},
        {"foundation move to the waste", [&](auto& m) { m.doMoveCardFromTableToFoundation(0, 11, nineS, false); }},
        {"foundation move from the waste", [&](auto& m) { m.doMoveCardFromTableToFoundation(11, 8, queenH, false); }},
        {"from an empty foundation", [&](auto& m) { m.doMoveCardFromFoundationToTable(8, 1, aceS, false); }},
        {"from a foundation, not its top", [&](auto& m) { m.doMoveCardFromFoundationToTable(7, 1, nineS, false); }},
        {"foundation to the stock", [&](auto& m) { m.doMoveCardFromFoundationToTable(7, 12, aceS, false); }},
        {"foundation onto itself", [&](auto& m) { m.doMoveCardFromFoundationToFoundation(7, 7, aceS, false); }},
        {"foundation past the table", [&](auto& m) { m.doMoveCardFromFoundationToFoundation(7, 99, aceS, false); }},
        {"waste card under the top", [&](auto& m) { m.doMoveCardFromWasteToTable(2, cardIdOf("2C"), false); }},
        {"waste to no column", [&](auto& m) { m.doMoveCardFromWasteToTable(-5, queenH, false); }},
        {"waste to a column as a foundation", [&](auto& m) { m.doMoveCardFromWasteToFoundation(3, queenH, false); }},
        {"draw of a card not on top of the stock",
         [&](auto& m) { m.doMoveCardFromStockToWaste(cardOf("3D*"), false); }},
        {"waste to a column as an undo", [&](auto& m) { m.doMoveCardFromWasteToTable(1, queenH, true); }},
        {"waste to a foundation as an undo", [&](auto& m) { m.doMoveCardFromWasteToFoundation(8, queenH, true); }},
        {"draw as an undo", [&](auto& m) { m.doMoveCardFromStockToWaste(cardOf("4S*"), true); }},
        {"turn onto a stock that is not empty", [](auto& m) { m.DoTurnStock(); }},
        {"turn up a foundation, waste or stock",
         [](auto& m) {
             // A turn would show on 7 and 12, whose top cards are face down. Pile 8 is empty, and
             // 13 and -1 must be refused before they are used as an index.
             for (int pile : {7, 8, 11, 12, 13, -1}) m.doUpCardLeftFromPile(pile, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Laid anew for each row, with QH as the waste's top and 4S* as the stock's. The undo rows
        // name just these cards, so it is the flag that stops them. The row that draws 3D* relies
        // on the fresh settings drawing one card: with draw three, a stock of two is taken from
        // its lower card and 3D* would be the right choice.
        layOut({{0, "5D* 9S"}, {1, "TH"}, {7, "AS*"}, {11, "QH 2C"}, {12, "3D* 4S*"}});
        const TableState before = stateOf(model);
        c.act(model);
        EXPECT_EQ(stateOf(model), before);
        EXPECT_TRUE(model.listMoveUndo.empty());
    }
}

TEST_F(MoveRulesTest, EmptyStockOrWasteOrAnUnknownModeRefusesToDrawOrTurn) {
    for (int mode : {GAME_MODE_DRAW_ONE, GAME_MODE_DRAW_THREE}) {
        settings().gameMode = mode;
        layOut({{11, "QH 2C"}, {0, "KS"}});
        const TableState before = stateOf(model);
        // QH is the waste's top, not a stock card. With an empty stock the draw must neither take
        // it nor turn the waste over by itself.
        model.doMoveCardFromStockToWaste(cardOf("QH*"), false);
        EXPECT_EQ(stateOf(model), before);
    }
    // Stock and waste are both empty, so turning has nothing to bring back.
    layOut({{0, "KS"}});
    model.DoTurnStock();
    expectTable({{0, "KS"}});

    // 7 is neither of the two modes. 4S* is the top of the stock and would be drawn with draw one,
    // so the mode alone causes the refusal.
    settings().gameMode = 7;
    layOut({{12, "3D* 4S*"}});
    model.doMoveCardFromStockToWaste(cardOf("4S*"), false);
    expectTable({{12, "3D* 4S*"}});
    EXPECT_TRUE(model.listMoveUndo.empty());
}

// Draw three takes three cards, or what is left if the stock has fewer. They keep their list order
// and go in front of the waste, so the deepest card drawn becomes its top: AS* 2C* 3D* 4S* 5H*
// with 3D* chosen leaves AS* 2C* and a waste of 3D 4S 5H.
TEST_F(MoveRulesTest, DrawTakesOneOrUpToThreeCards) {
    struct Case {
        const char* name;
        int mode;
        const char* stock;
        const char* waste;
        const char* chosen;  // the card the table hands over
        const char* stockAfter;
        const char* wasteAfter;
        // The stock's top before the draw, still face down, even where the chosen card is another:
        // 5H* when 3D* is handed over.
        const char* recorded;
    };
    const Case cases[] = {
        {"draw one", GAME_MODE_DRAW_ONE, "2C* 3D* 4S*", "KC", "4S*", "2C* 3D*", "4S KC", "4S*"},
        {"draw three of five", GAME_MODE_DRAW_THREE, "AS* 2C* 3D* 4S* 5H*", "", "3D*", "AS* 2C*", "3D 4S 5H", "5H*"},
        {"draw three onto a waste", GAME_MODE_DRAW_THREE, "3D* 4S* 5H*", "KC", "3D*", "", "3D 4S 5H KC", "5H*"},
        {"draw three of two", GAME_MODE_DRAW_THREE, "4S* 5H*", "KC", "4S*", "", "4S 5H KC", "5H*"},
        {"draw three of one", GAME_MODE_DRAW_THREE, "5H*", "", "5H*", "", "5H", "5H*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().gameMode = c.mode;
        layOut({{12, c.stock}, {11, c.waste}});
        model.listMoveUndo.clear();
        model.doMoveCardFromStockToWaste(cardOf(c.chosen), false);
        EXPECT_EQ(pileText(PILE_STOCK), c.stockAfter);
        EXPECT_EQ(pileText(PILE_WASTE), c.wasteAfter);
        EXPECT_EQ(model.listMoveUndo, (std::vector<MoveKlondike>{moveOf(12, 11, c.recorded)}));
        // The drawn cards are face up but lie in the waste, which does not count, and no column is
        // laid here.
        EXPECT_EQ(model.numOfCardIsUp, 0);
    }
}

// Each single draw moves the stock's last card to the front of the waste, so after a full pass the
// waste lists the cards in the stock's old order. Turning has to keep that order; reversing it
// would change the next pass.
TEST_F(MoveRulesTest, TurningTheWasteGivesBackTheStockOfThePass) {
    model.DoDealNewGame();
    const CardList stockBefore = model.listPile[PILE_STOCK];
    // A deal leaves 52 - 28 = 24 cards in the stock. The top is looked up anew for each draw, and
    // one round more would call back() on an empty list.
    for (int i = 0; i < 24; ++i) model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
    ASSERT_EQ(model.listPile[PILE_WASTE].size(), 24u);
    // Copied before the turn empties the waste. As the last card drawn, it was the bottom card of
    // the stock.
    const CardDataKlondike wasteTop = model.listPile[PILE_WASTE].front();
    model.listMoveUndo.clear();

    model.DoTurnStock();

    EXPECT_EQ(model.listPile[PILE_STOCK], stockBefore);
    EXPECT_TRUE(model.listPile[PILE_WASTE].empty());
    EXPECT_EQ(model.listMoveUndo, (std::vector<MoveKlondike>{{PILE_WASTE, PILE_STOCK, wasteTop, false}}));
    // The seven column tops of the deal; drawing and turning the waste over leave the count alone.
    EXPECT_EQ(model.numOfCardIsUp, 7);
}

TEST_F(MoveRulesTest, TurningUpTouchesOnlyAFaceDownColumnTop) {
    struct Case {
        const char* column;
        const char* after;
        int gained;
    };
    // Only KS 4D* gains a card. In 4D* QH the top is up already and the face-down card beneath it
    // stays hidden.
    const Case cases[] = {{"KS 4D*", "KS 4D", 1}, {"4D* QH", "4D* QH", 0}, {"", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        layOut({{6, c.column}});
        const int before = model.numOfCardIsUp;
        // 99 is no pile, so the second argument cannot be what decides about the turn.
        model.doUpCardLeftFromPile(6, 99);
        EXPECT_EQ(pileText(6), c.after);
        EXPECT_EQ(model.numOfCardIsUp, before + c.gained);
    }
}

// The flag is worked out from the source pile as it stands at the call, so saving belongs after
// the cards have left. False for a column means that its top is face down; true means that the top
// is up or the column is empty. For other piles it is false, even with the face-up AH on pile 8.
TEST_F(MoveRulesTest, RecordSaysWhetherTheSourceColumnNeedsTurningUp) {
    struct Case {
        int from;
        const char* source;
        bool isUpLast;
    };
    const Case cases[] = {{3, "", true},   {3, "9D* 5S", true}, {3, "9D* 5S*", false},
                          {11, "", false}, {8, "AH", false},    {12, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.source);
        layOut({{c.from, c.source}});
        model.listMoveUndo.clear();
        // KH is nowhere on the table: saving writes down the move it is given and does not check
        // it.
        model.saveMoveForUndo(c.from, 5, cardOf("KH"));
        EXPECT_EQ(model.listMoveUndo, (std::vector<MoveKlondike>{moveOf(c.from, 5, "KH", c.isUpLast)}));
    }
}

}  // namespace
}  // namespace rules_test
