#pragma once

#include <memory>
#include <string>

#include "engine/backend/headless/Harness.h"

class KlondikeApplication;
class KlondikeBoardLayer;
class KlondikeGameScene;
class MenuKlondike;
class HubLayerKlondike;

namespace soak {

// The whole app on the headless engine, launched and sent to the background
// through KlondikeApplication as the platform does it, with its store and
// saved games in a directory of the caller's.
class SoakGame {
public:
    static constexpr float kDt = 0.05f;

    // The harness must outlive the game; an empty directory keeps the harness's own.
    SoakGame(engine::headless::Harness& harness, const std::string& dataDir);
    ~SoakGame();
    SoakGame(const SoakGame&) = delete;
    SoakGame& operator=(const SoakGame&) = delete;

    // A launch as after the process started again: fresh singletons, the
    // store read from disk, the app's start-up, then frames until the board
    // has dealt or resumed. True when it resumed a saved game.
    bool launch();
    // Frames until the fade into the game screen has ended and the deal is over.
    void finishStartUp();
    // The app goes to the background (the save) and comes back.
    void background();

    engine::headless::Harness& harness;
    KlondikeApplication* app() const { return m_app.get(); }
    KlondikeGameScene* scene = nullptr;
    KlondikeBoardLayer* board = nullptr;
    MenuKlondike* menu = nullptr;
    HubLayerKlondike* hub = nullptr;

private:
    bool findScene();

    std::string m_dataDir;
    std::unique_ptr<KlondikeApplication> m_app;
};

// Everything a save keeps of the game in progress, as one line of text;
// empty when no game is in progress (nothing to resume).
std::string gameDigest();
// The options and statistics a save keeps, as one line of text.
std::string keptDigest();

}  // namespace soak
