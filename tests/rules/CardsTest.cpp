/*
 * Pins how a card id encodes its card: ids run rank by rank, and within a rank in the order spade,
 * club, diamond, heart, so the rank is id / 4 and the suit follows from id % 4. A table of tokens
 * gives the ids and what the helper must derive from them.
 */
#include <gtest/gtest.h>

#include "game/rules/HelperKlondike.h"
#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

TEST(Cards, RankSuitAndColourComeFromTheId) {
    struct Case {
        const char* token;
        int id, value, suit, colour;
    };
    // Ranks count from 0 for the ace. QH has rank 11 and the fourth suit, so its id is 11 * 4 + 3
    // = 47.
    const Case cases[] = {
        {"AS", 0, 0, SUIT_SPADE, COLOR_BLACK},   {"AC", 1, 0, SUIT_CLUB, COLOR_BLACK},
        {"AD", 2, 0, SUIT_DIAMOND, COLOR_RED},   {"AH", 3, 0, SUIT_HEART, COLOR_RED},
        {"JS", 40, 10, SUIT_SPADE, COLOR_BLACK}, {"QH", 47, 11, SUIT_HEART, COLOR_RED},
        {"KS", 48, 12, SUIT_SPADE, COLOR_BLACK}, {"KH", 51, 12, SUIT_HEART, COLOR_RED},
    };
    const HelperKlondike* helper = HelperKlondike::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(cardIdOf(c.token), c.id);
        EXPECT_EQ(helper->getValueFromCardId(c.id), c.value);
        EXPECT_EQ(helper->getTypeFromCardId(c.id), c.suit);
        EXPECT_EQ(helper->getColorFromCardId(c.id), c.colour);
    }
}

TEST(Cards, OnlySpadesAndClubsShareAColour) {
    const HelperKlondike* helper = HelperKlondike::getInstance();
    EXPECT_NE(helper->getColorFromCardId(1), helper->getColorFromCardId(2));
    EXPECT_EQ(helper->getColorFromCardId(0), helper->getColorFromCardId(1));
    EXPECT_EQ(helper->getColorFromCardId(2), helper->getColorFromCardId(3));
}

TEST(Cards, HelperIsOneInstance) {
    EXPECT_EQ(HelperKlondike::getInstance(), HelperKlondike::getInstance());
}

}  // namespace
}  // namespace rules_test
