/*
 * Builds a card node from its parts and runs its animations. CreateCardByTypeTheme makes the
 * parts, and DoUp and DoDown choose which of them show without changing isFaceUp. The sliding
 * animations store their target in cardPosition first and then run under a tag that replaces an
 * older action of the same kind. Table moves and deals end in ResetPropertyOfCard, which restores
 * position, z-order, scale and side from the fields, so callers must have isFaceUp and cardZOrder
 * right before an animation ends.
 */
#include "game/table/CardSpriteKlondike.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Action.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeDefines.h"
#include "game/table/FaceDownCardSpriteKlondike.h"
#include "game/table/FaceUpCardSpriteKlondike.h"

using namespace engine;

namespace {

std::string themed(const char* format, int theme) {
    char name[64];
    std::snprintf(name, sizeof name, format, theme);
    return name;
}

// Action of the given tag, replacing a running one of the same tag.
void runTagged(Node* node, Action* action, int tag) {
    // Two slides running at once would both write the position, so the old one has to go first.
    node->stopAllActionsByTag(tag);
    action->setTag(tag);
    node->runAction(action);
}

// The flash sequences end by hiding both overlays. They run on an overlay, not
// on the card, so they hold the overlays themselves rather than the card.
CallFunc* hideOverlays(Sprite* red, Sprite* yellow) {
    return CallFunc::create([red = RefPtr<Sprite>(red), yellow = RefPtr<Sprite>(yellow)] {
        if (red) red->setVisible(false);
        if (yellow) yellow->setVisible(false);
    });
}

}  // namespace

CardSpriteKlondike* CardSpriteKlondike::createCard(int cardId, bool isFaceUp) {
    return createAndInit<CardSpriteKlondike>(cardId, isFaceUp);
}

CardSpriteKlondike::CardSpriteKlondike(int cardId, bool isFaceUp) : cardId(cardId), isFaceUp(isFaceUp) {}

bool CardSpriteKlondike::init() {
    if (!Node::init()) return false;
    // Valid ids run from 0 to NUM_CARDS - 1. The board puts a bare node in place when createCard
    // returns null.
    if (cardId < 0 || cardId >= NUM_CARDS) return false;
    // Measured on a frame without a theme number, so the hit area stays the same for every theme.
    cardSize = Sprite::createWithSpriteFrameName("card_size.png")->getContentSize();
    CreateCardByTypeTheme(settingsKlondike()->cardFaceTheme);
    return true;
}

// The argument picks the background and the overlays only. The face and the back read their themes
// from the settings, so those must be up to date before a rebuild.
void CardSpriteKlondike::CreateCardByTypeTheme(int theme) {
    // A second build (another theme) replaces the first instead of stacking on it.
    removeAllChildren();

    cardBackground = Sprite::createWithSpriteFrameName(themed("card_bg_%d.png", theme));
    addChild(cardBackground, 0);

    redFrame = Sprite::createWithSpriteFrameName(themed("card_red_%d.png", theme));
    redFrame->setVisible(false);
    addChild(redFrame, 0);

    yellowFrame = Sprite::createWithSpriteFrameName(themed("card_yellow_%d.png", theme));
    yellowFrame->setVisible(false);
    addChild(yellowFrame);

    faceUpCard = FaceUpCardSpriteKlondike::createCard(cardId);
    if (faceUpCard) {
        faceUpCard->setPosition(0, 0);
        addChild(faceUpCard, 2, 2);
    }
    faceDownCard = FaceDownCardSpriteKlondike::createCard(cardId);
    if (faceDownCard) {
        faceDownCard->setPosition(0, 0);
        addChild(faceDownCard, 1, 1);
    }

    // A rebuild keeps the side the card was showing by its flag.
    if (isFaceUp)
        DoUp();
    else
        DoDown();
}

// The null checks matter for a bare card whose parts were never built.
void CardSpriteKlondike::DoUp() {
    if (faceDownCard) faceDownCard->setVisible(false);
    if (faceUpCard) faceUpCard->setVisible(true);
    if (cardBackground) cardBackground->setVisible(true);
}

