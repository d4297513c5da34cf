/*
 * Brings up a headless engine for each test and drives the real game screen through it with
 * simulated touches. The base SetUp replaces the singletons that would carry state from one test
 * into the next, and the game screen's SetUp builds on it. start() then creates the scene and
 * keeps the pointers that the tap helpers use, so it has to run before them. Where a tap sets off
 * an animation, the helpers let simulated time pass before the next step.
 */
#include "ScreensFixture.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/JavaBridge.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace screens_test {

void EngineTest::SetUp() {
    auto options = headless::Harness::Options::withResources(QD_RESOURCE_ROOT);
    options.frameSize = frameSize;
    harness = std::make_unique<headless::Harness>(options);
    answerAllPending();
    delete KlondikeManager::getInstance();
    KlondikeManager::releaseInstance();
    delete SettingsKlondike::instance;
    SettingsKlondike::instance = new SettingsKlondike();
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
}

void EngineTest::TearDown() {
    answerAllPending();
    harness.reset();
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
}

void EngineTest::installActivity(bool withDialog, bool withAds) {
    if (withDialog)
        java::registerStandIn(MyExt::kActivityClass, "showAlertDialog", kAlertSignature,
                              [this](const std::vector<std::string>& args) { activity.dialogs.push_back(args); });
    if (withAds)
        java::registerStandIn(MyExt::kActivityClass, "showAdmob", "()V",
                              [this](const std::vector<std::string>&) { ++activity.ads; });
}

void EngineTest::answerAllPending() {
    // An answer may itself open another box, so this goes on until none is pending. The guard
    // gives up after 16 answers, so a handler that keeps opening boxes cannot hang the test.
    for (int guard = 0; guard < 16 && MyExt::hasPendingMessageBoxCallback(); ++guard)
        MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
}

int EngineTest::clicks() const {
    auto s = sounds();
    return static_cast<int>(std::count(s.begin(), s.end(), std::string(kClick)));
}

bool EngineTest::storedBool(const std::string& key, bool fallback) {
    std::string text = FileUtils::getInstance()->getStringFromFile(Store::getInstance()->getFilePath());
    std::string tag = "<key>" + key + "</key>";
    size_t at = text.find(tag);
    // A key the file does not hold gives the fallback; a key with any value other than true gives
    // false, whatever the fallback says.
    if (at == std::string::npos) return fallback;
    size_t value = text.find_first_not_of(" \t\r\n", at + tag.size());
    return value != std::string::npos && text.compare(value, 7, "<true/>") == 0;
}

void GameScreenTest::SetUp() {
    EngineTest::SetUp();
    settings()->bgColor = 3;
}

void GameScreenTest::start(bool settle) {
    Scene* s = KlondikeGameScene::createScene();
    ASSERT_NE(s, nullptr);
    scene = dynamic_cast<KlondikeGameScene*>(s->getChildren().front());
    ASSERT_NE(scene, nullptr);
    board = scene->boardLayer;
    menu = scene->menuLayer;
    hub = scene->hubLayer;
    Director::getInstance()->runWithScene(s);
    step();
    if (settle) advance(1.0);
    // The sounds of the deal are dropped, so that clicks() counts from the test's own taps.
    harness->audio().clear();
}

void GameScreenTest::tapWidget(Widget* widget) {
    ASSERT_NE(widget, nullptr);
    Size s = widget->getContentSize();
    harness->tap(widget->convertToWorldSpace({s.width / 2, s.height / 2}));
}

void GameScreenTest::closeParkedPopups() {
    harness->tap(bareTable());
    harness->tap(bareTable());
    advance(0.3);
    harness->audio().clear();
}

void GameScreenTest::dealFromThePlayPopup() {
    tapWidget(menu->btnPlay);
    advance(0.3);
    tapWidget(menu->btnNewGame);
    advance(1.0);
}

Vec2 GameScreenTest::bareTable() const {
    // Between the columns' cards and the open play popup, which rests on the
    // bar: that band of the screen stays bare after a deal.
    Size v = Director::getInstance()->getVisibleSize();
    // Without the popup or the layout there is nothing to measure, so a fixed point at 40 % of the
    // height is used.
    if (!menu || !menu->popupPlayBackground || !UIManagerKlondike::instance) return {v.width * 0.5f, v.height * 0.4f};
    const float popupTop =
        menu->menuBarBackground->getContentSize().height + menu->popupPlayBackground->getContentSize().height;
    const UIManagerKlondike* ui = UIManagerKlondike::instance;
    const float cardH = ui->getCardSize().height;
    // The last column reaches 1.2 card heights below its pile position, and half a card more to
    // its lower edge. With cards 100 high and the pile at 1000 it ends at 830; if the popup's top
    // is at 400, the tap goes to 615.
    const float dealtBottom = ui->pilePositions[PILE_TABLEAU_LAST].y - 1.2f * cardH - 0.5f * cardH;
    return {v.width * 0.5f, 0.5f * (popupTop + dealtBottom)};
}

}  // namespace screens_test
