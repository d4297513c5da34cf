// The auto-complete button, the automatic finish and the win.
#include "engine/core/Action.h"
#include "engine/core/Random.h"
#include "game/bridge/SoundHelper.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/TouchArea.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {
// Seconds between two automatic moves. It equals the wait after which a tableau move runs its
// follow-up checks, so moves set off at this pace do not pile up.
constexpr float kAutoStep = 0.2f;
}

// Runs after flights settle, from the callbacks of tableau moves and of the waste layout. A
// non-null autoCompleteButton keeps a second one from being added. The closing call covers a game
// whose last card was played by hand.
void KlondikeBoardLayer::checkAutoComplete() {
    KlondikeManager* model = KlondikeManager::getInstance();
    int state = settingsKlondike()->gameState;
    if (model->checkGameCanAutoComplete() && state != GAME_STATE_AUTO_COMPLETE && !model->checkGameComplete() &&
        state != GAME_STATE_WIN && !autoCompleteButton) {
        Button* button =
            Button::create("auto_complete.png", "auto_complete_press.png", "auto_complete.png", TextureResType::PLIST);
        autoCompleteButton = button;
        padTouchArea(button);
        button->setPosition(visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y + 0.2f * visibleSize.height);
        addChild(button, 200);
        button->addTouchEventListener(
            [this](Ref* sender, Widget::TouchEventType type) { touchEventAutoCompleteButton(sender, type); });
        button->runAction(
            RepeatForever::create(Sequence::create({ScaleTo::create(1, 1.3f), ScaleTo::create(1, 1.0f)})));
    }
    checkGameComplete();
}

void KlondikeBoardLayer::touchEventAutoCompleteButton(Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Set before the steps run: touchMayBegin then refuses touches, and the check that follows
    // each automatic move cannot offer the button again.
    settingsKlondike()->gameState = GAME_STATE_AUTO_COMPLETE;
    int onTable = 0;
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) onTable += static_cast<int>(pile(c).size());
    // One step is scheduled per card counted. Six tableau cards on a count of 0 give steps at 0,
    // 0.2 and so on up to 1.0, with the final check at 1.6.
    autoCompleteCardCount += onTable;
    const int n = autoCompleteCardCount;
    float t = 0.4f;
    if (n >= 1) {
        for (int i = 0; i < n; ++i)
            runOnBoard(
                kAutoStep * static_cast<float>(i), [this] { autoCompleteGame(); }, TAG_AUTO_COMPLETE_ACTION);
        t = kAutoStep * static_cast<float>(n) + 0.2f + 0.2f;
    }
    // Usually a fallback, since the callback of the last move also checks for the win; the state
    // test in checkGameComplete makes the later call do nothing.
    runOnBoard(
        t, [this] { checkGameComplete(); }, TAG_AUTO_COMPLETE_ACTION);
    removeAutoCompleteButton();
}

// One step moves at most one card: the first column from the left whose top card has a foundation
// target. With no such card the step passes without a move.
void KlondikeBoardLayer::autoCompleteGame() {
    KlondikeManager* model = KlondikeManager::getInstance();
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        const CardList& column = pile(c);
        if (column.empty()) continue;
        CardDataKlondike top = column.back();
        // flyDraggedCards takes its sprites from this list, so it must hold exactly the card being
        // moved; leftover ids would send the wrong sprites to the foundation.
        listDragCardId.clear();
        listDragCardId.push_back(top.cardId);
        int target = model->checkIsCanAutoMoveKlondike(c, top);
        // The target may also be another column or -1. Both are passed over, so that the finish
        // does not shuffle cards between columns.
        if (isFoundationPile(target)) {
            DoMoveCardFromTableToFoundation(c, target, top.cardId);
            return;
        }
    }
}

void KlondikeBoardLayer::checkGameComplete() {
    KlondikeManager* model = KlondikeManager::getInstance();
    SettingsKlondike* s = settingsKlondike();
    if (!model->checkGameComplete() || s->gameState == GAME_STATE_WIN) return;
    // The button may still be up when the player finishes by hand.
    removeAutoCompleteButton();
    SoundHelper::getInstance()->playEffect("sounds/victory.mp3");
    // From here on repeated checks return early, so the sound, the win layer and the animation
    // start once per win.
    s->gameState = GAME_STATE_WIN;
    s->isGameResume = false;
    model->setGameWin();
    s->setDataForWinGame();
    if (gameScene) gameScene->showLayerWinGame();
    runAnimationWhenWinGame();
}

void KlondikeBoardLayer::runAnimationWhenWinGame() {
    const auto& points = uiManagerKlondike()->pilePositions;
    const float w = visibleSize.width, H = visibleSize.height, h = cardSize.height;
    const bool left = settingsKlondike()->isLeftHanded;
    // Foundations from the outermost launch side: 10, 9, 8, 7 for right-handed play, the reverse
    // for left-handed.
    const int order[4] = {left ? 7 : 10, left ? 8 : 9, left ? 9 : 8, left ? 10 : 7};
    const Vec2 target(points[static_cast<size_t>(order[0])].x + (left ? -w / 3 : w / 3), visibleOrigin.y + 0.6f * H);
    // The hops run against the first jump. Four of them at a quarter of the width each carry a
    // card one full screen width back.
    const float bounce = left ? w / 4 : -w / 4;

    // Drawn once, between 1.5 and 2.5 card heights, so all cards fly the same arc.
    const float jumpHeight = 1.5f * h + (2.5f * h - 1.5f * h) * random0To1();
    RefPtr<Action> jump(JumpTo::create(0.5, target, jumpHeight, 1));
    RefPtr<Action> hop(JumpBy::create(0.3, {bounce, 0}, w / 4, 1));
    const int pattern = randomInt(1, 2);

    // A card without a sprite still uses up its delay, because the callers advance their counters
    // in the argument.
    auto launch = [&](const CardDataKlondike& c, float delay) {
        if (CardSpriteKlondike* card = sprite(c.cardId))
            card->runAction(
                Sequence::create({DelayTime::create(delay), jump->clone(), Repeat::create(hop->clone(), 4)}));
    };
    if (pattern == 1) {
        const size_t lead = pile(order[0]).size();
        float d = 1;
        // Takes the piles layer by layer from the top, one card per second. Four piles of 13 leave
        // at seconds 1 to 52.
        for (size_t k = lead; k-- > 0;)
            for (int f : order)
                if (k < pile(f).size()) launch(pile(f)[k], d++);
    } else {
        // The counter runs on across piles, adding to the three-second gaps: with 13 cards each,
        // the first pile leaves from 2.00 to 2.36 and the second starts at 5.39.
        int counter = 0;
        for (int g = 0; g < 4; ++g) {
            const CardList& foundation = pile(order[g]);
            for (size_t k = foundation.size(); k-- > 0;)
                launch(foundation[k], 2.0f + 3.0f * static_cast<float>(g) + 0.03f * static_cast<float>(counter++));
        }
    }
}
