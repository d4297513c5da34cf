/*
 * Tests where the table layout puts the piles, the waste fan and the cards within a column.
 * LayoutTest repeats its checks for several screen shapes, computing the expected points from the
 * card size, the visible area and the measured score text. setPositionOfUI fills the point lists
 * and has to run before they are read. DealtPositionTest then fills the shared model with a small
 * deal, because a card's place depends on both the pile's point and the pile's contents.
 */
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/table/UIManagerKlondike.h"
#include "tests/table/TableFixture.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr Size kCard{160, 224};

struct Screen {
    const char* name;
    Size frame;
};

// A tall phone, a common phone and a squarer tablet: the visible width is
// always the design width, the height follows the aspect.
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

// The design width is 1280, so the visible heights come to about 2844, 2276 and 1707.
const Screen kScreens[] = {{"tall phone", {1080, 2400}}, {"phone", {1080, 1920}}, {"tablet", {1536, 2048}}};

// The frame size goes to the base fixture's constructor, so the screen is chosen before the layout
// object is used.
class LayoutTest : public table_test::TableTest, public ::testing::WithParamInterface<Screen> {
protected:
    LayoutTest() : TableTest(GetParam().frame) {}

    UIManagerKlondike& ui() { return *UIManagerKlondike::instance; }
    float scoreTextHeight() {
        return engine::Label::createWithTTF("Score 0", "fonts/arial.ttf", 80)->getContentSize().height;
    }
    // The row's centre lies 1.15 text heights and 0.6 of a card, 134.4, below the top of the
    // visible area. With half a card being 112, that leaves 22.4 between the text allowance and
    // the cards.
    float expectedTopRowY() {
        const auto* director = engine::Director::getInstance();
        const float labelH = scoreTextHeight();
        return director->getVisibleOrigin().y + director->getVisibleSize().height - 0.65f * labelH - 0.5f * labelH -
               0.6f * kCard.height;
    }
    // Gives the centre of a column. At width 1280 the seven cards take 1120 and leave 160, so each
    // of the eight gaps is 20. Column 0 is then at 20 + 80 = 100, column 1 at 280 and column 6 at
    // 1180.
    float columnX(int i) {
        const float w = engine::Director::getInstance()->getVisibleSize().width;
        const float gap = (w - 7 * kCard.width) / 8;
        return gap * (i + 1) + kCard.width * (i + 0.5f);
    }
};

// Construction only measures. The point lists stay empty until setPositionOfUI is called, so
// indexing them earlier would be out of range.
TEST_P(LayoutTest, MeasuresTheCardAndTheScreenAtConstruction) {
    EXPECT_EQ(ui().getCardSize(), kCard);
    EXPECT_EQ(ui().visibleSize, engine::Director::getInstance()->getVisibleSize());
    EXPECT_EQ(ui().visibleSize.width, 1280);
    EXPECT_TRUE(ui().pilePositions.empty());
    EXPECT_TRUE(ui().wasteFanPositions.empty());
}

// Points 0 to 6 are the columns, 7 to 10 the foundations, and the stock and waste take the
// remaining two. Neighbouring columns are 20 + 160 = 180 apart.
TEST_P(LayoutTest, ColumnsShareTheWidthInEightEqualGaps) {
    ui().setPositionOfUI();
    ASSERT_EQ(ui().pilePositions.size(), 13u);
    ASSERT_EQ(ui().wasteFanPositions.size(), 3u);
    const float width = ui().visibleSize.width;
    const float gap = (width - 7 * kCard.width) / 8;
    EXPECT_FLOAT_EQ(ui().pilePositions[0].x, gap + kCard.width / 2);
    EXPECT_FLOAT_EQ(ui().pilePositions[6].x, width - gap - kCard.width / 2);
    for (int i = 1; i < 7; ++i)
        EXPECT_FLOAT_EQ(ui().pilePositions[i].x - ui().pilePositions[i - 1].x, gap + kCard.width) << "column " << i;
}

TEST_P(LayoutTest, TopRowSitsUnderTheScoreTextAndAQuarterCardAboveTheColumns) {
    ui().setPositionOfUI();
    const float topRowY = expectedTopRowY();
    for (int pile = 7; pile <= 12; ++pile) EXPECT_FLOAT_EQ(ui().pilePositions[pile].y, topRowY) << "pile " << pile;
    for (int column = 0; column < 7; ++column) {
        // Rows 1.25 card heights apart, here 280, leave a gap of 56 between the cards' edges.
        EXPECT_NEAR(ui().pilePositions[12].y - ui().pilePositions[column].y, 1.25f * kCard.height, 1e-3)
            << "column " << column;
    }
    for (const Vec2& slot : ui().wasteFanPositions) EXPECT_FLOAT_EQ(slot.y, topRowY);
}

