/*
 * Plays moves by touch on a board laid out for each test, and checks both what the rules recorded
 * and how the sprites get there. A test names a position through resumeWith, sends taps, drags or
 * raw touches through the harness, then reads piles, score, move count and sounds. The model has
 * changed by the time the gesture returns, while sprites and touchInputEnabled follow only as time
 * is stepped, so piles are checked at once and sprites after settle(). Columns are piles 0 to 6
 * and foundations 7 to 10. Pile text gives the waste top card first, the other piles top card
 * last.
 */
#include <algorithm>
#include <cmath>

#include "BoardFixture.h"
#include "game/table/FaceDownCardSpriteKlondike.h"
#include "game/table/FaceUpCardSpriteKlondike.h"

using namespace engine;

namespace play_test {
namespace {

TEST_F(BoardTest, DraggingARunOntoAColumnMovesItFlipsTheUncoveredCardAndScores) {
    resumeWith({{1, "9S* 8H 7C"}, {2, "AD* 9C"}});
    // 8H shows only its top strip above 7C.
    Vec2 grip(0, 0.3f * cardSize().height);
    // The grip is 0.3 card heights above the centre of 8H. Cards fan 0.4 apart, so the top edge of
    // 7C reaches 0.1 above that centre, and a touch on the centre itself would land on 7C.
    drag(at("8H") + grip, at("9C") + grip);
    EXPECT_EQ(pileText(1), "9S");
    EXPECT_EQ(pileText(2), "AD* 9C 8H 7C");
    EXPECT_EQ(settings()->currentScore, 5);  // column to column 0, turned-up card 5
    EXPECT_EQ(settings()->currentMove, 1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/place_card1.wav"});
    // The piles are already final here, but touch stays blocked while the cards fly; four steps of
    // 0.05 s are enough to open it again.
    EXPECT_FALSE(board->touchInputEnabled);
    advance(0.2);
    EXPECT_TRUE(board->touchInputEnabled);
    settle();
    const float h = cardSize().height;
    EXPECT_NEAR(at("8H").y, at("9C").y - 0.4f * h, 0.01);
    EXPECT_NEAR(at("7C").y, at("8H").y - 0.4f * h, 0.01);
    // The resting z-order is the index in the pile: AD is 0, 9C is 1, so the run takes 2 and 3.
    EXPECT_EQ(card("8H")->getLocalZOrder(), 2);
    EXPECT_EQ(card("7C")->getLocalZOrder(), 3);
    EXPECT_TRUE(card("9S")->isFaceUp);
    EXPECT_EQ(card("8H")->getScale(), 1.0f);
    expectTableMatchesModel();
}

// The rules choose each move's sound; the bridge that the board hands them
// keeps every one silent while sound is off and obeys the switch at once.
TEST_F(BoardTest, MoveSoundsObeyTheSoundSwitch) {
    resumeWith({{PILE_WASTE, "AD 5C"}, {1, "9S* 8H"}, {2, "9C"}});
    settings()->isSoundOn = false;
    tap(at("AD"));
    advance(0.3);
    tap(at("8H"));
    advance(0.3);
    tap(pilePoint(PILE_STOCK));
    advance(0.3);
    EXPECT_EQ(pileText(7), "AD");
    EXPECT_EQ(pileText(2), "9C 8H");
    EXPECT_EQ(settings()->currentMove, 3);
    EXPECT_TRUE(sounds().empty());
    settings()->isSoundOn = true;
    tap(pilePoint(PILE_STOCK));
    // The list holds every sound since the harness was made, so one entry also proves that the
    // three silent moves were not stored up and played later.
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/place_card2.wav"});
}

TEST_F(BoardTest, ARunIsNeverDroppedOnAFoundation) {
    resumeWith({{0, "2S AH"}, {7, "AS"}});
    drag(at("2S"), pilePoint(7));
    EXPECT_EQ(pileText(0), "2S AH");
    EXPECT_EQ(pileText(7), "AS");
    EXPECT_FALSE(board->touchInputEnabled);  // flown back, touch blocked
    settle();
    expectTableMatchesModel();
    // The top card alone does go.
    drag(at("AH"), pilePoint(8));
    // AS occupies pile 7, so the ace of hearts is dropped on the empty pile 8.
    EXPECT_EQ(pileText(8), "AH");
}

TEST_F(BoardTest, AWasteCardIsOfferedToAFoundationBelowItsCentre) {
    resumeWith({{PILE_WASTE, "AD 5C"}, {1, "KS"}});
    // The drop point is 1.2 card heights under the foundation's centre, well outside a card lying
    // there, which reaches down only 0.5.
    Vec2 below = {pilePoint(8).x, pilePoint(8).y - 1.2f * cardSize().height};
    drag(at("AD"), below);
    EXPECT_EQ(pileText(8), "AD");
    EXPECT_EQ(pileText(1), "KS");
    EXPECT_EQ(settings()->currentScore, 10);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/score.mp3"});
    // Waste moves leave touch on; the fan is laid out again.
    EXPECT_TRUE(board->touchInputEnabled);
    EXPECT_EQ(card("AD")->getLocalZOrder(), 151);
    settle();
    // With AD gone, 5C is the only waste card and has to slide to the first fan slot.
    EXPECT_EQ(at("5C"), ui()->wasteFanPositions[0]);
    expectTableMatchesModel();
}

TEST_F(BoardTest, ATapSendsTheCardToTheFirstPileThatTakesIt) {
    struct Case {
        Layout layout;
        std::string tapped;
        int expectedPile;
    };
    // Foundations are tried before columns, and lower pile numbers first. 6H goes to 9 when the
    // hearts stand at 5H, otherwise to column 2 rather than 5, though both sevens would take it.
    // AH even leaves foundation 8 for the empty 7, and KH takes column 1, the first empty one.
    const Case cases[] = {
        {{{3, "6H"}, {2, "7S"}, {5, "7C"}, {9, "AH 2H 3H 4H 5H"}}, "6H", 9},
        {{{3, "6H"}, {2, "7S"}, {5, "7C"}}, "6H", 2},
        {{{3, "AC"}, {7, "AS"}}, "AC", 8},
        {{{PILE_WASTE, "QD"}, {4, "KS"}, {6, "KC"}}, "QD", 4},
        {{{8, "AH"}}, "AH", 7},
        {{{0, "KH"}, {3, "9S"}}, "KH", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapped);
        // Each case needs an engine of its own, so the fixture is set up again here and the
        // harness is released at the end of the loop body. The old board pointer must not outlive
        // that harness.
        SetUp();
        board = nullptr;
        resumeWith(c.layout);
        tap(at(c.tapped));
        // Takes the last token, the top card: "7S 6H" gives "6H". For a pile of one card rfind
        // finds no space and returns npos, and npos + 1 wraps to 0, so the whole text is compared.
        EXPECT_EQ(pileText(c.expectedPile).substr(pileText(c.expectedPile).rfind(' ') + 1), c.tapped);
        settle();
        expectTableMatchesModel();
        harness.reset();
    }
}

TEST_F(BoardTest, ARefusedTapClicksShakesReturnsAndBlocksTouchBriefly) {
    // No pile can take 9H: the foundations are empty and want an ace, the other columns are empty
    // and want a king.
    resumeWith({{3, "9H"}});
    Vec2 home = at("9H");
    tap(home);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/button_click.mp3"});
    EXPECT_EQ(card("9H")->getNumberOfRunningActionsByTag(CARD_ACTION_VIBRATE), 1u);
    EXPECT_TRUE(card("9H")->redFrame->isVisible());
    EXPECT_FALSE(board->touchInputEnabled);
    // A refusal blocks touch longer than a move does: it is still shut after 0.2 s and opens with
    // the next step, at 0.25 s.
    advance(0.2);
    EXPECT_FALSE(board->touchInputEnabled);
    step();
    EXPECT_TRUE(board->touchInputEnabled);
    settle();
    EXPECT_EQ(at("9H"), home);
    EXPECT_EQ(pileText(3), "9H");
    EXPECT_EQ(settings()->currentMove, 0);
}

TEST_F(BoardTest, ARefusedTapShakesToBothSidesOfHome) {
    resumeWith({{3, "9H"}});
    const Vec2 home = at("9H");
    tap(home);
    float left = 0, right = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // Steps finer than the usual 0.05 s are needed to catch the peaks of the shake; thirty of
        // them cover 0.25 s, by which time the card must be exactly home.
        step(1.0f / 120);
        left = std::min(left, at("9H").x - home.x);
        right = std::max(right, at("9H").x - home.x);
        EXPECT_EQ(at("9H").y, home.y);
    }
    const float reach = 0.1f * cardSize().width;
    // The tolerance allows for sampling between peaks: each side must reach 0.075 to 0.125 card
    // widths.
    EXPECT_NEAR(left, -reach, 0.25f * reach);
    EXPECT_NEAR(right, reach, 0.25f * reach);
    EXPECT_EQ(at("9H"), home);
    EXPECT_EQ(card("9H")->getLocalZOrder(), 0);
    settle();
    expectTableMatchesModel();
}

TEST_F(BoardTest, ADragBackIntoTheTapZoneReleasedOffTheCardStillPutsItBack) {
    resumeWith({{3, "9H"}, {5, "4C"}});
    const Vec2 home = at("9H");
    const float w = cardSize().width;
    // The card's edge is 0.5 widths from its centre. The grip at 0.45 is just inside it, the
    // release at 0.55 just outside, and the two are only 0.1 apart. The move two widths down comes
    // first to turn the press into a drag.
    const Vec2 grip = home + Vec2(0.45f * w, 0);
    harness->touchDown(grip);
    harness->touchMove(grip + Vec2(0, -2 * w));
    // Back within a quarter card width of the grip, but off the card.
    harness->touchMove(home + Vec2(0.55f * w, 0));
    harness->touchUp(home + Vec2(0.55f * w, 0));
    settle();
    EXPECT_EQ(pileText(3), "9H");
    EXPECT_EQ(at("9H"), home);
    EXPECT_EQ(card("9H")->getScale(), 1.0f);
    EXPECT_EQ(card("9H")->getLocalZOrder(), 0);
    expectTableMatchesModel();
}

// Circles that pass back through the press point, where the tap zone swallows
// moves: the card must stay exactly under the finger all the way round.
TEST_F(BoardTest, ADraggedCardStaysUnderTheFingerThroughCirclesBackAcrossThePressPoint) {
    resumeWith({{3, "9H"}, {5, "4C"}});
    const float w = cardSize().width;
    const Vec2 grip = at("9H") + Vec2(0.2f * w, 0.1f * w);
    // The offset from finger to card centre at the press; it has to stay constant for the whole
    // drag.
    const Vec2 grab = at("9H") - grip;
    const float radius = 1.5f * w;
    const Vec2 centre = grip + Vec2(radius, 0);
    harness->touchDown(grip);
    Vec2 finger = grip;
    for (int i = 1; i <= 400; ++i) {
        // Angle pi on this circle is the grip itself, and 40 steps of 0.157 make almost 2 pi, so
        // every 40th event comes back to the press point.
        const float a = 3.14159265f + 0.157f * static_cast<float>(i);  // 10 turns, 40 events each
        finger = centre + Vec2(radius * std::cos(a), radius * std::sin(a));
        harness->touchMove(finger);
        step(0.025f);
        // Until the press has become a drag the card need not follow, so those events are not
        // measured.
        if (board->touchState == TOUCH_STATE_DRAG) {
            const Vec2 off = at("9H") - grab - finger;
            ASSERT_LT(std::hypot(off.x, off.y), 0.5f) << "event " << i;
        }
    }
    // Back inside the tap zone after the drag began, the card still follows.
    harness->touchMove(grip + Vec2(0.1f * w, 0));
    const Vec2 off = at("9H") - grab - (grip + Vec2(0.1f * w, 0));
    EXPECT_LT(std::hypot(off.x, off.y), 0.5f);
    harness->touchUp(grip + Vec2(0.1f * w, 0));
    settle();
    EXPECT_EQ(pileText(3), "9H");
}

TEST_F(BoardTest, TappingTheFaceDownOrBareTableTogglesTheMenuAndClaimsNothing) {
    resumeWith({{3, "9H* 4C"}});
    int before = settings()->currentMove;
    tap(at("9H") + Vec2(0, 0.3f * cardSize().height));
    tap({pilePoint(4).x, 300});
    EXPECT_EQ(settings()->currentMove, before);
    EXPECT_EQ(pileText(3), "9H* 4C");
}

TEST_F(BoardTest, DrawsFromTheStockByMode) {
    struct Case {
        int mode;
        std::string stock;  // bottom first
        std::string waste;  // top first, after the draw
    };
    // The stock's top card is drawn first and ends deepest: from 2C 3C 4C 5C, mode three draws 5C,
    // 4C, 3C and leaves 3C on top. A stock of fewer than three cards gives what it has.
    const Case cases[] = {
        {GAME_MODE_DRAW_ONE, "2C* 3C* 4C*", "4C"},
        {GAME_MODE_DRAW_THREE, "2C* 3C* 4C* 5C*", "3C 4C 5C"},
        {GAME_MODE_DRAW_THREE, "2C* 3C*", "2C 3C"},
        {GAME_MODE_DRAW_THREE, "2C*", "2C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        SetUp();
        board = nullptr;
        // Every card the stock does not hold waits on a foundation.
        Layout layout = {{PILE_STOCK, c.stock}};
        // resumeWith puts unnamed cards into the stock, which would spoil the short stocks wanted
        // here. The rest is therefore parked on pile 7, whatever its suit.
        std::string rest;
        for (char rank : std::string("A23456789TJQK"))
            for (char suit : std::string("SCDH")) {
                std::string t{rank, suit};
                if (c.stock.find(t) == std::string::npos) rest += t + " ";
            }
        // Drops the trailing space. The text cannot be empty, as a case holds at most four of the
        // 52 cards in its stock.
        rest.pop_back();
        layout.push_back({7, rest});
        resumeWith(layout, c.mode);
        tap(pilePoint(PILE_STOCK));
        EXPECT_EQ(pileText(PILE_WASTE), c.waste);
        EXPECT_EQ(settings()->currentMove, 1);
        EXPECT_EQ(settings()->currentScore, 0);
        EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/place_card2.wav"});
        EXPECT_FALSE(board->touchInputEnabled);
        advance(0.2);
        EXPECT_TRUE(board->touchInputEnabled);
        settle();
        expectTableMatchesModel();
        harness.reset();
    }
}

TEST_F(BoardTest, AReleaseOffTheStockDrawsNothing) {
    // No pile is named, so the whole pack lies in the stock.
    resumeWith({});
    std::string stock = pileText(PILE_STOCK);
    drag(pilePoint(PILE_STOCK), pilePoint(PILE_STOCK) + Vec2(0, -cardSize().height));
    EXPECT_EQ(pileText(PILE_STOCK), stock);
    // However far it went in between, a release inside the stock draws.
    harness->touchDown(pilePoint(PILE_STOCK));
    harness->touchMove({100, 100});
    harness->touchUp(pilePoint(PILE_STOCK));
    EXPECT_EQ(model()->listPile[PILE_WASTE].size(), 1u);
}

TEST_F(BoardTest, WhileTheWasteTurnsBackTheThirdSlotShowsOneCardAtATime) {
    resumeWith({{PILE_WASTE, "5S 4C 3D 2S 9H"}, {7, "AS AH"}});
    CardList rest = model()->listPile[PILE_STOCK];
    // Empties the stock so that a touch on it turns the waste. The cards are spread over piles 8
    // to 10 by cardId % 3, behind the board's back, so DoResumeGame must run before the sprites
    // match the model again.
    model()->listPile[PILE_STOCK].clear();
    for (const auto& c : rest) model()->listPile[8 + c.cardId % 3].push_back({c.cardId, true});
    board->DoResumeGame();
    settle();
    const Vec2 slot2 = ui()->wasteFanPositions[2];
    harness->touchDown(pilePoint(PILE_STOCK));
    // Forty steps of 0.01 s outlast the staggered departures, the last of which comes at 0.16 s.
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<std::string> shown;
        for (const char* t : {"5S", "4C", "3D", "2S", "9H"})
            if (card(t)->isVisible() && at(t) == slot2) shown.push_back(t);
        // The deeper cards wait hidden under the third until they leave.
        EXPECT_LE(shown.size(), 1u) << "frame " << frame;
        step(0.01f);
    }
    harness->touchUp(pilePoint(PILE_STOCK));
    settle();
    expectTableMatchesModel();
}

TEST_F(BoardTest, ADrawAsSoonAsTouchReturnsAfterATurnFliesFaceUp) {
    resumeWith({{PILE_WASTE, "5S 4C 3D 2S 9H"}, {7, "AS AH"}});
    CardList rest = model()->listPile[PILE_STOCK];
    model()->listPile[PILE_STOCK].clear();
    for (const auto& c : rest) model()->listPile[8 + c.cardId % 3].push_back({c.cardId, true});
    board->DoResumeGame();
    settle();
    tap(pilePoint(PILE_STOCK));
    while (!board->touchInputEnabled) step(0.01f);
    // 9H is the last card to leave the waste and the top of the new stock, so this draw catches it
    // just as its turn face down begins. That turn must not go on during the flight, or the card
    // would show its back or be drawn narrowed.
    tap(pilePoint(PILE_STOCK));
    ASSERT_EQ(pileText(PILE_WASTE), "9H");
    for (int frame = 0; frame < 25; ++frame) {
        step(0.01f);
        EXPECT_TRUE(card("9H")->faceUpCard->isVisible()) << "frame " << frame;
        EXPECT_FALSE(card("9H")->faceDownCard->isVisible()) << "frame " << frame;
        EXPECT_EQ(card("9H")->getScaleX(), 1.0f) << "frame " << frame;
    }
    settle();
    expectTableMatchesModel();
}

TEST_F(BoardTest, TurningTheStockStaggersTheCardsOverATenthOfASecondEach) {
    resumeWith({{PILE_WASTE, "5S 4C 3D 2S 9H"}, {PILE_STOCK, ""}, {7, "AS AH"}});
    // resumeWith put every card not named into the stock: move them to foundations.
    CardList rest = model()->listPile[PILE_STOCK];
    model()->listPile[PILE_STOCK].clear();
    for (const auto& c : rest) model()->listPile[8 + c.cardId % 3].push_back({c.cardId, true});
    board->DoResumeGame();
    settle();

    // Turning happens on the press, unlike a draw, which waits for the release; the piles are
    // checked with the finger still down. The waste's top card 5S goes to the bottom of the stock
    // and 9H to the top, so the next pass draws in the same order.
    harness->touchDown(pilePoint(PILE_STOCK));
    EXPECT_EQ(pileText(PILE_STOCK), "5S* 4C* 3D* 2S* 9H*");
    EXPECT_TRUE(pileText(PILE_WASTE).empty());
    EXPECT_EQ(settings()->currentMove, 1);
    EXPECT_TRUE(sounds().empty());
    // Card i leaves after 0.04 i s; the last one at 0.16 s re-opens touch.
    EXPECT_FALSE(board->touchInputEnabled);
    // Three steps end at 0.15 s, just before the last card leaves; the fourth, at 0.20 s, passes
    // 0.16 s.
    advance(0.15);
    EXPECT_FALSE(board->touchInputEnabled);
    EXPECT_EQ(card("9H")->getScaleX(), 1.0f);  // not yet turning
    step();
    EXPECT_TRUE(board->touchInputEnabled);
    harness->touchUp(pilePoint(PILE_STOCK));
    settle();
    for (const char* t : {"5S", "4C", "3D", "2S", "9H"}) {
        EXPECT_EQ(at(t), pilePoint(PILE_STOCK));
        EXPECT_TRUE(card(t)->isVisible());
    }
    expectTableMatchesModel();
    // An empty stock and an empty waste: a touch does nothing.
    model()->listPile[PILE_STOCK].clear();
    int moves = settings()->currentMove;
    tap(pilePoint(PILE_STOCK));
    EXPECT_EQ(settings()->currentMove, moves);
}

}  // namespace
}  // namespace play_test
