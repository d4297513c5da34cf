/*
 * Tests the solver's verdicts from plain text up to the table the player sees. The first cases fix
 * the wording of moves and messages and the test for a dealt position. The PlayedGame cases then
 * play a bare model, turn its undo history into a list of positions and hand that list to analyse,
 * whose Verdict is checked or worded by message. The last group gives ready-made verdicts to an
 * AnswerHandler over a real board, answers the recorded box and counts the undo entries left. The
 * model reads shared singletons for audio and settings, so these must be in place before a game is
 * made.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/desktop/Winnability.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/core/AudioEngine.h"
#include "game/bridge/MyExtDialog.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeSolver.h"
#include "tests/rules/RulesFixture.h"
#include "tests/winnability/AnsweringBoardFixture.h"

using namespace winnability;

namespace {

TEST(Winnability, MovesReadAsAPlayerWouldSayThem) {
    struct Case {
        MoveKlondike move;
        const char* text;
    };
    // Card ids count by rank, then suit: 24 is 6 * 4 + 0, the 7 of spades, and 38 is 9 * 4 + 2,
    // the 10 of diamonds. Piles 0 to 6 are the columns, 7 to 10 the foundations, 11 the waste and
    // 12 the stock, so pile 9 reads as foundation 3.
    const Case cases[] = {
        {{12, 11, {5, false}, false}, "draw"},
        {{11, 12, {5, true}, false}, "turn the waste over"},
        {{2, 4, {24, true}, false}, "7\u2660 from column 3 to column 5"},
        {{11, 7, {3, true}, false}, "A\u2665 from the waste to foundation 1"},
        {{10, 0, {38, true}, false}, "10\u2666 from foundation 4 to column 1"},
        {{6, 9, {51, true}, true}, "K\u2665 from column 7 to foundation 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(describeMove(c.move), c.text);
}

TEST(Winnability, MessagesSayWhatTheSolverFound) {
    EXPECT_EQ(message({Verdict::Kind::StillWinnable, 0}), "This game can still be won.");
    EXPECT_EQ(message({Verdict::Kind::WinnableAfterUndos, 4}),
              "This game can no longer be won. Undo 4 moves to get back to a game that can be won.");
    // A single undo takes the singular "move".
    EXPECT_EQ(message({Verdict::Kind::WinnableAfterUndos, 1}),
              "This game can no longer be won. Undo 1 move to get back to a game that can be won.");
    EXPECT_EQ(message({Verdict::Kind::NoAnswer, 0}), "No answer in time.");
    // A game resumed without its history: lost, but not known to have been lost as dealt.
    const std::string unknown = message({Verdict::Kind::NeverWinnable, 0}, false);
    // rfind from position 0 can match at the very start and nowhere else, which makes this a
    // prefix test.
    EXPECT_EQ(unknown.rfind("This game cannot be won from here.", 0), 0u) << unknown;
    EXPECT_NE(unknown.find("not known"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("from the start"), std::string::npos) << unknown;
}

TEST(Winnability, OnlyAPositionAsDealtCountsAsTheDeal) {
    KlondikeManager m;
    // The deck goes in unshuffled: which card lies where does not matter here, just the shape of
    // the deal.
    m.DoDealCard(KlondikeManager().listCardDeck);
    EXPECT_TRUE(isDealtPosition(m.listPile));
    auto drawn = m.listPile;
    // The id is read from the stock before the card is popped; afterwards back() would be another
    // card.
    drawn[PILE_WASTE].push_back({drawn[PILE_STOCK].back().cardId, true});
    drawn[PILE_STOCK].pop_back();
    EXPECT_FALSE(isDealtPosition(drawn));
    auto turned = m.listPile;
    // Every pile keeps its size here, so the face-up flags alone must give the position away.
    turned[PILE_TABLEAU_LAST][0].isUp = true;
    EXPECT_FALSE(isDealtPosition(turned));
    // An empty list of piles must be answered with false.
    EXPECT_FALSE(isDealtPosition({}));
}

// Games played straight on the model, without a board.
struct PlayedGame : ::testing::Test {
    engine::headless::HeadlessAudio audio;
    void SetUp() override {
        engine::AudioEngine::set(&audio);
        // A fresh record for each test, so that a game mode set by one does not reach the next.
        delete SettingsKlondike::instance;
        SettingsKlondike::instance = new SettingsKlondike();
        settingsKlondike()->isSoundOn = false;
    }
    // The audio object is a member and dies with the fixture, so the engine must let go of it
    // first.
    void TearDown() override { engine::AudioEngine::set(nullptr); }

    // A random legal move through the model, as the table would make it.
    static bool playRandomMove(KlondikeManager& m, std::mt19937& rng) {
        // The moves are listed for draw three whatever the settings say, so a test that calls this
        // sets the same mode there.
        auto moves = KlondikeSolver::legalMoves(m.listPile, GAME_MODE_DRAW_THREE);
        if (moves.empty()) return false;
        MoveKlondike mv = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
        const int from = mv.fromPile, to = mv.toPile, id = mv.card.cardId;
        // The order of the branches matters: the waste's move to the stock is taken out first,
        // then its moves to a column, so what is left of the waste goes to a foundation.
        if (from == PILE_STOCK)
            m.doMoveCardFromStockToWaste({m.listPile[PILE_STOCK].back().cardId, false}, false);
        else if (from == PILE_WASTE && to == PILE_STOCK)
            m.DoTurnStock();
        else if (from == PILE_WASTE && isTableauPile(to))
            m.doMoveCardFromWasteToTable(to, id, false);
        else if (from == PILE_WASTE)
            m.doMoveCardFromWasteToFoundation(to, id, false);
        else if (isTableauPile(from) && isTableauPile(to))
            m.doMoveCardFromTableToTable(from, to, id, false);
        else if (isTableauPile(from))
            m.doMoveCardFromTableToFoundation(from, to, id, false);
        else if (isTableauPile(to))
            m.doMoveCardFromFoundationToTable(from, to, id, false);
        else
            m.doMoveCardFromFoundationToFoundation(from, to, id, false);
        // Comes after the move, when the card beneath has become the top of its column.
        if (isTableauPile(from)) m.doUpCardLeftFromPile(from, to);
        return true;
    }
};

// Seed 13 in draw one is lost as dealt: each red Jack needs a black Queen to
// leave its column, and a black Queen lies under each of them.
TEST_F(PlayedGame, AFreshDealThatCannotBeWonIsCalledALostDealNotALostGame) {
    CardList order = KlondikeManager().listCardDeck;
    std::mt19937 rng(13);
    KlondikeManager::shuffleDeck(order, rng);
    KlondikeManager m;
    m.DoDealCard(order);
    // Nothing has been played, so the list holds the deal alone and no undo can lead anywhere
    // better.
    const Verdict v = analyse(positionsBackToTheDeal(m), GAME_MODE_DRAW_ONE, 30.0);
    ASSERT_EQ(v.kind, Verdict::Kind::NeverWinnable);
    const std::string said = message(v);
    EXPECT_EQ(said.rfind("This deal cannot be won", 0), 0u) << said;
    EXPECT_EQ(said.find("no longer"), std::string::npos) << said;
}

TEST_F(PlayedGame, PositionsGoBackThroughTheHistoryToTheDeal) {
    settingsKlondike()->gameMode = GAME_MODE_DRAW_THREE;
    KlondikeManager m;
    m.DoDealNewGame();
    // Copied before the first move, to compare with the far end of the list.
    auto dealt = m.listPile;
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) playRandomMove(m, rng);
    auto positions = positionsBackToTheDeal(m);
    // One position per undo entry and the current one in front, so an index into the list is also
    // a number of undos: after 40 moves, 0 is now and 40 is the deal.
    ASSERT_EQ(positions.size(), m.listMoveUndo.size() + 1);
    EXPECT_EQ(positions.front(), m.listPile);
    EXPECT_EQ(positions.back(), dealt);
    EXPECT_EQ(m.listMoveUndo.size(), 40u);  // the model itself is untouched
}

// Random play blunders into lost positions now and then; the verdict must
// name exactly the number of undos back to the nearest winnable one.
TEST_F(PlayedGame, TheVerdictCountsTheUndosBackToTheNearestWinnablePosition) {
    settingsKlondike()->gameMode = GAME_MODE_DRAW_THREE;
    int found = 0;
    for (uint32_t seed = 1; seed < 400 && found < 1; ++seed) {
        KlondikeManager m;
        m.DoDealNewGame();
        // Starting from a deal proved winnable guarantees that a lost position met later has a
        // winnable one behind it.
        if (KlondikeSolver::solve(m.listPile, GAME_MODE_DRAW_THREE, {2'000'000, 1.0}).result != SolveResult::Winnable)
            continue;
        std::mt19937 rng(seed);
        for (int i = 0; i < 60 && playRandomMove(m, rng); ++i) {
            auto now = KlondikeSolver::solve(m.listPile, GAME_MODE_DRAW_THREE, {2'000'000, 1.0});
            if (now.result == SolveResult::Winnable) continue;
            // Neither proved won nor lost within the limits: this game can serve no further, so
            // the next one is tried.
            if (now.result != SolveResult::Unwinnable) break;
            auto positions = positionsBackToTheDeal(m);
            Verdict v = analyse(positions, GAME_MODE_DRAW_THREE, 30.0);
            ASSERT_EQ(v.kind, Verdict::Kind::WinnableAfterUndos) << "seed " << seed;
            // Also guards the index v.undos - 1 below.
            ASSERT_GE(v.undos, 1);
            // The two solves pin the count from both sides. If the ninth move is the first to
            // lose, position 0 is lost and position 1 winnable, so the verdict must say 1.
            EXPECT_EQ(KlondikeSolver::solve(positions[v.undos], GAME_MODE_DRAW_THREE).result, SolveResult::Winnable);
            EXPECT_EQ(KlondikeSolver::solve(positions[v.undos - 1], GAME_MODE_DRAW_THREE).result,
                      SolveResult::Unwinnable);
            ++found;
            break;
        }
    }
    // Without this the test would pass when no lost position had ever been checked.
    EXPECT_GE(found, 1) << "no lost position reached: widen the search";
}

TEST_F(PlayedGame, AStillWinnableGameAndAnAnswerOutOfTime) {
    KlondikeManager m;
    for (auto& p : m.listPile) p.clear();
    // Ids rise, so each foundation is built from its Ace upwards, one suit to a pile: 0, 4, 8 go
    // to pile 7. The King of hearts, 51, stays in the first column, one move from the win.
    for (int id = 0; id < NUM_CARDS - 1; ++id) m.listPile[7 + id % 4].push_back({id, true});
    m.listPile[0].push_back({51, true});
    EXPECT_EQ(analyse({m.listPile}, GAME_MODE_DRAW_ONE, 5.0).kind, Verdict::Kind::StillWinnable);
    // The same easy position with no time at all must give no answer, not a guess.
    EXPECT_EQ(analyse({m.listPile}, GAME_MODE_DRAW_ONE, 0.0).kind, Verdict::Kind::NoAnswer);
}

}  // namespace

namespace {

// The answer as the player meets it: the game's box, Rewind through the board's own undo.
class AnswerOnTheTable : public winnability_test::AnsweringBoardTest {
protected:
    // Each tap settles before the next, and each leaves one entry in the undo history.
    void draw(int n) {
        for (int i = 0; i < n; ++i) {
            tap(pilePoint(PILE_STOCK));
            settle();
        }
    }
    // The handler plays its undos over several frames, so it gets its turn before each step of the
    // board.
    void drive(AnswerHandler& h, double seconds) {
        for (double t = 0; t < seconds; t += kDt) {
            h.driveUndos(kDt);
            step();
        }
    }
};

TEST_F(AnswerOnTheTable, RewindPlaysTheUndosAndNotNowLeavesTheGame) {
    draw(3);
    ASSERT_EQ(model()->listMoveUndo.size(), 3u);
    // Cancel comes first because it leaves the three draws in place for the second round; Rewind
    // then takes two away and leaves one.
    for (auto answer : {MyExt::MSGBOX_RESULT_CANCEL, MyExt::MSGBOX_RESULT_OK}) {
        SCOPED_TRACE(answer == MyExt::MSGBOX_RESULT_OK ? "Rewind" : "Not now");
        dialogs.clear();
        AnswerHandler h;
        h.asked(false);
        h.answered({Verdict::Kind::WinnableAfterUndos, 2});
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0], (std::vector<std::string>{
                                  "Quillmoor Desk",
                                  "This game can no longer be won. Undo 2 moves to get back to a game that can be won.",
                                  "Rewind", "Not now"}));
        MyExt::onMessageBoxResult(answer);
        drive(h, 2.0);
        EXPECT_EQ(model()->listMoveUndo.size(), answer == MyExt::MSGBOX_RESULT_OK ? 1u : 3u);
    }
    expectTableMatchesModel();
}

TEST_F(AnswerOnTheTable, AnAnswerOrARewindTheTableHasOutrunIsDropped) {
    draw(2);
    AnswerHandler late;
    late.asked(false);
    draw(1);
    // The draw came between question and answer, so the undo count no longer fits the table.
    late.answered({Verdict::Kind::WinnableAfterUndos, 1});
    EXPECT_TRUE(dialogs.empty()) << "asked about a table that has changed";

    AnswerHandler h;
    h.asked(false);
    h.answered({Verdict::Kind::WinnableAfterUndos, 2});
    ASSERT_EQ(dialogs.size(), 1u);
    draw(1);  // a platform whose box lets the game go on
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
    drive(h, 2.0);
    // Two draws, one while the question was pending and one under the open box make four; a rewind
    // would have left fewer.
    EXPECT_EQ(model()->listMoveUndo.size(), 4u);
}

// A game resumed without its undo history: lost, but by moves no longer known.
TEST_F(AnswerOnTheTable, WithoutAHistoryTheLostGameIsNotCalledLostAsDealt) {
    draw(2);
    // The cards stay as drawn while the way back to the deal is gone.
    model()->listMoveUndo.clear();
    AnswerHandler h;
    h.asked(false);
    h.answered({Verdict::Kind::NeverWinnable, 0});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][1].rfind("This game cannot be won from here.", 0), 0u) << dialogs[0][1];
    // There is no position to rewind to, so the box just informs.
    EXPECT_EQ(dialogs[0][2], "OK");
    EXPECT_EQ(dialogs[0][3], "");
}

}  // namespace
