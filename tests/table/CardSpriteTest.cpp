/*
 * Tests a card sprite's layers, theme images, hit area and timed movements by stepping the
 * engine's clock by hand. A test builds a card through makeCard, starts an action on it, advances
 * time with frames, then reads position, scale, z order or opacity. Without an explicit step,
 * frames moves time on by 0.05 s per frame, so four frames are 0.2 s. The card keeps a resting
 * position, z order and side apart from what is drawn, and a finished move or deal brings position
 * and z order back in line with them. Running actions are looked up by tag, which shows that a
 * restarted action replaces the earlier one.
 */
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SpriteFrame.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/FaceDownCardSpriteKlondike.h"
#include "game/table/FaceUpCardSpriteKlondike.h"
#include "tests/table/TableFixture.h"

using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Width and height in design units. Half of it, 80 by 112, is the distance from the card's
// position to its edges.
constexpr Size kCard{160, 224};
// A card id is rank * 4 + suit, with ranks counted from 0 for the ace and suits 0 spade, 1 club, 2
// diamond, 3 heart. The queen has rank 11, so this is 46.
constexpr int kQueenOfDiamonds = 11 * 4 + 2;

// Holds the helpers that build a card at a known resting state and read which side it shows.
class CardSpriteTest : public table_test::TableTest {
protected:
    // Passing true stores the position and z order and also applies them at once, so the card
    // starts with its drawn state equal to its resting state. Tests that compare against z order 7
    // or the point (400, 600) depend on these defaults.
    RefPtr<CardSpriteKlondike> makeCard(int cardId, bool faceUp, Vec2 at = {400, 600}, int z = 7) {
        RefPtr<CardSpriteKlondike> card(CardSpriteKlondike::createCard(cardId, faceUp));
        card->setCardPosition(at, true);
        card->setCardZOrder(z, true);
        return card;
    }
    // The background belongs to the face: both must be visible and the back hidden. Checking the
    // three together catches a half-finished change of side.
    static bool showsFace(const CardSpriteKlondike& card) {
        return card.faceUpCard->isVisible() && card.cardBackground->isVisible() && !card.faceDownCard->isVisible();
    }
    // The exact opposite of showsFace on all three layers, so a card with a mixed set of layers
    // satisfies neither helper.
    static bool showsBack(const CardSpriteKlondike& card) {
        return !card.faceUpCard->isVisible() && !card.cardBackground->isVisible() && card.faceDownCard->isVisible();
    }
    // Counts by tag, so 0 means the action has ended and 2 would mean that a restart left the old
    // one running.
    size_t running(const CardSpriteKlondike& card, int tag) { return card.getNumberOfRunningActionsByTag(tag); }
};

// The card node itself has a zero content size and keeps its real size in cardSize. Its position
// is therefore its centre, and a child at (0, 0) is centred on it.
TEST_F(CardSpriteTest, ChildrenAreCentredAndStackedBackgroundOverlaysBackFace) {
    auto card = makeCard(kQueenOfDiamonds, true);
    EXPECT_EQ(card->cardSize, kCard);
    EXPECT_EQ(card->getContentSize(), Size());
    EXPECT_EQ(card->getChildByTag(1), card->faceDownCard);
    EXPECT_EQ(card->getChildByTag(2), card->faceUpCard);
    const std::vector<engine::Node*> drawOrder = {card->cardBackground, card->redFrame, card->yellowFrame,
                                                  card->faceDownCard, card->faceUpCard};
    EXPECT_EQ(card->getChildren(), drawOrder);
    // Background and both coloured frames share z order 0, so their order among themselves comes
    // from the child list. The back at 1 and the face at 2 are drawn over them.
    const int z[] = {0, 0, 0, 1, 2};
    for (size_t i = 0; i < drawOrder.size(); ++i) {
        EXPECT_EQ(drawOrder[i]->getLocalZOrder(), z[i]) << "child " << i;
        EXPECT_EQ(drawOrder[i]->getPosition(), Vec2()) << "child " << i;
    }
    EXPECT_FALSE(card->redFrame->isVisible());
    EXPECT_FALSE(card->yellowFrame->isVisible());
}

