#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/NodeEffectFoundationKlondike.h"

using namespace engine;

namespace play_test {
namespace {

// 42 cards on the foundations and 10 face up in the columns: everything can
// finish by itself.
const Layout kTenLeft = {
    {7, "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS"},
    {8, "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC"},
    {9, "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD"},
    {10, "AH 2H 3H 4H 5H 6H 7H 8H"},
    {0, "KS QS"},
    {1, "KC QC"},
    {2, "KD"},
    {3, "KH QH JH TH 9H"},
};

Button* autoButton(KlondikeBoardLayer* board) {
    return board->autoCompleteButton;
}

// Seeds the generator so that the win animation, which first draws the jump
// height, then draws this pattern.
void seedForWinPattern(int pattern) {
    for (uint32_t seed = 1;; ++seed) {
        seedRandom(seed);
        random0To1();
        if (randomInt(1, 2) == pattern) {
            seedRandom(seed);
            return;
        }
    }
}

// The desktop's N and R keys reach the deal without the play button's check.
TEST_F(BoardTest, ADealDuringTheAutomaticFinishStopsItsRemainingMoves) {
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "new game");
        SetUp();
        board = nullptr;
        resumeWith(kTenLeft);
        ASSERT_NE(autoButton(board), nullptr);
        tap(autoButton(board)->getPosition());
        advance(0.3);
        ASSERT_GT(settings()->currentMove, 0);
        replay ? scene->DoReplayGame() : scene->DoDealNewGame();
        advance(0.3);
        EXPECT_FALSE(board->touchInputEnabled);  // the deal's cards still fly
        advance(2.5);
        EXPECT_EQ(settings()->currentMove, 0);
        EXPECT_EQ(settings()->currentScore, 0);
        EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
        for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) EXPECT_EQ(pileText(f), "");
        EXPECT_EQ(model()->numOfCardIsUp, 7);
        expectTableMatchesModel();
        harness.reset();
    }
}

TEST_F(BoardTest, TheAutoCompleteButtonAppearsOncePulsesAndFinishesTenCardsInTwoSeconds) {
    resumeWith(kTenLeft);
    Button* button = autoButton(board);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getLocalZOrder(), 200);
    EXPECT_FLOAT_EQ(button->getPositionY(), board->visibleOrigin.y + 0.2f * board->visibleSize.height);
    board->checkAutoComplete();
    EXPECT_EQ(autoButton(board), button);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    float low = 2, high = 0;
    for (int i = 0; i < 40; ++i) {
        step();
        low = std::min(low, button->getScale());
        high = std::max(high, button->getScale());
    }
    EXPECT_NEAR(low, 1.0f, 0.05);
    EXPECT_NEAR(high, 1.3f, 0.05);
    // Hints and undo are refused while it shows.
    scene->DoHintGame();
    EXPECT_TRUE(board->hintEnabled);
    EXPECT_EQ(children(TAG_HINT_GHOST), 0);

    harness->audio().clear();
    const float dt = 0.01f;
    tap(button->getPosition());
    EXPECT_EQ(settings()->gameState, GAME_STATE_AUTO_COMPLETE);
    EXPECT_EQ(autoButton(board), nullptr);
    EXPECT_EQ(board->autoCompleteCardCount, 10);
    // One card every 0.2 s: the tenth leaves at 1.8 s and lands at 2.0 s. The
    // completion check that follows the ninth move already finds the model full.
    harness->advance(1.75, dt);
    EXPECT_EQ(settings()->gameState, GAME_STATE_AUTO_COMPLETE);
    EXPECT_EQ(settings()->currentMove, 9);
    harness->advance(0.3, dt);
    EXPECT_EQ(settings()->gameState, GAME_STATE_WIN);
    EXPECT_EQ(card("KH")->getPosition(), pilePoint(10));
    EXPECT_EQ(settings()->currentMove, 10);
    EXPECT_EQ(settings()->currentScore, 100);
    int scores = 0, victories = 0;
    for (const auto& s : sounds()) {
        scores += s == "sounds/score.mp3";
        victories += s == "sounds/victory.mp3";
    }
    EXPECT_EQ(scores, 10);
    EXPECT_EQ(victories, 1);
    EXPECT_TRUE(board->foundationEffects[3]->isVisible());
}

