#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

using DealTest = RulesTest;

// A dealing order that is easy to follow: d_i is the card of id 51 - i, and
// the flags handed in are face down to show that the deal sets them.
CardList reversedDeckFaceDown() {
    CardList order;
    for (int id = NUM_CARDS - 1; id >= 0; --id) order.push_back({id, false});
    return order;
}

std::vector<int> idsOf(const CardList& cards) {
    std::vector<int> ids;
    for (const CardDataKlondike& card : cards) ids.push_back(card.cardId);
    return ids;
}

bool holdsEachCardOnce(const KlondikeManager& model) {
    std::bitset<NUM_CARDS> seen;
    int count = 0;
    for (const CardList& pile : model.listPile) {
        for (const CardDataKlondike& card : pile) {
            if (card.cardId < 0 || card.cardId >= NUM_CARDS || seen.test(card.cardId)) return false;
            seen.set(card.cardId);
            ++count;
        }
    }
    return count == NUM_CARDS;
}

TEST_F(DealTest, NewModelHoldsTheOrderedDeckAndAnEmptyTable) {
    ASSERT_EQ(model.listCardDeck.size(), 52u);
    for (int id = 0; id < NUM_CARDS; ++id) EXPECT_EQ(model.listCardDeck[id], (CardDataKlondike{id, true}));
    ASSERT_EQ(model.listPile.size(), 13u);
    for (const CardList& pile : model.listPile) EXPECT_TRUE(pile.empty());
    EXPECT_TRUE(model.listCardReplay.empty());
    EXPECT_TRUE(model.listMoveUndo.empty());
    EXPECT_EQ(model.numOfCardIsUp, 0);
}

TEST_F(DealTest, DealGoesColumnByColumnThenToTheStock) {
    const CardList order = reversedDeckFaceDown();
    model.DoDealCard(order);

    // First dealing position of each column.
    const std::array<int, 7> firstOfColumn = {0, 1, 3, 6, 10, 15, 21};
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        const CardList& pile = model.listPile[column];
        ASSERT_EQ(pile.size(), static_cast<std::size_t>(column + 1));
        for (int k = 0; k <= column; ++k) {
            EXPECT_EQ(pile[k].cardId, order[firstOfColumn[column] + k].cardId);
            EXPECT_EQ(pile[k].isUp, k == column);
        }
    }
    const CardList& stock = model.listPile[PILE_STOCK];
    ASSERT_EQ(stock.size(), 24u);
    EXPECT_EQ(stock.front().cardId, order[28].cardId);
    EXPECT_EQ(stock.back().cardId, order[51].cardId);
    EXPECT_TRUE(std::none_of(stock.begin(), stock.end(), [](const CardDataKlondike& c) { return c.isUp; }));
    for (int pile = PILE_FOUNDATION_FIRST; pile <= PILE_WASTE; ++pile) EXPECT_TRUE(model.listPile[pile].empty());
    EXPECT_EQ(model.numOfCardIsUp, 7);
    EXPECT_EQ(model.listCardReplay, order);
    EXPECT_TRUE(model.listMoveUndo.empty());
}

TEST_F(DealTest, NewDealIsAFreshPermutationKeptForReplay) {
    model.DoDealCard(reversedDeckFaceDown());
    model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
    model.DoDealNewGame();

    EXPECT_TRUE(holdsEachCardOnce(model));
    EXPECT_EQ(model.numOfCardIsUp, 7);
    EXPECT_TRUE(model.listMoveUndo.empty());
    EXPECT_EQ(idsOf(model.listCardShuffle), idsOf(model.listCardReplay));

    KlondikeManager redealt;
    redealt.DoDealCard(model.listCardReplay);
    EXPECT_EQ(stateOf(redealt), stateOf(model));
}