// DoUp and DoDown change only what is drawn, while isFaceUp keeps the resting side.
// ResetPropertyOfCard goes by isFaceUp, whatever side is showing at that moment.
TEST_F(CardSpriteTest, VisibleSideFollowsDoUpDoDownAndResetRestoresIsFaceUp) {
    for (bool faceUp : {false, true}) {
        SCOPED_TRACE(faceUp ? "created face up" : "created face down");
        auto card = makeCard(0, faceUp);
        EXPECT_EQ(showsFace(*card), faceUp);
        EXPECT_EQ(showsBack(*card), !faceUp);

        card->DoUp();
        EXPECT_TRUE(showsFace(*card));
        card->DoDown();
        EXPECT_TRUE(showsBack(*card));
        EXPECT_EQ(card->isFaceUp, faceUp);

        // Puts the card on the side that contradicts isFaceUp, so the reset has something to undo.
        // A card created face down is turned up here and must show its back again afterwards.
        faceUp ? card->DoDown() : card->DoUp();
        card->ResetPropertyOfCard();
        EXPECT_EQ(showsFace(*card), faceUp);
    }
}

// Jack, queen and king have a centre picture of their own for their suit, while the lower ranks
// tested here use the large suit symbol. The label's colour letter is b for spades and clubs and r
// for diamonds and hearts.
TEST_F(CardSpriteTest, FacesAndBacksUseTheThemedFramesOfTheirCard) {
    struct Case {
        int cardId;
        const char *symbol, *picture, *label;
    };
    // The ids cover the first and last card, 0 and 51, the three picture ranks and all four suits.
    // For example, 9 * 4 + 3 = 39 is rank 9, suit 3, which gives the label "10" in red and a
    // heart.
    const Case cases[] = {
        {kQueenOfDiamonds, "diamond_m_0.png", "Queen_diamond_0.png", "Q_r_0.png"},
        {0, "spade_m_0.png", "spade_b_0.png", "A_b_0.png"},
        {9 * 4 + 3, "heart_m_0.png", "heart_b_0.png", "10_r_0.png"},
        {12 * 4 + 0, "spade_m_0.png", "King_spade_0.png", "K_b_0.png"},
        {10 * 4 + 1, "club_m_0.png", "Jack_club_0.png", "J_b_0.png"},
        {1 * 4 + 2, "diamond_m_0.png", "diamond_b_0.png", "2_r_0.png"},
        {51, "heart_m_0.png", "King_heart_0.png", "K_r_0.png"},
    };
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "card " << c.cardId);
        auto card = makeCard(c.cardId, true);
        const FaceUpCardSpriteKlondike& face = *card->faceUpCard;
        EXPECT_EQ(face.suitSymbol->getResourceName(), c.symbol);
        EXPECT_EQ(face.centrePicture->getResourceName(), c.picture);
        EXPECT_EQ(face.rankLabel->getResourceName(), c.label);
        EXPECT_EQ(card->faceDownCard->backImage->getResourceName(), "card_back_1.png");
        EXPECT_EQ(card->cardBackground->getResourceName(), "card_bg_0.png");
        EXPECT_EQ(card->redFrame->getResourceName(), "card_red_0.png");
        EXPECT_EQ(card->yellowFrame->getResourceName(), "card_yellow_0.png");
        // A sprite can carry the right name although the cache has no such image, so the names are
        // also looked up in the frame cache.
        for (const Sprite* s : {face.suitSymbol, face.centrePicture, face.rankLabel, card->faceDownCard->backImage})
            EXPECT_NE(frames->getSpriteFrameByName(s->getResourceName()), nullptr) << s->getResourceName();
    }
}

