#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

namespace play_test {

using Layout = std::vector<std::pair<int, std::string>>;

int id(const std::string& token);

// A real game scene on the headless engine: fresh singletons, the generated
// resources, and time that moves only when the test steps it.
class BoardTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene and lets it enter the stage: the board deals (or resumes).
    void start();
    // Lays out a known position as a resumed game and lets its waste settle.
    void resumeWith(const Layout& piles, int gameMode = GAME_MODE_DRAW_ONE);
    // Seeds the shared generator so that the next deal uses this order (1 or 2).
    void seedForDealOrder(int order);

    void step(float dt = kDt) { harness->step(dt); }
    void advance(double seconds) { harness->advance(seconds, kDt); }
    void settle() { advance(1.0); }

    CardSpriteKlondike* card(const std::string& token) const { return board->cardSprites.at(id(token)); }
    engine::Vec2 at(const std::string& token) const;
    engine::Vec2 pilePoint(int pile) const { return ui()->pilePositions.at(pile); }
    UIManagerKlondike* ui() const { return UIManagerKlondike::instance; }
    engine::Size cardSize() const { return ui()->getCardSize(); }
    KlondikeManager* model() const { return KlondikeManager::getInstance(); }
    SettingsKlondike* settings() const { return settingsKlondike(); }
    std::string pileText(int pile) const;
    std::vector<std::string> sounds() const { return harness->audio().playedPaths(); }
    int children(int tag) const;

    void tap(engine::Vec2 p) { harness->tap(p); }
    void drag(engine::Vec2 from, engine::Vec2 to) { harness->drag(from, to); }

    // Every card sprite at rest where the model says, face as the model says.
    void expectTableMatchesModel() const;

    static constexpr float kDt = 0.05f;
    std::unique_ptr<engine::headless::Harness> harness;
    KlondikeGameScene* scene = nullptr;
    KlondikeBoardLayer* board = nullptr;
};

}  // namespace play_test
