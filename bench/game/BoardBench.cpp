// What a player feels on the table: a frame of the win animation with all 52
// cards in the air, on the real game scene (update and the headless draw walk).
#include <benchmark/benchmark.h>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

static void BM_WinAnimationFrame52CardsInFlight(benchmark::State& state) {
    headless::Harness harness(headless::Harness::Options::withResources(QD_RESOURCE_ROOT));
    Scene* s = KlondikeGameScene::createScene();
    auto* scene = static_cast<KlondikeGameScene*>(s->getChildren().front());
    Director::getInstance()->runWithScene(s);
    harness.advance(1.0);

    // A won table: every card on its foundation, then the win declared.
    KlondikeManager* model = KlondikeManager::getInstance();
    for (auto& p : model->listPile) p.clear();
    for (int id = 0; id < 52; ++id) model->listPile[7 + id % 4].push_back({id, true});
    KlondikeBoardLayer* board = scene->boardLayer;
    board->DoResumeGame();
    harness.advance(0.3);
    board->checkGameComplete();
    // Every card jumping at once, the heaviest frame the animation can ask for.
    for (CardSpriteKlondike* card : board->cardSprites) {
        card->stopAllActions();
        card->runAction(RepeatForever::create(Sequence::create(
            {JumpTo::create(0.5, {200, 1200}, 300, 1), Repeat::create(JumpBy::create(0.3, {-320, 0}, 320, 1), 4),
             MoveTo::create(0, card->getCardPosition())})));
    }
    harness.step();
    for (auto _ : state) harness.step(1.0f / 60);
    state.counters["draws"] = static_cast<double>(harness.backend().lastFrame.size());
}
BENCHMARK(BM_WinAnimationFrame52CardsInFlight);
