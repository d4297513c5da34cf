/*
 * Plays several games of random input on one scene and compares the sprites with the model after
 * each step. The scene is not rebuilt between games, so draw mode and left-handed layout carry
 * over into the next deal. A step makes one random action, sometimes a second tap during the
 * animation, and then waits before it compares. A won game ends its steps early, and the first
 * mismatch ends the whole test.
 */
#include <cstdlib>
#include <random>

#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "game/screens/MenuKlondike.h"

using namespace engine;

namespace play_test {
namespace {

// Random touches, drags, taps, draws, undos, hints and deals on the real
// scene. After every step, once animations end, the table must be exactly
// what the model says. QD_RANDOM_GAMES raises the number of games.
TEST_F(BoardTest, RandomPlayKeepsTheTableTrueToTheModel) {
    int games = 6;
    // atoi gives 0 for text that is not a number, and max turns that into one game.
    if (const char* env = std::getenv("QD_RANDOM_GAMES")) games = std::max(1, std::atoi(env));
    const int stepsPerGame = 60;
    start();
    settle();
    for (int game = 0; game < games; ++game) {
        SCOPED_TRACE(game);
        // Both generators are seeded from the game's number, so a failing game can be played again
        // in the same build with the same input and deal.
        std::mt19937 rng(static_cast<uint32_t>(1000 + game));
        seedRandom(static_cast<uint32_t>(game));
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        board->DoDealNewGame();
        settle();
        for (int s = 0; s < stepsPerGame; ++s) {
            // Only the top card of the waste is picked, but any card of another pile, buried and
            // face-down ones included. An empty pile gives its own place, so empty targets are
            // tried too.
            auto cardAt = [&](int pile) -> Vec2 {
                const CardList& cards = model()->listPile[pile];
                if (cards.empty()) return pilePoint(pile);
                return board->cardSprites[cards[pile == PILE_WASTE ? 0 : pick(static_cast<int>(cards.size()))].cardId]
                    ->getPosition();
            };
            Size cs = cardSize();
            Vec2 anywhere(pick(1280), pick(static_cast<int>(board->visibleSize.height)));
            switch (pick(10)) {
                case 0:
                case 1:
                    tap(cardAt(pick(NUM_PILES)));
                    break;
                case 2:
                case 3:
                    drag(cardAt(pick(NUM_PILES)), cardAt(pick(NUM_PILES)) + Vec2(0, -0.2f * cs.height));
                    break;
                case 4:
                    tap(pilePoint(PILE_STOCK));
                    break;
                case 5:
                    scene->DoUnDoGame();
                    break;
                case 6:
                    scene->DoHintGame();
                    // Waits 0, 0.5, 1 or 1.5 s, so that the tap meets the hint at different
                    // stages.
                    advance(0.5 * pick(4));
                    tap(anywhere);
                    break;
                case 7:
                    harness->touchDown(cardAt(pick(NUM_PILES)));
                    harness->touchMove(anywhere);
                    harness->touchUp(anywhere);
                    break;
                case 8:
                    settings()->gameMode = pick(2);
                    if (pick(4) == 0) {
                        settings()->isLeftHanded = !settings()->isLeftHanded;
                        scene->updateForLeftHanded(settings()->isLeftHanded);
                    }
                    break;
                default:
                    if (pick(8) == 0)
                        board->DoReplayGame();
                    else
                        tap(anywhere);
                    break;
            }
            // Sometimes act again before the animation is over.
            if (pick(3) == 0) {
                step();
                tap(cardAt(pick(NUM_PILES)));
            }
            advance(1.5);
            if (settings()->gameState == GAME_STATE_WIN) break;
            // An ASSERT inside the helper leaves only the helper, so the macro is needed to stop
            // the test as well. The HasFailure check below does the same for failed EXPECTs.
            ASSERT_NO_FATAL_FAILURE(expectTableMatchesModel());
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace play_test
