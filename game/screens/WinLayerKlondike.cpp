/*
 * Builds the summary of a won game from the values in the settings. init records the visible area,
 * lets loadGraphics lay out the headline and rows, and then may open the question about rating the
 * game. The rows hang from one another, each placed from the position of the one above, so their
 * order in the code is their order on screen. Laying them out also stores a new best time, so
 * loadGraphics does more than draw.
 */
#include "game/screens/WinLayerKlondike.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/bridge/RateGameCallback.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/HubLayerKlondike.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/arial.ttf";
constexpr int kNoBestTime = 99999;
constexpr int kRateEveryWins = 25;

Label* rowLabel(const std::string& text) {
    Label* label = Label::createWithTTF(text, kFont, 80);
    label->enableShadow(Color4B::black(), Size(1, -1), 0);
    return label;
}

}  // namespace

WinLayerKlondike* WinLayerKlondike::create() {
    return createAndInit<WinLayerKlondike>();
}

bool WinLayerKlondike::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    visibleOrigin = director->getVisibleOrigin();
    visibleSize = director->getVisibleSize();
    loadGraphics();

    // The store, not isUserRatedGame: the rate answer writes the key at once.
    SettingsKlondike* s = settingsKlondike();
    // The remainder is zero at 25, 50, 75 wins and so on, and also at 0. Once the key is true the
    // question no longer appears.
    if (s->totalWinStandard % kRateEveryWins == 0 &&
        !Store::getInstance()->getBoolForKey("KEYISUSERRATEDGAME", false)) {
        MyExt::_msgBox box;
        box.title = "Quillmoor Desk";
        box.message =
            "If you enjoy Quillmoor Desk! Would you mind taking a moment to rate it?. Thanks for your support!";
        box.positiveButton = "OK";
        box.negativeButton = "Cancel";
        // The callback is handed over here; this layer keeps no pointer to it.
        MyExt::Dialog::openMessageDialog(box, new RateGameCallback());
    }
    return true;
}

void WinLayerKlondike::loadGraphics() {
    SettingsKlondike* s = settingsKlondike();
    const float ox = visibleOrigin.x, oy = visibleOrigin.y, W = visibleSize.width, H = visibleSize.height;
    // With an origin of 0 and a width of 1000, captions start at 120 and values end at 880.
    const float titleX = ox + 0.12f * W, valueX = ox + 0.88f * W;

    Label* headline = Label::createWithTTF("YOU WIN!", kFont, 100);
    headline->enableShadow(Color4B::black(), Size(4, -4), 0);
    headline->setPosition(ox + 0.5f * W, oy + 0.53f * H);
    addChild(headline);

    auto title = [&](const std::string& text, float y) {
        Label* label = rowLabel(text);
        // Anchored at its left edge and middle height, so a longer caption grows to the right.
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(titleX, y);
        addChild(label);
        return label;
    };
    auto value = [&](const std::string& text, float y) {
        Label* label = rowLabel(text);
        // Anchored at the right edge, so numbers of different lengths line up on their last digit.
        label->setAnchorPoint({1, 0.5f});
        label->setPosition(valueX, y);
        addChild(label);
    };
    // Each row lies one title height below the previous one (plus the origin).
    auto below = [&](Label* previous, const std::string& text) {
        Label* label = title(text, 0);
        label->setPosition(titleX, oy + previous->getPositionY() - label->getContentSize().height);
        return label;
    };

    // Read once, before setNewBestTime below, so the captions and the decision to store agree.
    const bool newBest = s->isHaveNewBestTime();

    // Created at height 0 and moved afterwards, because its own height is part of its position.
    Label* first = title(newBest ? "New Best Time:" : "Time: ", 0);
    first->setPosition(titleX, headline->getPositionY() - 0.5f * headline->getContentSize().height -
                                   1.5f * first->getContentSize().height);
    (newBest ? labelNewBestTime : labelTime) = first;
    value(HubLayerKlondike::formatTime(s->currentTime), first->getPositionY());

    labelBestTime = below(first, newBest ? "Previous Best Time:" : "Best Time: ");
    // The value 99999 means that no best time exists yet, so dashes are shown instead of a
    // formatted time.
    value(s->highTime == kNoBestTime ? std::string("--:--") : HubLayerKlondike::formatTime(s->highTime),
          labelBestTime->getPositionY());

    // Only now, so the row above shows the time this game has beaten.
    if (newBest) s->setNewBestTime();

    labelMoves = below(labelBestTime, "Moves: ");
    value(std::to_string(s->currentMove), labelMoves->getPositionY());
    labelScore = below(labelMoves, "Score: ");
    value(std::to_string(s->currentScore), labelScore->getPositionY());
    labelTotalScore = below(labelScore, "Total Score: ");
    value(std::to_string(s->totalScoreStandard), labelTotalScore->getPositionY());
    labelTotalWin = below(labelTotalScore, "Total Win: ");
    value(std::to_string(s->totalWinStandard), labelTotalWin->getPositionY());
}