TEST_P(LayoutTest, TopRowMirrorsForTheLeftHand) {
    struct Hand {
        bool left;
        std::vector<int> foundationColumns;
        int stockColumn;
        int wasteBesideColumn;
        float wasteOffset;
    };
    // Right-handed, the stock is at column 6 and the waste half a card left of column 5, at 1000 -
    // 80 = 920. Left-handed, the stock moves to column 0 and the waste to 280 + 80 = 360. The
    // foundations keep their order from left to right in both.
    const Hand hands[] = {{false, {0, 1, 2, 3}, 6, 5, -0.5f}, {true, {3, 4, 5, 6}, 0, 1, +0.5f}};
    for (const Hand& hand : hands) {
        SCOPED_TRACE(hand.left ? "left-handed" : "right-handed");
        settingsKlondike()->isLeftHanded = hand.left;
        ui().setPositionOfUI();
        const auto& piles = ui().pilePositions;
        for (int f = 0; f < 4; ++f)
            EXPECT_FLOAT_EQ(piles[7 + f].x, columnX(hand.foundationColumns[f])) << "foundation " << f;
        EXPECT_FLOAT_EQ(piles[PILE_STOCK].x, columnX(hand.stockColumn));
        const float wasteX = columnX(hand.wasteBesideColumn) + hand.wasteOffset * kCard.width;
        EXPECT_FLOAT_EQ(piles[PILE_WASTE].x, wasteX);
        // Slot 0 is the rightmost whichever the hand.
        const auto& fan = ui().wasteFanPositions;
        EXPECT_FLOAT_EQ(fan[0].x, wasteX + 0.5f * kCard.width);
        EXPECT_FLOAT_EQ(fan[1].x, wasteX);
        EXPECT_FLOAT_EQ(fan[2].x, wasteX - 0.5f * kCard.width);
        for (int column = 0; column < 7; ++column) EXPECT_FLOAT_EQ(piles[column].x, columnX(column));
    }
}

// The comparison is exact, so switching back must reproduce the same numbers with no rounding
// drift. Only horizontal places in the top row may change between the hands.
TEST_P(LayoutTest, SwitchingHandsTwiceGivesBackEveryPoint) {
    for (bool startLeft : {false, true}) {
        SCOPED_TRACE(startLeft ? "starting left-handed" : "starting right-handed");
        settingsKlondike()->isLeftHanded = startLeft;
        ui().setPositionOfUI();
        const auto piles = ui().pilePositions;
        const auto fan = ui().wasteFanPositions;

        ui().updatePositionForLeftHanded(!startLeft);
        ASSERT_EQ(ui().pilePositions.size(), 13u);
        ASSERT_EQ(ui().wasteFanPositions.size(), 3u);
        for (int pile = 0; pile < 13; ++pile) {
            EXPECT_EQ(ui().pilePositions[pile].y, piles[pile].y) << "pile " << pile;
            if (pile < 7) {
                EXPECT_EQ(ui().pilePositions[pile], piles[pile]) << "column " << pile;
            }
        }
        EXPECT_NE(ui().pilePositions[PILE_STOCK], piles[PILE_STOCK]);
        EXPECT_NE(ui().wasteFanPositions, fan);

        ui().updatePositionForLeftHanded(startLeft);
        EXPECT_EQ(ui().pilePositions, piles);
        EXPECT_EQ(ui().wasteFanPositions, fan);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest does not accept spaces in parameter names, so "tall phone" becomes "tall_phone".
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

class DealtPositionTest : public table_test::TableTest {
protected:
    // Starts from empty piles and fills only columns 2, 3 and 6, which provides a lone card, a
    // pair, a full column and empty ones.
    void SetUp() override {
        TableTest::SetUp();
        ui().setPositionOfUI();
        KlondikeManager& model = *KlondikeManager::getInstance();
        model.listPile.assign(NUM_PILES, CardList{});
        // Column 6 as dealt: six cards face down under one face up.
        for (int k = 0; k < 6; ++k) model.listPile[6].push_back({k, false});
        model.listPile[6].push_back({6, true});
        model.listPile[2].push_back({20, true});
        model.listPile[3] = {{30, false}, {31, true}};
    }
    UIManagerKlondike& ui() { return *UIManagerKlondike::instance; }
};

// Each card lies 0.2 * 224 = 44.8 below the one before it, so index 6 is 268.8 below the column's
// point. In these columns the cards above the last are face down. The point (0, 0) stands for no
// position, so a caller has to tell it apart from a real place.
TEST_F(DealtPositionTest, CardsOfADealtColumnStepDownAFifthOfACard) {
    const float h = kCard.height;
    const auto& piles = ui().pilePositions;
    struct Case {
        int pile, index;
        Vec2 expected;
    };
    const Case cases[] = {
        {6, 0, piles[6]},
        {6, 1, piles[6] - Vec2(0, 0.2f * h)},
        {6, 3, piles[6] - Vec2(0, 0.6f * h)},
        {6, 6, piles[6] - Vec2(0, 1.2f * h)},
        {3, 1, piles[3] - Vec2(0, 0.2f * h)},
        // A lone card lies on the column point whatever the index.
        {2, 0, piles[2]},
        {2, 4, piles[2]},
        {2, -1, piles[2]},
        // Piles outside the columns give their own point, full or empty.
        {7, 0, piles[7]},
        {10, 5, piles[10]},
        {PILE_WASTE, 2, piles[PILE_WASTE]},
        {PILE_STOCK, 0, piles[PILE_STOCK]},
        // Empty column, negative index in a longer column, no such pile.
        {0, 0, {0, 0}},
        {5, 3, {0, 0}},
        {6, -1, {0, 0}},
        {-1, 0, {0, 0}},
        {13, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pile " << c.pile << " index " << c.index);
        EXPECT_POINT_NEAR(ui().getPositionOfCardByIndexInTableau(c.pile, c.index), c.expected);
    }
}

}  // namespace
