/*
 * Drives the Klondike board through real taps and drags, then checks that undo and hints leave the
 * model, the counters and the drawn table in agreement. A test lays out piles as text with
 * resumeWith, acts on the board or the scene, and lets simulated time pass with step, advance or
 * settle before it looks again. Timing matters throughout: undo blocks input briefly, and a hint
 * run lasts several seconds, refuses undo and ends early on a touch. Pile text marks a face-down
 * card with "*"; the last card is the top one in columns and stock, while the waste is played from
 * its first card.
 */
#include <functional>

#include "BoardFixture.h"
#include "game/play/SolverLink.h"
#include "tests/rules/RulesFixture.h"

using namespace engine;

namespace play_test {
namespace {

// Holds what an undo must bring back. The piles are kept as text, so a comparison covers order and
// facing as well as which cards lie where.
struct Snapshot {
    std::vector<std::string> piles;
    int score, moves, faceUp;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(BoardTest*, KlondikeManager* m, SettingsKlondike* s) {
    Snapshot snap{{}, s->currentScore, s->currentMove, m->numOfCardIsUp};
    for (int p = 0; p < NUM_PILES; ++p) snap.piles.push_back(rules_test::textOf(m->listPile[p]));
    return snap;
}

TEST_F(BoardTest, EveryKindOfMoveIsUndoneWithItsScoreAndCount) {
    struct Case {
        const char* name;
        Layout layout;
        int mode;
        std::function<void(BoardTest*)> move;
        int scoreAfterMove;
    };
    // The inner lambda captures token and pile by value because it runs long after dragTo has
    // returned.
    auto dragTo = [](const char* token, int pile) {
        return [token, pile](BoardTest* t) { t->drag(t->at(token), t->pilePoint(pile)); };
    };
    // Scores start from 0, so each expected value is the move's own worth. The foundation move
    // that uncovers 9S gives 15: 10 as for waste to foundation, plus 5 for the uncovered card.
    // Taking a card off a foundation may push the score below zero, to -10.
    const Case cases[] = {
        {"column to column, uncovering",
         {{1, "9S* 8H 7C"}, {2, "9C"}},
         0,
         [](BoardTest* t) {
             // 7C covers the middle of 8H, so the drag grips 0.3 of a card height above the
             // centre, in the strip that still shows. The same offset at the target keeps the
             // dragged distance exactly that from 8H to 9C.
             Vec2 grip(0, 0.3f * t->cardSize().height);
             t->drag(t->at("8H") + grip, t->at("9C") + grip);
         },
         5},
        {"column to foundation, uncovering", {{1, "9S* AH"}}, 0, dragTo("AH", 7), 15},
        {"foundation to column",
         {{7, "AH 2H 3H"}, {2, "4S"}},
         0,
         [](BoardTest* t) { t->drag(t->at("3H"), t->at("4S")); },
         -10},
        {"waste to column",
         {{PILE_WASTE, "QD 5C"}, {4, "KS"}},
         0,
         [](BoardTest* t) { t->drag(t->at("QD"), t->at("KS")); },
         5},
        {"waste to foundation", {{PILE_WASTE, "AD 5C 7H 8H"}}, 0, dragTo("AD", 9), 10},
        {"foundation to foundation", {{7, "AS"}}, 0, dragTo("AS", 10), 0},
        {"draw one", {}, 0, [](BoardTest* t) { t->tap(t->pilePoint(PILE_STOCK)); }, 0},
        {"draw three", {}, 1, [](BoardTest* t) { t->tap(t->pilePoint(PILE_STOCK)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an untouched game, so the fixture is set up again by hand and its
        // harness is released at the end of the loop body.
        SetUp();
        board = nullptr;
        resumeWith(c.layout, c.mode);
        Snapshot before = snapshotOf(this, model(), settings());
        c.move(this);
        EXPECT_EQ(settings()->currentScore, c.scoreAfterMove);
        EXPECT_EQ(settings()->currentMove, 1);
        // The move's animation must end and its sounds be cleared first, so that the single sound
        // expected below can only come from the undo.
        settle();
        harness->audio().clear();
        scene->DoUnDoGame();
        EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/place_card1.wav"});
        EXPECT_TRUE(model()->listMoveUndo.empty());
        EXPECT_FALSE(board->touchInputEnabled);
        // A second undo inside the 0.2 s block is dropped.
        scene->DoUnDoGame();
        EXPECT_EQ(sounds().size(), 1u);
        advance(0.2);
        EXPECT_TRUE(board->touchInputEnabled);
        settle();
        Snapshot after = snapshotOf(this, model(), settings());
        EXPECT_EQ(after.piles, before.piles);
        // Undo takes the move off the count; it does not count as a move itself.
        EXPECT_EQ(after.moves, 0);
        EXPECT_EQ(after.faceUp, before.faceUp);
        EXPECT_EQ(after.score, 0);
        expectTableMatchesModel();
        // Nothing left to undo: no sound.
        scene->DoUnDoGame();
        EXPECT_EQ(sounds().size(), 1u);
        harness.reset();
    }
}

TEST_F(BoardTest, UndoingATurnOfTheStockBringsTheWasteBackFaceUp) {
    resumeWith({{PILE_WASTE, "5S 4C 3D 2S 9H"}});
    // The stock is emptied onto the foundations so that the next tap turns the waste over instead
    // of drawing. Card id 6, for example, goes to pile 7 + 6 % 4 = 9. The copy is needed because
    // the pile is cleared before the loop reads its cards.
    CardList rest = model()->listPile[PILE_STOCK];
    model()->listPile[PILE_STOCK].clear();
    for (const auto& c : rest) model()->listPile[7 + c.cardId % 4].push_back({c.cardId, true});
    board->DoResumeGame();
    settle();
    tap(pilePoint(PILE_STOCK));
    settle();
    // Turning over keeps the list order and only flips the cards. 9H, at the far end of the waste,
    // thereby becomes the top of the stock.
    ASSERT_EQ(pileText(PILE_STOCK), "5S* 4C* 3D* 2S* 9H*");
    scene->DoUnDoGame();
    settle();
    EXPECT_EQ(pileText(PILE_WASTE), "5S 4C 3D 2S 9H");
    EXPECT_EQ(at("5S"), ui()->wasteFanPositions[0]);
    EXPECT_EQ(settings()->currentMove, 0);
    expectTableMatchesModel();
}

TEST_F(BoardTest, ADrawRecordWhoseCardLeftTheWasteIsDroppedAndUndoGoesOn) {
    resumeWith({{0, "9H"}});
    tap(pilePoint(PILE_STOCK));
    settle();
    const std::string drawn = pileText(PILE_WASTE);
    ASSERT_EQ(model()->listMoveUndo.size(), 1u);
    // A draw whose card lies somewhere else than the waste.
    model()->listMoveUndo.push_back({PILE_STOCK, PILE_WASTE, {id("9H"), false}, false});
    scene->DoUnDoGame();
    // This call removes just the stale record and moves nothing; the real draw beneath it waits
    // for the next undo.
    EXPECT_EQ(model()->listMoveUndo.size(), 1u);
    EXPECT_EQ(pileText(PILE_WASTE), drawn);
    EXPECT_EQ(pileText(0), "9H");
    settle();
    scene->DoUnDoGame();
    EXPECT_TRUE(model()->listMoveUndo.empty());
    EXPECT_TRUE(pileText(PILE_WASTE).empty());
    settle();
    expectTableMatchesModel();
}

TEST_F(BoardTest, HintsShowOneGhostPerSecondAndEndAfterTheLast) {
    // Three hints: 8H onto 9C, 5D onto 6S, and the waste's AC to a foundation.
    resumeWith({{0, "8H"}, {1, "9C"}, {2, "5D"}, {3, "6S"}, {PILE_WASTE, "AC"}});
    ASSERT_EQ(model()->getAllMoveForHint().size(), 3u);
    const float dt = 0.05f;
    scene->DoHintGame();
    EXPECT_FALSE(board->hintEnabled);
    struct Sample {
        double t;
        int ghosts;
    };
    // Shown at 0, 1 and 2 s; each removed 0.65 s after the frame that showed it.
    const Sample samples[] = {{0.05, 1}, {0.65, 1}, {0.75, 0}, {1.05, 1}, {2.05, 1}, {2.6, 1}, {2.75, 0}};
    double now = 0;
    for (const auto& s : samples) {
        // The small tolerance keeps rounding in the summed frame times from adding a frame.
        while (now < s.t - 1e-6) {
            step(dt);
            now += dt;
        }
        EXPECT_EQ(children(TAG_HINT_GHOST), s.ghosts) << "at " << s.t;
    }
    EXPECT_TRUE(board->hintEnabled);
    // The real cards never moved.
    expectTableMatchesModel();
}

TEST_F(BoardTest, AGhostRunOntoAColumnStacksBelowItsTopCard) {
    resumeWith({{1, "TD"}, {2, "5S* 9C 8H 7S"}});
    scene->DoHintGame();
    step();
    // Late enough for the ghosts to have reached their places, yet before their removal at 0.65 s.
    advance(0.4);
    ASSERT_EQ(children(TAG_HINT_GHOST), 3);
    std::vector<float> ys;
    // Heights are collected in child order, so the checks below rely on the ghost of 9C, the head
    // of the run, coming first. Each card then lies 0.4 of a height below the one before.
    for (Node* n : board->getChildren())
        if (n->getTag() == TAG_HINT_GHOST) ys.push_back(n->getPositionY());
    const float h = cardSize().height;
    EXPECT_NEAR(ys[0], at("TD").y - 0.4f * h, 0.01);
    EXPECT_NEAR(ys[1], at("TD").y - 0.8f * h, 0.01);
    EXPECT_NEAR(ys[2], at("TD").y - 1.2f * h, 0.01);
}

TEST_F(BoardTest, WithoutAMoveTheHintPointsAtTheStock) {
    // Nothing to play: the stock's top card shakes and hints are free at once.
    resumeWith({{0, "9H"}});
    CardSpriteKlondike* top = board->cardSprites[model()->listPile[PILE_STOCK].back().cardId];
    scene->DoHintGame();
    step();
    EXPECT_TRUE(board->hintEnabled);
    EXPECT_EQ(top->getNumberOfRunningActionsByTag(CARD_ACTION_VIBRATE), 1u);
    EXPECT_TRUE(top->yellowFrame->isVisible());
    EXPECT_EQ(children(TAG_HINT_GHOST), 0);
    settle();
    EXPECT_EQ(top->getPosition(), pilePoint(PILE_STOCK));
}

// No card can move: the solver is asked (its answer comes later, in a box)
// and the stock hint shows meanwhile; with a card to move it is not asked.
TEST_F(BoardTest, AHintWithNoCardToMoveAsksTheSolverAndStillShows) {
    int asked = 0;
    // The installed callback refers to the local counter, so it must be taken out again before the
    // test returns.
    solverlink::install({[&asked] { ++asked; }, [](bool) {}});
    resumeWith({{0, "9H"}});
    scene->DoHintGame();
    step();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(board->cardSprites[model()->listPile[PILE_STOCK].back().cardId]->getNumberOfRunningActionsByTag(
                  CARD_ACTION_VIBRATE),
              1u);
    // 8S can go onto 9H here, so the count must stay at 1.
    resumeWith({{0, "9H"}, {1, "8S"}});
    scene->DoHintGame();
    EXPECT_EQ(asked, 1);
    solverlink::install({});
}

TEST_F(BoardTest, WithAnEmptyStockTheRecycleSignBlinks) {
    resumeWith({{PILE_WASTE, "9H 9D"}});
    CardList rest = model()->listPile[PILE_STOCK];
    model()->listPile[PILE_STOCK].clear();
    // Everything left is put face down on column 0 or foundations 8 to 10, so that no move
    // remains; the assertion below confirms it. Id 4 goes to column 0 and id 5 to pile 8.
    for (const auto& c : rest) model()->listPile[c.cardId % 4 == 0 ? 0 : 7 + c.cardId % 4].push_back({c.cardId, false});
    ASSERT_TRUE(model()->getAllMoveForHint().empty());
    scene->DoHintGame();
    EXPECT_TRUE(board->hintEnabled);
    Node* sign = board->getChildByTag(TAG_RECYCLE_SIGN);
    step();
    EXPECT_EQ(sign->getNumberOfRunningActions(), 1u);
    EXPECT_LT(sign->getOpacity(), 255);
    advance(0.4);
    EXPECT_EQ(sign->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sign->getOpacity(), 255);
}

TEST_F(BoardTest, AGhostShownAfterACancelledHintLivesItsFullTime) {
    resumeWith({{0, "8H"}, {1, "9C"}});
    scene->DoHintGame();
    advance(0.3);
    ASSERT_EQ(children(TAG_HINT_GHOST), 1);
    tap({pilePoint(4).x, 300});  // bare table: the run is cancelled
    ASSERT_EQ(children(TAG_HINT_GHOST), 0);
    scene->DoHintGame();
    step();
    // A removal timer left over from the cancelled ghost would fire within this wait. The new
    // ghost must outlast it and go only once its own 0.65 s are over.
    advance(0.55);
    EXPECT_EQ(children(TAG_HINT_GHOST), 1);
    advance(0.1);
    EXPECT_EQ(children(TAG_HINT_GHOST), 0);
}

TEST_F(BoardTest, ATouchCancelsARunningHintAndUndoWaitsForIt) {
    resumeWith({{0, "8H"}, {1, "9C"}, {2, "5D"}, {3, "6S"}, {PILE_WASTE, "AC"}});
    tap(pilePoint(PILE_STOCK));  // something to undo
    settle();
    scene->DoHintGame();
    advance(1.05);
    EXPECT_GE(children(TAG_HINT_GHOST), 1);
    size_t history = model()->listMoveUndo.size();
    scene->DoUnDoGame();
    EXPECT_EQ(model()->listMoveUndo.size(), history);  // refused during hints
    tap({pilePoint(4).x, 300});                        // bare table
    EXPECT_EQ(children(TAG_HINT_GHOST), 0);
    EXPECT_EQ(board->getNumberOfRunningActionsByTag(TAG_HINT_ACTION), 0u);
    EXPECT_TRUE(board->hintEnabled);
    // Long enough for the remaining hints to have appeared had the cancelled run gone on.
    advance(2.0);
    EXPECT_EQ(children(TAG_HINT_GHOST), 0);
    scene->DoUnDoGame();
    EXPECT_EQ(model()->listMoveUndo.size(), history - 1);
}

}  // namespace
}  // namespace play_test