void CardSpriteKlondike::DoDown() {
    if (faceDownCard) faceDownCard->setVisible(true);
    if (faceUpCard) faceUpCard->setVisible(false);
    if (cardBackground) cardBackground->setVisible(false);
}

// Without apply the value is only remembered and takes effect at the next ResetPropertyOfCard.
void CardSpriteKlondike::setCardZOrder(int z, bool apply) {
    cardZOrder = z;
    if (apply) setLocalZOrder(z);
}

// The deal passes false here, so a card stays on the stock until its own slide begins.
void CardSpriteKlondike::setCardPosition(Vec2 p, bool apply) {
    cardPosition = p;
    if (apply) setPosition(p);
}

bool CardSpriteKlondike::isContainPoint(Vec2 p) const {
    // The current position, not the resting one: the card is hit where it is drawn.
    const Vec2 at = getPosition();
    // A card of 100 by 140 at (200, 300) is hit for x between 150 and 250 and y between 230 and
    // 370, the edges themselves excluded.
    const float halfW = cardSize.width / 2;
    const float halfH = cardSize.height / 2;
    return at.x - halfW < p.x && p.x < at.x + halfW && at.y - halfH < p.y && p.y < at.y + halfH;
}

void CardSpriteKlondike::ResetPropertyOfCard() {
    setPosition(cardPosition);
    setLocalZOrder(cardZOrder);
    // A flip that was cut short may have left the card narrow.
    setScale(1.0f);
    if (isFaceUp)
        DoUp();
    else
        DoDown();
}

void CardSpriteKlondike::runCardActionMoveTo(float delay, Vec2 target, bool raise, bool keepOrder) {
    cardPosition = target;
    // Cards moved together with keepOrder stay stacked in order while in flight: z-orders 3 and 4
    // become 104 and 105. Raise alone puts a card at 151, and otherwise it flies at 100.
    // cardZOrder is untouched, so landing restores it.
    if (raise && keepOrder)
        setLocalZOrder(cardZOrder + 101);
    else if (raise)
        setLocalZOrder(151);
    else
        setLocalZOrder(100);
    auto* move = Sequence::create({DelayTime::create(delay), CallFunc::create([] {}), MoveTo::create(0.2, target),
                                   CallFunc::create([this] { ResetPropertyOfCard(); })});
    runTagged(this, move, CARD_ACTION_MOVE);
}

// Slower than a real move, and without a reset at the end: the card stays at the target with its
// raised z-order.
void CardSpriteKlondike::runCardActionMoveToForHint(float delay, Vec2 target, bool raise) {
    cardPosition = target;
    setLocalZOrder(raise ? 101 : 100);
    runTagged(this, Sequence::create({DelayTime::create(delay), MoveTo::create(0.4, target)}), CARD_ACTION_HINT_MOVE);
}

void CardSpriteKlondike::actionMoveCardForDeal(float delay, Vec2 target, bool faceUp) {
    cardPosition = target;
    setLocalZOrder(100);
    // Runs at the start of the slide, once the delay is over. faceUp should match isFaceUp, since
    // the reset on landing shows the side that isFaceUp names.
    auto* showSide = CallFunc::create([this, faceUp] {
        if (faceUp)
            DoUp();
        else
            DoDown();
    });
    auto* deal = Sequence::create({DelayTime::create(delay), Spawn::create({MoveTo::create(0.2, target), showSide}),
                                   CallFunc::create([this] { ResetPropertyOfCard(); })});
    runTagged(this, deal, CARD_ACTION_DEAL);
}