// A shuffle that is off by one in its range either never leaves a card in
// place or never touches the last position; both show within a few thousand deals.
TEST_F(DealTest, ShuffleLetsEveryCardReachTheFirstAndLastPosition) {
    std::bitset<NUM_CARDS> seenFirst, seenLast;
    std::vector<int> previous;
    int repeats = 0;
    for (int deal = 0; deal < 3000; ++deal) {
        model.DoDealNewGame();
        const std::vector<int> order = idsOf(model.listCardReplay);
        ASSERT_EQ(order.size(), 52u);
        seenFirst.set(order.front());
        seenLast.set(order.back());
        repeats += order == previous ? 1 : 0;
        previous = order;
    }
    EXPECT_TRUE(seenFirst.all()) << seenFirst;
    EXPECT_TRUE(seenLast.all()) << seenLast;
    EXPECT_EQ(repeats, 0);
}

// The seeds the solver's verdicts are kept by: each must go on dealing the
// order it dealt when the verdicts were made, whatever the standard library.
TEST_F(DealTest, ASeedDealsTheSameOrderOnEveryPlatform) {
    const std::pair<uint32_t, std::vector<int>> golden[] = {
        {1u, {21, 51, 38, 48, 4,  11, 19, 1,  14, 6,  13, 27, 9, 28, 5,  39, 30, 49, 36, 46, 33, 16, 42, 2,  29, 18,
              3,  32, 10, 41, 44, 50, 40, 24, 0,  22, 23, 7,  8, 17, 15, 26, 37, 31, 12, 45, 43, 25, 35, 20, 47, 34}},
        {4294967295u,
         {5, 6,  47, 30, 41, 29, 4,  1,  8,  21, 50, 31, 35, 40, 19, 13, 48, 22, 36, 15, 51, 46, 34, 45, 33, 37,
          3, 17, 10, 25, 16, 7,  49, 28, 42, 14, 39, 9,  20, 32, 27, 26, 11, 0,  24, 38, 18, 23, 12, 43, 2,  44}},
    };
    for (const auto& [seed, order] : golden) {
        CardList deck = model.listCardDeck;
        std::mt19937 generator(seed);
        KlondikeManager::shuffleDeck(deck, generator);
        EXPECT_EQ(idsOf(deck), order) << "seed " << seed;
    }
}

// Stands in for a generator with outputs chosen to reach the redraw.
struct ScriptedBits {
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()() { return values[next++ % values.size()]; }
    std::vector<uint32_t> values;
    size_t next = 0;
};

// The draw must be the one the deals were made with; where that library is
// not the one built with, only the golden deals above can speak for it.
TEST_F(DealTest, BoundedDrawMatchesTheStandardDistributionItReplaces) {
#ifndef __GLIBCXX__
    GTEST_SKIP() << "the deals were made with GCC's standard library";
#else
    for (uint32_t bound = 1; bound <= 52; ++bound) {
        SCOPED_TRACE(bound);
        std::uniform_int_distribution<int> standard(0, static_cast<int>(bound) - 1);
        for (uint32_t seed = 0; seed < 3000; ++seed) {
            std::mt19937 ours(seed), theirs(seed);
            // Several draws in a row: a draw that took more or fewer outputs
            // would show in the next one.
            for (int draw = 0; draw < 4; ++draw)
                ASSERT_EQ(static_cast<int>(KlondikeManager::drawBelow(ours, bound)), standard(theirs))
                    << "seed " << seed;
        }
        // Outputs whose product falls just under the bound, 0 among them: the
        // ones below the threshold are drawn again.
        ScriptedBits script;
        const uint32_t step = static_cast<uint32_t>(((uint64_t{1} << 32) + bound - 1) / bound);
        for (uint32_t k = 0; k <= bound; ++k) {
            script.values.push_back(k * step);
            script.values.push_back(0x9E3779B9u * (k + 1));
        }
        ScriptedBits copy = script;
        for (size_t draw = 0; draw < 3 * script.values.size(); ++draw)
            ASSERT_EQ(static_cast<int>(KlondikeManager::drawBelow(script, bound)), standard(copy)) << "draw " << draw;
    }
#endif
}

TEST_F(DealTest, ReplayDealsTheSameGameAgain) {
    model.DoDealNewGame();
    const TableState dealt = stateOf(model);
    const CardList replayOrder = model.listCardReplay;

    model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
    model.doMoveCardFromTableToFoundation(6, 7, model.listPile[6].back().cardId, false);
    model.doUpCardLeftFromPile(6, 7);
    ASSERT_EQ(model.numOfCardIsUp, 8);
    model.DoReplayGame();

    EXPECT_EQ(stateOf(model), dealt);
    EXPECT_TRUE(model.listMoveUndo.empty());
    EXPECT_EQ(model.listCardReplay, replayOrder);
}