// Sprite positions are centres, so each edge is the position plus or minus half the image size.
// The label touches the left and top edges at -80 and 112, the symbol touches the right edge at 80
// on the label's height, and the picture stands on the bottom edge at -112.
TEST_F(CardSpriteTest, FaceImagesSitInTheirCornersAndOnTheBottomEdge) {
    for (int cardId : {0, kQueenOfDiamonds, 9 * 4 + 3}) {
        SCOPED_TRACE(::testing::Message() << "card " << cardId);
        auto card = makeCard(cardId, true);
        const FaceUpCardSpriteKlondike& face = *card->faceUpCard;
        EXPECT_EQ(face.cardSize, kCard);
        const Sprite& label = *face.rankLabel;
        const Sprite& symbol = *face.suitSymbol;
        const Sprite& picture = *face.centrePicture;
        // An image of zero size could satisfy the edge sums below without showing anything, so the
        // test stops here in that case.
        ASSERT_GT(label.getContentSize().width, 0);
        ASSERT_GT(symbol.getContentSize().width, 0);
        ASSERT_GT(picture.getContentSize().height, 0);
        EXPECT_FLOAT_EQ(label.getPositionX() - label.getContentSize().width / 2, -kCard.width / 2);
        EXPECT_FLOAT_EQ(label.getPositionY() + label.getContentSize().height / 2, kCard.height / 2);
        EXPECT_FLOAT_EQ(symbol.getPositionX() + symbol.getContentSize().width / 2, kCard.width / 2);
        EXPECT_FLOAT_EQ(symbol.getPositionY(), label.getPositionY());
        EXPECT_FLOAT_EQ(picture.getPositionX(), 0);
        EXPECT_FLOAT_EQ(picture.getPositionY() - picture.getContentSize().height / 2, -kCard.height / 2);
        EXPECT_TRUE(picture.isVisible());
        const std::vector<engine::Node*> order = {face.rankLabel, face.suitSymbol, face.centrePicture};
        EXPECT_EQ(face.getChildren(), order);
        EXPECT_EQ(card->faceDownCard->backImage->getPosition(), Vec2());
    }
}

// Valid ids run from 0 to 51. Both factories answer an id outside that range with null, so callers
// have to check the result before using it.
TEST_F(CardSpriteTest, CardIdsOutsideTheDeckGiveNoCard) {
    for (int cardId : {-1, 52, 1000}) {
        EXPECT_EQ(CardSpriteKlondike::createCard(cardId, true), nullptr) << cardId;
        EXPECT_EQ(FaceUpCardSpriteKlondike::createCard(cardId), nullptr) << cardId;
    }
}

// With false as the last argument the setters record the resting value and leave the drawn card
// where it is. The getters of the card return the recorded value, those of the node return the
// drawn one.
TEST_F(CardSpriteTest, StoredPositionAndZOrderApplyOnlyWhenAskedOrAtReset) {
    auto card = makeCard(5, true, {100, 200}, 3);
    card->setCardPosition({700, 800}, false);
    card->setCardZOrder(20, false);
    EXPECT_EQ(card->getPosition(), Vec2(100, 200));
    EXPECT_EQ(card->getLocalZOrder(), 3);
    EXPECT_EQ(card->getCardPosition(), Vec2(700, 800));
    EXPECT_EQ(card->getCardZOrder(), 20);

    // A changed scale is not part of the recorded state, yet the reset must also bring it back to
    // 1 on both axes.
    card->setScale(0.3f);
    card->ResetPropertyOfCard();
    EXPECT_EQ(card->getPosition(), Vec2(700, 800));
    EXPECT_EQ(card->getLocalZOrder(), 20);
    EXPECT_EQ(card->getScaleX(), 1.0f);
    EXPECT_EQ(card->getScaleY(), 1.0f);
}

