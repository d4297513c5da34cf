/*
 * Tests the burst shown by the foundation effect node, whose symbols grow and fade when
 * runActionEffect is called. The tests read the node's sprite list and children directly and
 * advance time in frames of 0.05 s. One burst lasts 0.5 s, and it can be started again while still
 * running.
 */
#include "engine/core/Ref.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/table/NodeEffectFoundationKlondike.h"
#include "tests/table/TableFixture.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Makes effects with half sizes of 80 and 112, half the card's width and height.
class FoundationEffectTest : public table_test::TableTest {
protected:
    // The board constructs the node directly and the tree owns it; here the
    // handle does.
    static RefPtr<NodeEffectFoundationKlondike> makeEffect(int suit, int spriteCount = 1) {
        // The handle takes a reference of its own, and release then gives up the one that came
        // with new. Without that call the node would outlive the handle.
        RefPtr<NodeEffectFoundationKlondike> effect(new NodeEffectFoundationKlondike(suit, spriteCount, 80, 112));
        effect->release();
        return effect;
    }
};

TEST_F(FoundationEffectTest, EachSuitBurstsWithItsSmallSymbol) {
    struct Case {
        int suit;
        const char* frame;
    };
    // Suits 0, 1 and 2 have their own symbol, and the other numbers tried, even 7 and -1, fall
    // through to the heart.
    const Case cases[] = {{0, "spade_m_0.png"}, {1, "club_m_0.png"},  {2, "diamond_m_0.png"},
                          {3, "heart_m_0.png"}, {7, "heart_m_0.png"}, {-1, "heart_m_0.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "suit " << c.suit);
        auto effect = makeEffect(c.suit);
        EXPECT_EQ(effect->halfWidth, 80);
        EXPECT_EQ(effect->halfHeight, 112);
        ASSERT_EQ(effect->effectSprites.size(), 1u);
        ASSERT_EQ(effect->getChildrenCount(), 1u);
        EXPECT_EQ(effect->getChildren()[0], effect->effectSprites[0]);
        EXPECT_EQ(effect->effectSprites[0]->getResourceName(), c.frame);
        EXPECT_GT(effect->effectSprites[0]->getContentSize().width, 0);
        EXPECT_EQ(effect->effectSprites[0]->getPosition(), Vec2());
    }
    EXPECT_EQ(makeEffect(2, 3)->effectSprites.size(), 3u);
}

// The scale runs from 1 to 2.5 over 0.5 s while the opacity falls to 0 in 0.4 s. After four
// frames, 0.2 s, that gives 1 + 1.5 * 0.4 = 1.6 and half of 255.
TEST_F(FoundationEffectTest, BurstGrowsAndFadesOutInHalfASecond) {
    auto effect = makeEffect(3);
    effect->setVisible(false);
    engine::Sprite* symbol = effect->effectSprites[0];
    effect->runActionEffect();
    EXPECT_TRUE(effect->isVisible());

    frames(4);
    EXPECT_NEAR(symbol->getScale(), 1.6f, 1e-4);
    EXPECT_NEAR(symbol->getOpacity(), 127.5, 1);
    frames(4);
    EXPECT_EQ(symbol->getOpacity(), 0) << "faded after 0.4 s";
    EXPECT_LT(symbol->getScale(), 2.5f);
    frames(2);
    EXPECT_FLOAT_EQ(symbol->getScale(), 2.5f);
    EXPECT_EQ(symbol->getNumberOfRunningActions(), 0u);
    // The node stays shown; its symbol is what has gone.
    EXPECT_TRUE(effect->isVisible());
}

TEST_F(FoundationEffectTest, ABurstDuringABurstStartsAgainFromTheBeginning) {
    auto effect = makeEffect(3);
    engine::Sprite* symbol = effect->effectSprites[0];
    effect->runActionEffect();
    frames(6);
    // Displaces the symbol so the restart has to reset its position along with scale and opacity.
    symbol->setPosition(5, 5);
    ASSERT_GT(symbol->getScale(), 1.5f);

    effect->runActionEffect();
    EXPECT_EQ(symbol->getScale(), 1.0f);
    EXPECT_EQ(symbol->getOpacity(), 255);
    EXPECT_EQ(symbol->getPosition(), Vec2());
    EXPECT_EQ(symbol->getNumberOfRunningActions(), 1u);
    frames(9);
    EXPECT_GT(symbol->getNumberOfRunningActions(), 0u) << "the restart runs its full half second";
    frames(1);
    EXPECT_FLOAT_EQ(symbol->getScale(), 2.5f);
    EXPECT_EQ(symbol->getOpacity(), 0);
}

// Changing suit alone does not alter the sprites; the rebuild reads it. The old sprites must also
// leave the node, or it would have four children here.
TEST_F(FoundationEffectTest, RebuildingReplacesTheSprites) {
    auto effect = makeEffect(0, 2);
    effect->suit = 2;
    effect->changeSppriteForEffect();
    ASSERT_EQ(effect->effectSprites.size(), 2u);
    EXPECT_EQ(effect->getChildrenCount(), 2u);
    for (engine::Sprite* s : effect->effectSprites) EXPECT_EQ(s->getResourceName(), "diamond_m_0.png");
}

}  // namespace