TEST_F(BoardTest, AGameWonByHandIsClosedOnceWithItsStatistics) {
    Layout almost = kTenLeft;
    almost[0] = {7, "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
    almost[1] = {8, "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC"};
    almost[2] = {9, "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD"};
    almost[3] = {10, "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH"};
    almost[4] = {0, "KS"};
    almost.resize(5);
    resumeWith(almost);
    settings()->currentScore = 45;
    settings()->currentTime = 100;
    int totalBefore = settings()->totalScoreStandard;
    seedForWinPattern(1);
    tap(at("KS"));
    advance(0.25);
    EXPECT_EQ(settings()->gameState, GAME_STATE_WIN);
    EXPECT_FALSE(settings()->isGameResume);
    EXPECT_EQ(settings()->totalWinStandard, 1);
    EXPECT_EQ(settings()->totalScoreStandard, totalBefore + 55);
    EXPECT_EQ(settings()->lastWinScore, 55);
    EXPECT_TRUE(model()->listMoveUndo.empty());
    EXPECT_EQ(model()->numOfCardIsUp, 0);
    ASSERT_NE(scene->getChildByTag(TAG_WIN_LAYER), nullptr);
    EXPECT_EQ(scene->winLayer, scene->getChildByTag(TAG_WIN_LAYER));
    // Later completion checks find the game won and stay silent.
    board->checkAutoComplete();
    board->checkGameComplete();
    advance(1.0);
    int victories = 0;
    for (const auto& s : sounds()) victories += s == "sounds/victory.mp3";
    EXPECT_EQ(victories, 1);
    // Touches only toggle the menu now.
    int moves = settings()->currentMove;
    tap(at("KS"));
    EXPECT_EQ(settings()->currentMove, moves);
    // A new deal removes the win screen.
    board->DoDealNewGame();
    EXPECT_EQ(scene->getChildByTag(TAG_WIN_LAYER), nullptr);
}

struct WinPatternCase {
    int pattern;
    bool leftHanded;
};

class WinAnimation : public BoardTest, public ::testing::WithParamInterface<WinPatternCase> {};

TEST_P(WinAnimation, CardsLeaveOnTheirScheduleAndFlyAwayFromTheFoundations) {
    const WinPatternCase c = GetParam();
    settings()->isLeftHanded = c.leftHanded;
    Layout almost = {{7, "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"},
                     {8, "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC"},
                     {9, "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD"},
                     {10, "AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH"},
                     {0, "KS"}};
    resumeWith(almost);
    seedForWinPattern(c.pattern);
    board->listDragCardId = {id("KS")};
    board->DoMoveCardFromTableToFoundation(0, 7, id("KS"));
    advance(0.2);  // the flight, then the completion check that wins
    ASSERT_EQ(settings()->gameState, GAME_STATE_WIN);
    // The animation's actions start with the frame after the win.
    double animT = 0;
    auto advanceTo = [&](double t) {
        while (animT < t - 1e-6) {
            step(0.05f);
            animT += 0.05;
        }
    };
    const int lead = c.leftHanded ? 7 : 10;
    const int last = c.leftHanded ? 10 : 7;
    // The leading foundation's top card leaves first; the last foundation's
    // bottom card leaves last.
    CardSpriteKlondike* first = board->cardSprites[model()->listPile[lead].back().cardId];
    CardSpriteKlondike* final = board->cardSprites[model()->listPile[last].front().cardId];
    Vec2 firstHome = first->getPosition();
    double firstLeaves = c.pattern == 1 ? 1.0 : 2.0;
    double lastLeaves = c.pattern == 1 ? 52.0 : 2.0 + 9.0 + 0.03 * 51;
    advanceTo(firstLeaves - 0.1);
    EXPECT_EQ(first->getPosition(), firstHome);
    advanceTo(firstLeaves + 0.1);
    EXPECT_NE(first->getPosition(), firstHome);
    Vec2 finalHome = final->getPosition();
    advanceTo(lastLeaves - 0.1);
    EXPECT_EQ(final->getPosition(), finalHome);
    advanceTo(lastLeaves + 0.1);
    EXPECT_NE(final->getPosition(), finalHome);
    advanceTo(lastLeaves + 1.8);
    // 1.7 s of motion: at T's height, 2w/3 beyond the leading foundation.
    const float w = board->visibleSize.width;
    const float endX = pilePoint(lead).x + (c.leftHanded ? 2 * w / 3 : -2 * w / 3);
    EXPECT_NEAR(final->getPositionX(), endX, 0.5);
    EXPECT_NEAR(final->getPositionY(), board->visibleOrigin.y + 0.6f * board->visibleSize.height, 0.5);
    // Switching hands during the win moves no card.
    Vec2 before = final->getPosition();
    settings()->isLeftHanded = !c.leftHanded;
    scene->updateForLeftHanded(!c.leftHanded);
    EXPECT_EQ(final->getPosition(), before);
}

INSTANTIATE_TEST_SUITE_P(PatternsAndHands, WinAnimation,
                         ::testing::Values(WinPatternCase{1, false}, WinPatternCase{1, true}, WinPatternCase{2, false},
                                           WinPatternCase{2, true}));

}  // namespace
}  // namespace play_test
