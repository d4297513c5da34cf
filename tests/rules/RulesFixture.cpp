/*
 * Turns cards and tables into short text and back, and prepares the shared rules state for each
 * test. tokenOf and cardIdOf are inverses over one numbering, rank index times 4 plus suit index,
 * and the layout and comparison helpers build on them. SetUp must run before a test touches the
 * rules, and TearDown undoes its link to the helper.
 */
#include "tests/rules/RulesFixture.h"

#include <sstream>

#include "game/rules/HelperKlondike.h"

namespace {

// A character's position is its rank or suit number, so reordering either string changes the ids.
// "2H" is 1 * 4 + 3 = 7, and 7 / 4 and 7 % 4 lead back to it.
const std::string kRanks = "A23456789TJQK";
const std::string kSuits = "SCDH";

std::string tokenOf(const CardDataKlondike& card) {
    // An id outside the deck prints as a number, such as "#60*", instead of indexing past the
    // strings.
    if (card.cardId < 0 || card.cardId >= NUM_CARDS) return "#" + std::to_string(card.cardId) + (card.isUp ? "" : "*");
    std::string token{kRanks[card.cardId / 4], kSuits[card.cardId % 4]};
    return card.isUp ? token : token + "*";
}

}  // namespace

void PrintTo(const CardDataKlondike& card, std::ostream* out) {
    *out << tokenOf(card);
}

void PrintTo(const MoveKlondike& move, std::ostream* out) {
    *out << "{" << move.fromPile << "->" << move.toPile << " " << tokenOf(move.card) << (move.isUpLast ? " upLast" : "")
         << "}";
}

namespace rules_test {

int cardIdOf(const std::string& token) {
    const auto rank = kRanks.find(token.at(0));
    const auto suit = kSuits.find(token.at(1));
    // ADD_FAILURE marks the test as failed but does not return, so a number still comes back. A
    // token shorter than two characters makes at() throw before this.
    if (rank == std::string::npos || suit == std::string::npos) ADD_FAILURE() << "bad card token " << token;
    return static_cast<int>(rank * 4 + suit);
}

CardDataKlondike cardOf(const std::string& token) {
    return {cardIdOf(token), token.size() < 3 || token[2] != '*'};
}

CardList cardsOf(const std::string& text) {
    CardList cards;
    std::istringstream in(text);
    for (std::string token; in >> token;) cards.push_back(cardOf(token));
    return cards;
}

std::string textOf(const CardList& cards) {
    std::string text;
    for (const CardDataKlondike& card : cards) text += (text.empty() ? "" : " ") + tokenOf(card);
    return text;
}

MoveKlondike moveOf(int from, int to, const std::string& token, bool isUpLast) {
    return {from, to, cardOf(token), isUpLast};
}

TableState stateOf(const KlondikeManager& model) {
    // The snapshot holds its own copy of the piles, so later moves leave it unchanged.
    return {model.listPile, model.numOfCardIsUp};
}

void PrintTo(const TableState& state, std::ostream* out) {
    for (std::size_t pile = 0; pile < state.piles.size(); ++pile) {
        if (!state.piles[pile].empty()) *out << "\n  " << pile << ": " << textOf(state.piles[pile]);
    }
    *out << "\n  face up: " << state.numOfCardIsUp;
}

int countFaceUpInPlay(const KlondikeManager& model) {
    int count = 0;
    // Relies on columns and foundations having consecutive pile numbers, columns first.
    for (int pile = PILE_TABLEAU_FIRST; pile <= PILE_FOUNDATION_LAST; ++pile) {
        for (const CardDataKlondike& card : model.listPile[pile]) count += card.isUp ? 1 : 0;
    }
    return count;
}

void RulesTest::SetUp() {
    // The rules reach the record through its global pointer; reset it in place.
    settings() = SettingsKlondike();
    HelperKlondike::getInstance()->setEffectPlayer(&audio);
}

void RulesTest::TearDown() {
    // The helper is shared and outlives the fixture, while audio is destroyed with it.
    HelperKlondike::getInstance()->setEffectPlayer(nullptr);
}

void RulesTest::layOut(const Layout& piles) {
    model.listPile.assign(NUM_PILES, CardList{});
    for (const auto& [pile, text] : piles) model.listPile.at(pile) = cardsOf(text);
    // Must follow the laying of the piles, since it counts them.
    model.numOfCardIsUp = countFaceUpInPlay(model);
}

void RulesTest::expectTable(const Layout& piles) const {
    std::vector<std::string> expected(NUM_PILES);
    // Parsing and printing the expected text again evens out its spacing.
    for (const auto& [pile, text] : piles) expected.at(pile) = textOf(cardsOf(text));
    for (int pile = 0; pile < NUM_PILES; ++pile) EXPECT_EQ(pileText(pile), expected[pile]) << "pile " << pile;
}

}  // namespace rules_test
