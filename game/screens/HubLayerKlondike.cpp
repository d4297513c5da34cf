/*
 * Draws score, play time and move count as three labels along the top edge. The numbers live in
 * the shared settings object, and this layer keeps just the labels and a part-second accumulator.
 * Whoever changes the score or the move count has to call the matching setter afterwards, since
 * the labels do not watch the settings. Time is different: update advances it in the settings and
 * redraws its label itself.
 */
#include "game/screens/HubLayerKlondike.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/KlondikeGameScene.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/arial.ttf";
constexpr float kFontSize = 80;

// The format must consume exactly one int. Text beyond 31 characters is cut off, as snprintf keeps
// the last byte for the terminator.
std::string formatted(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The anchor decides which point stays put when the text changes length: x 0 grows rightwards, 1
// leftwards, 0.5 both ways.
Label* makeLabel(const std::string& text, Vec2 anchor) {
    Label* label = Label::createWithTTF(text, kFont, kFontSize);
    label->setTextColor(Color4B::white());
    label->enableShadow(Color4B::black(), Size(2, -2), 0);
    label->setAnchorPoint(anchor);
    return label;
}

}  // namespace

HubLayerKlondike* HubLayerKlondike::create() {
    return createAndInit<HubLayerKlondike>();
}

bool HubLayerKlondike::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    visibleOrigin = director->getVisibleOrigin();
    visibleSize = director->getVisibleSize();
    // Each label sits at the top, placed by the height of its own first text.
    auto topY = [this](const Label* label) {
        // The anchors are centred vertically, so a label 100 high has its centre 75 below the
        // visible top and a gap of 25 above it.
        return visibleOrigin.y + visibleSize.height - 0.75f * label->getContentSize().height;
    };

    labelScore = makeLabel(formatted("Score %d", 0), {0, 0.5f});
    labelScore->setHorizontalAlignment(TextHAlignment::LEFT);
    labelScore->setPosition(visibleOrigin.x + 0.03f * visibleSize.width, topY(labelScore));
    addChild(labelScore);
    setLabelScore();

    char sizingTime[32];
    std::snprintf(sizingTime, sizeof sizingTime, "%d:%d", 100, 60);
    labelTime = makeLabel(sizingTime, {0.5f, 0.5f});
    labelTime->setPosition(0.5f * visibleSize.width, topY(labelTime));
    addChild(labelTime);
    setLabelTime();

    labelMoves = makeLabel(formatted("Moves %d", 0), {1, 0.5f});
    labelMoves->setHorizontalAlignment(TextHAlignment::RIGHT);
    labelMoves->setPosition(visibleOrigin.x + visibleSize.width - 0.03f * visibleSize.width, topY(labelMoves));
    addChild(labelMoves);
    setLabelMoves();

    timeAccumulator = 0;
    scheduleUpdate();
    return true;
}

void HubLayerKlondike::update(float dt) {
    SettingsKlondike* settings = settingsKlondike();
    if (settings->gameState != GAME_STATE_PLAYING) return;
    // The popups pause the game; a box or prompt over the table stops the clock too.
    if (KlondikeGameScene::isTableCoveredByBox()) return;
    // A paused stretch returns before this line, so the part-second gathered earlier is kept and
    // counts on resuming.
    timeAccumulator += dt;
    // However long the frame, it counts one second at most.
    if (timeAccumulator >= 1.0f) {
        timeAccumulator = 0;
        ++settings->currentTime;
        setLabelTime();
    }
}

void HubLayerKlondike::setLabelScore() {
    SettingsKlondike* settings = settingsKlondike();
    // In any other score mode the label keeps the text it already has.
    if (settings->scoreMode != SCORE_MODE_STANDARD) return;
    labelScore->setString(formatted("Score: %d", settings->currentScore));
}

void HubLayerKlondike::setLabelMoves() {
    labelMoves->setString(formatted("Moves: %d", settingsKlondike()->currentMove));
}

void HubLayerKlondike::setLabelTime() {
    labelTime->setString(formatTime(settingsKlondike()->currentTime));
}

void HubLayerKlondike::showLabelTimeMove() {
    labelMoves->setVisible(true);
    labelTime->setVisible(true);
}

void HubLayerKlondike::hideLabelTimeMove() {
    labelMoves->setVisible(false);
    labelTime->setVisible(false);
}

std::string HubLayerKlondike::formatTime(int seconds) {
    // A time read from a damaged store is never shown as a negative clock.
    const int s = std::max(seconds, 0);
    const int m = s / 60;
    const int r = s % 60;
    // Up to 599 seconds the minutes have one digit and get a leading zero: 75 gives 01:15, 599
    // gives 09:59, 605 gives 10:05.
    const char* format = s <= 599 ? (r <= 9 ? "0%d:0%d" : "0%d:%d") : (r <= 9 ? "%d:0%d" : "%d:%d");
    char text[32];
    std::snprintf(text, sizeof text, format, m, r);
    return text;
}