// Squeezes the card to a twentieth of its width, swaps the side while it is too thin to see, and
// lets flipActionIsUp2 widen it again. isFaceUp is not changed here; the caller sets it.
void CardSpriteKlondike::flipActionIsUp(float delay) {
    auto* narrow =
        Sequence::create({DelayTime::create(delay), ScaleTo::create(0.05, 0.05f, 1.0f),
                          CallFunc::create([this] { DoDown(); }), CallFunc::create([this] { flipActionIsUp2(); })});
    runTagged(this, narrow, CARD_ACTION_FLIP_UP);
}

void CardSpriteKlondike::flipActionIsUp2() {
    DoUp();
    // A tag of its own, because reusing the first half's tag would stop the very sequence that is
    // making this call.
    runTagged(this, ScaleTo::create(0.05, 1.0f, 1.0f), CARD_ACTION_FLIP_UP2);
}

// The same two halves as flipActionIsUp with the sides exchanged.
void CardSpriteKlondike::flipActionIsDown(float delay) {
    auto* narrow =
        Sequence::create({DelayTime::create(delay), ScaleTo::create(0.05, 0.05f, 1.0f),
                          CallFunc::create([this] { DoUp(); }), CallFunc::create([this] { flipActionIsDown2(); })});
    runTagged(this, narrow, CARD_ACTION_FLIP_DOWN);
}

void CardSpriteKlondike::flipActionIsDown2() {
    DoDown();
    runTagged(this, ScaleTo::create(0.05, 1.0f, 1.0f), CARD_ACTION_FLIP_DOWN2);
}

Action* CardSpriteKlondike::buildShake(Vec2 first, Vec2 second, int times) {
    const Vec2 home = getPosition();
    // One round is four moves of 0.02 seconds, so three rounds last 0.24 seconds.
    auto* once = Sequence::create({MoveTo::create(0.02, first), MoveTo::create(0.02, home),
                                   MoveTo::create(0.02, second), MoveTo::create(0.02, home)});
    // A negative count cast to unsigned would become a huge one, so it is raised to 0 first.
    Action* shake = Repeat::create(once, static_cast<unsigned>(std::max(times, 0)));
    shake->setTag(CARD_ACTION_VIBRATE);
    return shake;
}

void CardSpriteKlondike::stopShake() {
    // Without a running shake the card is left where it is, so a slide in progress is not made to
    // jump.
    if (getNumberOfRunningActionsByTag(CARD_ACTION_VIBRATE) == 0) return;
    stopAllActionsByTag(CARD_ACTION_VIBRATE);
    setPosition(cardPosition);
}

void CardSpriteKlondike::runCardActionVibrate(Vec2 first, Vec2 second, int times) {
    Action* shake = buildShake(first, second, times);
    stopShake();
    FadeToRed();
    runAction(shake);
}

void CardSpriteKlondike::runCardActionVibrateForHint(Vec2 first, Vec2 second, int times) {
    Action* shake = buildShake(first, second, times);
    stopShake();
    FadeToYellow();
    runAction(shake);
}

void CardSpriteKlondike::FadeToRed() {
    if (!redFrame) return;
    if (yellowFrame) yellowFrame->setVisible(false);
    redFrame->setVisible(false);
    redFrame->setVisible(true);
    // Starts fully clear so that the fade-in has something to bring up.
    redFrame->setOpacity(0);
    redFrame->runAction(
        Sequence::create({FadeIn::create(0.15), FadeOut::create(0.15), hideOverlays(redFrame, yellowFrame)}));
}

void CardSpriteKlondike::FadeToYellow() {
    if (!yellowFrame) return;
    FadeToNormal();
    yellowFrame->setVisible(true);
    yellowFrame->setOpacity(0);
    // Lasts 0.3 seconds like the red flash, but appears almost at once and spends the rest fading.
    yellowFrame->runAction(
        Sequence::create({FadeIn::create(0.01), FadeOut::create(0.29), hideOverlays(redFrame, yellowFrame)}));
}

// Hides the overlays only; it stops no action that is running on them.
void CardSpriteKlondike::FadeToNormal() {
    if (redFrame) redFrame->setVisible(false);
    if (yellowFrame) yellowFrame->setVisible(false);
}
