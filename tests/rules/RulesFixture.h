#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/EffectPlayerKlondike.h"
#include "game/rules/KlondikeManager.h"

// Readable failure messages for the records.
void PrintTo(const CardDataKlondike& card, std::ostream* out);
void PrintTo(const MoveKlondike& move, std::ostream* out);

namespace rules_test {

// "AS" is the Ace of spades face up, "TD*" the Ten of diamonds face down.
// Ranks A 2-9 T J Q K, suits S C D H.
int cardIdOf(const std::string& token);
CardDataKlondike cardOf(const std::string& token);
// Space-separated cards in list order: bottom first in every pile but the
// waste, whose first card is its top.
CardList cardsOf(const std::string& text);
std::string textOf(const CardList& cards);

MoveKlondike moveOf(int from, int to, const std::string& token, bool isUpLast = false);

using Layout = std::vector<std::pair<int, std::string>>;

// All that undo has to give back.
struct TableState {
    std::vector<CardList> piles;
    int32_t numOfCardIsUp = 0;
    bool operator==(const TableState&) const = default;
};
TableState stateOf(const KlondikeManager& model);
void PrintTo(const TableState& state, std::ostream* out);

// Face-up cards of the columns and foundations, which the model must count.
int countFaceUpInPlay(const KlondikeManager& model);

// Stands where the bridge's player would: it records what the rules ask for.
class RecordedEffects final : public EffectPlayerKlondike {
public:
    unsigned int playEffect(const std::string& path) override {
        played.push_back(path);
        return static_cast<unsigned int>(played.size());
    }
    std::vector<std::string> playedPaths() const { return played; }
    void clear() { played.clear(); }

private:
    std::vector<std::string> played;
};

// Each test gets a fresh model, a fresh settings record and a player that
// records the sounds the rules ask for.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the table, lays the given piles and sets the face-up count a
    // game reaching this position would have.
    void layOut(const Layout& piles);
    std::string pileText(int pile) const { return textOf(model.listPile.at(pile)); }
    // Every pile not named must be empty.
    void expectTable(const Layout& piles) const;

    SettingsKlondike& settings() { return *settingsKlondike(); }

    KlondikeManager model;
    RecordedEffects audio;
};

}  // namespace rules_test
