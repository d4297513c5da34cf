#include "app/shell/WonTable.h"

#include <cstddef>
#include <cstdint>

#include "engine/core/Random.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/table/KlondikeBoardLayer.h"

namespace wontable {

bool layOut(KlondikeBoardLayer* board) {
    KlondikeManager* model = KlondikeManager::getInstance();
    if (!board || model->listPile.size() != static_cast<size_t>(NUM_PILES)) return false;
    for (CardList& pile : model->listPile) pile.clear();
    model->listMoveUndo.clear();
    // Ace to king of one suit on each foundation; a card's id is value * 4 + suit.
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 0; value < 13; ++value)
            model->listPile[static_cast<size_t>(PILE_FOUNDATION_FIRST) + static_cast<size_t>(suit)].push_back(
                {value * 4 + suit, true});
    settingsKlondike()->gameState = GAME_STATE_PLAYING;
    board->DoResumeGame();
    // The resume read the last save's counters back; the table's face-up count
    // is the model's, and the next save writes it from there with the table, so
    // that a save cut short never pairs it with another game's files.
    model->numOfCardIsUp = NUM_CARDS;
    return true;
}

void seedForPattern(int pattern) {
    for (uint32_t seed = 1; seed < 10000; ++seed) {
        engine::seedRandom(seed);
        engine::random0To1();
        if (engine::randomInt(1, 2) == pattern) {
            engine::seedRandom(seed);
            return;
        }
    }
}

}  // namespace wontable