// Points exactly on an edge count as outside. With the centre at x = 400 and a half width of 80, x
// = 479.5 is a hit and x = 480 is not.
TEST_F(CardSpriteTest, ContainmentIsStrictAroundTheCurrentPosition) {
    const Vec2 at{400, 600};
    auto card = makeCard(5, true, at);
    const float hw = kCard.width / 2, hh = kCard.height / 2;
    struct Case {
        Vec2 offset;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},
        {{hw - 0.5f, hh - 0.5f}, true},
        {{-hw + 0.5f, -hh + 0.5f}, true},
        {{hw, 0}, false},
        {{-hw, 0}, false},
        {{0, hh}, false},
        {{0, -hh}, false},
        {{hw, hh}, false},
        {{hw + 1, 0}, false},
        {{0, -hh - 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(card->isContainPoint(at + c.offset), c.inside) << c.offset.x << ", " << c.offset.y;

    // Halfway through a flight the card is hit where it is drawn, not where it will rest.
    card->runCardActionMoveTo(0, {800, 600}, false, false);
    // Two of the four flight frames bring the card from x = 400 to 600. Start and target are then
    // both 200 away, well beyond the half width of 80, so neither of them may register a hit.
    frames(2);
    EXPECT_POINT_NEAR(card->getPosition(), Vec2(600, 600));
    EXPECT_TRUE(card->isContainPoint({600, 600}));
    EXPECT_FALSE(card->isContainPoint(at));
    EXPECT_FALSE(card->isContainPoint(card->getCardPosition()));
}

// The target becomes the resting position as soon as the move is started, while the drawn card
// gets there only on the last frame. Code that reads getCardPosition during a flight therefore
// sees the destination.
TEST_F(CardSpriteTest, MoveRaisesTheCardFliesForFourFramesAndComesToRest) {
    struct Case {
        bool raise, keepOrder;
        float delay;
        int flyingZ;
        int lastFrame;
    };
    // A raised card that keeps its order flies at its own z plus 101, here 108, so raised cards
    // stay in order among themselves. Raised without keeping order it flies at 151, and unraised
    // at 100 whatever keepOrder says. The flight lasts 0.2 s, or four frames, and the 0.1 s delay
    // adds two.
    const Case cases[] = {
        {true, true, 0, 7 + 101, 4},
        {true, false, 0, 151, 4},
        {false, true, 0, 100, 4},
        {false, false, 0.1f, 100, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "raise " << c.raise << " keepOrder " << c.keepOrder << " delay " << c.delay);
        auto card = makeCard(5, true, {100, 100}, 7);
        card->runCardActionMoveTo(c.delay, {500, 300}, c.raise, c.keepOrder);
        EXPECT_EQ(card->getLocalZOrder(), c.flyingZ);
        EXPECT_EQ(card->getCardPosition(), Vec2(500, 300));
        EXPECT_EQ(running(*card, CARD_ACTION_MOVE), 1u);

        // Stops one frame short of the end to show that the card is still under way at its flying
        // z order. The following frame both lands it and restores z order 7.
        frames(c.lastFrame - 1);
        EXPECT_NE(card->getPosition(), Vec2(500, 300));
        EXPECT_EQ(card->getLocalZOrder(), c.flyingZ);
        frames(1);
        EXPECT_EQ(card->getPosition(), Vec2(500, 300));
        EXPECT_EQ(card->getLocalZOrder(), 7);
        EXPECT_EQ(running(*card, CARD_ACTION_MOVE), 0u);
    }
}

// The second move starts from wherever the first has brought the card and takes its full four
// frames from there.
TEST_F(CardSpriteTest, ASecondMoveReplacesTheFirst) {
    auto card = makeCard(5, true, {100, 100});
    card->runCardActionMoveTo(0, {500, 100}, false, false);
    frames(2);
    card->runCardActionMoveTo(0, {100, 900}, true, false);
    EXPECT_EQ(running(*card, CARD_ACTION_MOVE), 1u);
    frames(4);
    EXPECT_EQ(card->getPosition(), Vec2(100, 900));
    EXPECT_EQ(card->getCardPosition(), Vec2(100, 900));
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
    // Runs on beyond the point where the first move would have ended. Had it survived, it could
    // pull the card back towards (500, 100).
    frames(4);
    EXPECT_EQ(card->getPosition(), Vec2(100, 900));
}

// The 0.1 s delay takes two frames and the flight 0.4 s, or eight more. Four frames into the
// flight the card is halfway, at x = 300. Unlike an ordinary move, this one leaves the flying z
// order in place, so whoever starts it has to restore the card afterwards.
TEST_F(CardSpriteTest, HintMoveTakesEightFramesAndStaysWhereItEnds) {
    for (bool raise : {false, true}) {
        auto card = makeCard(5, true, {100, 100}, 7);
        card->runCardActionMoveToForHint(0.1f, {500, 100}, raise);
        EXPECT_EQ(card->getLocalZOrder(), raise ? 101 : 100);
        EXPECT_EQ(running(*card, CARD_ACTION_HINT_MOVE), 1u);
        frames(2);
        EXPECT_EQ(card->getPosition(), Vec2(100, 100));
        frames(4);
        EXPECT_POINT_NEAR(card->getPosition(), Vec2(300, 100));
        frames(4);
        EXPECT_EQ(card->getPosition(), Vec2(500, 100));
        EXPECT_EQ(running(*card, CARD_ACTION_HINT_MOVE), 0u);
        EXPECT_EQ(card->getLocalZOrder(), raise ? 101 : 100) << "no reset after a hint move";
    }
}

TEST_F(CardSpriteTest, DealMoveWaitsThenShowsItsSideAsItSetsOff) {
    auto card = makeCard(5, true, {640, 1800}, 4);
    // The resting side is the face while the back is drawn, so the turn at the start of the flight
    // can be observed.
    card->isFaceUp = true;
    card->DoDown();
    card->actionMoveCardForDeal(0.1f, {200, 900}, true);
    EXPECT_EQ(card->getLocalZOrder(), 100);
    EXPECT_EQ(card->getCardPosition(), Vec2(200, 900));

    // The 0.1 s delay ends with the second frame, and that same frame turns the card without
    // having to wait for the flight. Four more frames then carry it to the target, where z order 4
    // returns.
    frames(1);
    EXPECT_TRUE(showsBack(*card)) << "still waiting";
    EXPECT_EQ(card->getPosition(), Vec2(640, 1800));
    frames(1);
    EXPECT_TRUE(showsFace(*card)) << "the side changes as the move begins";
    EXPECT_EQ(card->getLocalZOrder(), 100);
    frames(3);
    EXPECT_NE(card->getPosition(), Vec2(200, 900));
    EXPECT_EQ(card->getLocalZOrder(), 100);
    frames(1);
    EXPECT_EQ(card->getPosition(), Vec2(200, 900));
    EXPECT_EQ(card->getLocalZOrder(), 4);
    EXPECT_EQ(running(*card, CARD_ACTION_DEAL), 0u);

    // A deal restarted midway replaces the first one.
    card->actionMoveCardForDeal(0, {900, 900}, false);
    // One frame leaves the first deal a quarter of the way along, so the second call has a running
    // action to replace.
    frames(1);
    card->actionMoveCardForDeal(0, {300, 300}, true);
    EXPECT_EQ(running(*card, CARD_ACTION_DEAL), 1u);
    frames(4);
    EXPECT_EQ(card->getPosition(), Vec2(300, 300));
}

// A flip is two actions with separate tags. The first narrows the card to a horizontal scale of
// 0.05, then the side changes and the second widens it back to 1. The vertical scale stays at 1
// throughout.
TEST_F(CardSpriteTest, FlipNarrowsTurnsAtTheSliverAndWidensAgain) {
    struct Case {
        bool toFace;
        int narrowTag, widenTag;
    };
    const Case cases[] = {{true, CARD_ACTION_FLIP_UP, CARD_ACTION_FLIP_UP2},
                          {false, CARD_ACTION_FLIP_DOWN, CARD_ACTION_FLIP_DOWN2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toFace ? "to the face" : "to the back");
        auto card = makeCard(5, !c.toFace);
        // These two read the side relative to the direction of the flip, which lets one sequence
        // of checks serve both cases.
        auto showsOldSide = [&] { return c.toFace ? showsBack(*card) : showsFace(*card); };
        auto showsNewSide = [&] { return c.toFace ? showsFace(*card) : showsBack(*card); };
        c.toFace ? card->flipActionIsUp(0.05f) : card->flipActionIsDown(0.05f);
        EXPECT_EQ(running(*card, c.narrowTag), 1u);

        frames(1, 0.025f);
        frames(1, 0.025f);
        EXPECT_EQ(card->getScaleX(), 1.0f) << "waiting";
        // Each half takes 0.05 s, so a step of 0.025 s lands in its middle: (1 + 0.05) / 2 =
        // 0.525.
        frames(1, 0.025f);
        EXPECT_NEAR(card->getScaleX(), 0.525f, 1e-4);
        EXPECT_EQ(card->getScaleY(), 1.0f);
        EXPECT_TRUE(showsOldSide());
        // One frame ends the narrowing, swaps the side and starts the widening. The swap has to
        // fall on the narrowest point, since at any greater width the change of picture would be
        // seen.
        frames(1, 0.025f);
        EXPECT_NEAR(card->getScaleX(), 0.05f, 1e-5) << "narrowest";
        EXPECT_TRUE(showsNewSide());
        EXPECT_EQ(running(*card, c.narrowTag), 0u);
        EXPECT_EQ(running(*card, c.widenTag), 1u);
        frames(1, 0.025f);
        EXPECT_NEAR(card->getScaleX(), 0.525f, 1e-4);
        EXPECT_TRUE(showsNewSide());
        frames(1, 0.025f);
        EXPECT_EQ(card->getScaleX(), 1.0f);
        EXPECT_EQ(card->getScaleY(), 1.0f);
        EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
    }
}

// With the usual 0.05 s frame each half of the flip is exactly one frame long: two frames of
// delay, one to narrow, one to widen. No time is lost between the halves.
TEST_F(CardSpriteTest, FlipTakesTwoFramesOfAFifthAfterTheDelay) {
    auto card = makeCard(5, false);
    card->flipActionIsUp(0.1f);
    frames(2);
    EXPECT_EQ(card->getScaleX(), 1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(card->getScaleX(), 0.05f);
    frames(1);
    EXPECT_EQ(card->getScaleX(), 1.0f);
    EXPECT_TRUE(showsFace(*card));
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
}

// One shake is four legs of 0.02 s: left, home, right, home. Sampling once per leg catches every
// turning point, so two shakes give eight samples.
TEST_F(CardSpriteTest, ShakeVisitsBothSidesAndReturnsTimesOver) {
    const Vec2 home{400, 600}, left{384, 600}, right{416, 600};
    for (int times : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << times << " times");
        auto card = makeCard(5, true, home);
        card->runCardActionVibrate(left, right, times);
        EXPECT_EQ(running(*card, CARD_ACTION_VIBRATE), 1u);
        std::vector<Vec2> visited;
        for (int frame = 0; frame < 4 * times; ++frame) {
            frames(1, 0.02f);
            visited.push_back(card->getPosition());
        }
        std::vector<Vec2> expected;
        for (int t = 0; t < times; ++t) expected.insert(expected.end(), {left, home, right, home});
        ASSERT_EQ(visited.size(), expected.size());
        for (size_t i = 0; i < visited.size(); ++i) EXPECT_POINT_NEAR(visited[i], expected[i]);
        EXPECT_EQ(running(*card, CARD_ACTION_VIBRATE), 0u);
    }
}

TEST_F(CardSpriteTest, AShakeDuringAShakeFirstSnapsTheCardBackToRest) {
    const Vec2 home{400, 600};
    auto card = makeCard(5, true, home);
    card->runCardActionVibrate({300, 600}, {500, 600}, 2);
    // Half of the first 0.02 s leg takes the card from x = 400 halfway towards 300, which leaves
    // it displaced at 350.
    frames(1, 0.01f);
    EXPECT_POINT_NEAR(card->getPosition(), Vec2(350, 600));

    // A hint shake of the stock card re-homes it first, as its caller does.
    card->runCardActionVibrateForHint({280, 600}, {520, 600}, 2);
    // The card is home again before another frame has run. The new shake starts from there and
    // reaches its left point, 280, after one full leg of 0.02 s.
    EXPECT_EQ(card->getPosition(), home);
    EXPECT_EQ(running(*card, CARD_ACTION_VIBRATE), 1u);
    frames(2, 0.01f);
    EXPECT_POINT_NEAR(card->getPosition(), Vec2(280, 600));
}

// The red overlay takes 0.15 s to appear and 0.15 s to fade, three frames each way. The yellow one
// is switched on beforehand to show that starting a red flash hides it at once.
TEST_F(CardSpriteTest, RedFlashFadesInAndOutThenHidesBothOverlays) {
    auto card = makeCard(5, true);
    card->yellowFrame->setVisible(true);
    card->runCardActionVibrate({390, 600}, {410, 600}, 1);
    EXPECT_TRUE(card->redFrame->isVisible());
    EXPECT_EQ(card->redFrame->getOpacity(), 0);
    EXPECT_FALSE(card->yellowFrame->isVisible());
    frames(3);
    EXPECT_EQ(card->redFrame->getOpacity(), 255);
    // After five of the six frames the overlay still has to be visible, because it is hidden only
    // once the fade has ended.
    frames(2);
    EXPECT_TRUE(card->redFrame->isVisible());
    frames(1);
    EXPECT_EQ(card->redFrame->getOpacity(), 0);
    EXPECT_FALSE(card->redFrame->isVisible());
    EXPECT_FALSE(card->yellowFrame->isVisible());
}

// Mirrors the red flash with the colours exchanged and the same total of 0.3 s, but nearly all of
// that time goes to the fade.
TEST_F(CardSpriteTest, YellowFlashIsAlmostAtOnceAndFadesForTheRest) {
    auto card = makeCard(5, true);
    card->redFrame->setVisible(true);
    card->runCardActionVibrateForHint({390, 600}, {410, 600}, 1);
    EXPECT_FALSE(card->redFrame->isVisible());
    EXPECT_TRUE(card->yellowFrame->isVisible());
    EXPECT_EQ(card->yellowFrame->getOpacity(), 0);
    // One frame of 0.05 s already passes the peak, so full opacity is not seen at a frame boundary
    // and the expected value is about 220.
    frames(1);
    // 0.01 s up, then 0.04 s of the 0.29 s fade.
    EXPECT_NEAR(card->yellowFrame->getOpacity(), 255 * (1 - 0.04 / 0.29), 1.5);
    frames(5);
    EXPECT_FALSE(card->yellowFrame->isVisible());
    EXPECT_FALSE(card->redFrame->isVisible());

    // FadeToNormal ends a flash early. Both overlays must be hidden straight away, with no frame
    // in between.
    card->FadeToYellow();
    card->redFrame->setVisible(true);
    card->FadeToNormal();
    EXPECT_FALSE(card->redFrame->isVisible());
    EXPECT_FALSE(card->yellowFrame->isVisible());
}

}  // namespace