TEST_F(DealTest, AnythingButAFullDeckIsNotDealt) {
    CardList shortDeck = reversedDeckFaceDown();
    shortDeck.pop_back();
    CardList duplicate = reversedDeckFaceDown();
    duplicate[5] = duplicate[6];
    CardList outOfRange = reversedDeckFaceDown();
    outOfRange[0].cardId = 52;
    const CardList cases[] = {shortDeck, duplicate, outOfRange, CardList{}};

    model.DoDealCard(reversedDeckFaceDown());
    model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
    const TableState before = stateOf(model);
    const CardList replayOrder = model.listCardReplay;
    for (const CardList& deck : cases) {
        model.DoDealCard(deck);
        EXPECT_EQ(stateOf(model), before);
        EXPECT_EQ(model.listCardReplay, replayOrder);
        EXPECT_EQ(model.listMoveUndo.size(), 1u);
    }
}

TEST_F(DealTest, ReplayWithoutADealingOrderKeepsTheTable) {
    layOut({{0, "KS"}, {11, "AH"}});
    model.saveMoveForUndo(PILE_STOCK, PILE_WASTE, cardOf("AH*"));
    const TableState before = stateOf(model);
    model.DoReplayGame();
    EXPECT_EQ(stateOf(model), before);
    EXPECT_EQ(model.listMoveUndo.size(), 1u);
}

TEST_F(DealTest, CardIndexIsFoundInAnyPile) {
    layOut({{0, "5D* 9S 8H"}, {11, "QH 2C JD"}, {12, "3D* 4S*"}});
    struct Case {
        int pile;
        const char* card;
        int index;
    };
    const Case cases[] = {
        {0, "8H", 2},   {0, "5D", 0},   {11, "QH", 0}, {11, "JD", 2}, {12, "4S", 1}, {1, "KS", -1},  // empty pile
        {0, "QH", -1},  // lies in another pile
        {13, "AS", -1}, {-1, "AS", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pile) + " " + c.card);
        EXPECT_EQ(model.getInDexCardDataInCollum(c.pile, cardIdOf(c.card)), c.index);
    }
}

TEST_F(DealTest, InstanceIsMadeOnFirstUseAndForgottenOnRelease) {
    KlondikeManager* first = KlondikeManager::getInstance();
    EXPECT_EQ(KlondikeManager::getInstance(), first);
    first->DoDealNewGame();
    KlondikeManager::releaseInstance();
    // Released, not destroyed: keep it reachable for the leak checker.
    static KlondikeManager* forgotten = first;
    KlondikeManager* second = KlondikeManager::getInstance();
    EXPECT_NE(second, forgotten);
    EXPECT_TRUE(second->listPile[PILE_STOCK].empty());
    EXPECT_EQ(forgotten->listPile[PILE_STOCK].size(), 24u);
}

}  // namespace
}  // namespace rules_test

namespace rules_test {
namespace {

// The winnable-deals option hands in orders; a refused or broken one keeps the shuffle.
TEST_F(RulesTest, ANewDealTakesItsOrderFromTheDealSourceWhenOneIsGiven) {
    CardList reversed;
    for (int id = NUM_CARDS - 1; id >= 0; --id) reversed.push_back({id, true});
    struct Case {
        bool answers;
        CardList order;
        bool expectGiven;
    };
    const Case cases[] = {{true, reversed, true}, {false, reversed, false}, {true, CardList(10, {0, true}), false}};
    for (const auto& c : cases) {
        KlondikeManager::newDealSource = [&c](CardList& order) {
            order = c.order;
            return c.answers;
        };
        model.DoDealNewGame();
        EXPECT_EQ(model.listCardReplay == reversed, c.expectGiven);
        EXPECT_EQ(model.listCardReplay.size(), 52u);
    }
    KlondikeManager::newDealSource = nullptr;
}

}  // namespace
}  // namespace rules_test
