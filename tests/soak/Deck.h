#pragma once

#include <array>
#include <string>

#include "game/rules/KlondikeManager.h"

namespace soak {

// The plain truth of any table: 52 cards, each in exactly one of the 13
// piles. "" when it holds, else what is wrong.
inline std::string deckProblem(const KlondikeManager& model) {
    if (model.listPile.size() != static_cast<size_t>(NUM_PILES))
        return "the model has " + std::to_string(model.listPile.size()) + " piles";
    std::array<int, NUM_CARDS> seen{};
    for (const CardList& pile : model.listPile)
        for (const CardDataKlondike& card : pile) {
            if (card.cardId < 0 || card.cardId >= NUM_CARDS) return "card id " + std::to_string(card.cardId);
            ++seen[static_cast<size_t>(card.cardId)];
        }
    for (int id = 0; id < NUM_CARDS; ++id)
        if (seen[static_cast<size_t>(id)] != 1)
            return "card " + std::to_string(id) + " lies in " + std::to_string(seen[static_cast<size_t>(id)]) +
                   " piles";
    return "";
}

}  // namespace soak
