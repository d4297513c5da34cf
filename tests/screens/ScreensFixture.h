#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Widget.h"
#include "game/persistence/SettingsKlondike.h"

class KlondikeGameScene;
class KlondikeBoardLayer;
class MenuKlondike;
class HubLayerKlondike;

namespace screens_test {

constexpr const char* kAlertSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kClick = "sounds/button_click.mp3";

// What the stand-ins of the Java activity were asked to do.
struct ActivityRecord {
    std::vector<std::vector<std::string>> dialogs;
    int ads = 0;
};

// A clean engine with the generated resources, fresh singletons and no
// dialog pending.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh engine and fresh singletons inside one test, for tables of cases.
    void restart() {
        TearDown();
        activity = {};
        SetUp();
    }
    // Registers the activity's two methods; either can be left out to play
    // a build whose activity lacks it.
    void installActivity(bool withDialog = true, bool withAds = true);
    // Answers until no handler is pending, so nothing outlives the test.
    static void answerAllPending();

    void step(float dt = kDt) { harness->step(dt); }
    void advance(double seconds) { harness->advance(seconds, kDt); }
    std::vector<std::string> sounds() const { return harness->audio().playedPaths(); }
    int clicks() const;
    SettingsKlondike* settings() const { return settingsKlondike(); }
    // The store as a fresh launch would read it from disk.
    static bool storedBool(const std::string& key, bool fallback);

    static constexpr float kDt = 0.05f;
    // The screen of the next SetUp (restart() picks up a change).
    engine::Size frameSize{1080, 1920};
    std::unique_ptr<engine::headless::Harness> harness;
    ActivityRecord activity;
};

// The real game screen: board, menu bar and score bar, with a deal finished.
class GameScreenTest : public EngineTest {
protected:
    void SetUp() override;
    // Builds the scene and lets it enter; with `settle` the deal animation ends.
    void start(bool settle = true);
    void tapWidget(engine::Widget* widget);
    // Both parked popups count as open until first closed: two touches on the
    // bare table close them (and toggle the bar twice, leaving it shown).
    void closeParkedPopups();
    // Play, then New Game, the new deal's animation finished.
    void dealFromThePlayPopup();
    // A point of the table that no card, pile or button covers.
    engine::Vec2 bareTable() const;
    // Bare table beside the open options popup, which covers bareTable().
    engine::Vec2 besideOptions() const { return {20, bareTable().y}; }

    KlondikeGameScene* scene = nullptr;
    KlondikeBoardLayer* board = nullptr;
    MenuKlondike* menu = nullptr;
    HubLayerKlondike* hub = nullptr;
};

}  // namespace screens_test
