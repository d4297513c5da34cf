// Hints: ghost copies of the cards glide to where they could go, one per second.
#include "engine/core/Action.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/play/SolverLink.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {
// Used here only to time the ghost's removal and the end of the run; the move action is not given
// this value, so changing it does not change the glide.
constexpr float kGhostGlide = 0.4f;
// Glide and rest make 0.65 seconds, under the one second between hints, so a ghost is gone before
// the next hint starts.
constexpr float kGhostRest = 0.25f;
constexpr float kHintStep = 0.4f;
}  // namespace

// Collects the hints, schedules them one second apart and closes hintEnabled until the last has
// ended. That flag also holds off undo, and a second request during a run is ignored.
void KlondikeBoardLayer::HintNew() {
    if (!hintEnabled) return;
    if (autoCompleteButton && autoCompleteButton->isVisible()) return;
    KlondikeManager* model = KlondikeManager::getInstance();

    std::vector<HintKlondike> hints;
    // Moves that start on a foundation are dropped, so they are not suggested even when nothing
    // else is left.
    for (const MoveKlondike& m : model->getAllMoveForHint())
        if (isTableauPile(m.fromPile) || m.fromPile == PILE_WASTE) hints.push_back({m.fromPile, m.toPile, m.card});

    if (hints.empty()) {
        // No card can move: the game may be lost. The solver answers off the
        // frame, in the game's box; meanwhile the hint shows as ever.
        solverlink::ask();
        const CardList& stock = pile(PILE_STOCK);
        if (!stock.empty()) {
            hints.push_back({PILE_STOCK, PILE_WASTE, stock.back()});
        } else if (!pile(PILE_WASTE).empty() && settingsKlondike()->scoreMode == SCORE_MODE_STANDARD) {
            // Blinks the recycle sign twice, 0.4 seconds in all. No hint is added, so the function
            // leaves through the empty-list return below.
            if (Node* sign = getChildByTag(TAG_RECYCLE_SIGN))
                sign->runAction(Repeat::create(Sequence::create({FadeOut::create(0.1), FadeIn::create(0.1)}), 2));
        }
    }
    if (hints.empty()) {
        hintEnabled = true;
        return;
    }
    for (size_t i = 0; i < hints.size(); ++i) {
        // Copied into the callback, since the vector is gone by the time the later steps run.
        HintKlondike h = hints[i];
        runOnBoard(
            static_cast<float>(i), [this, h] { HintActionNew(h); }, TAG_HINT_ACTION);
        // Only the last hint reopens hints: three of them start at 0, 1 and 2, and the flag
        // returns at 2.65.
        if (i + 1 == hints.size())
            runOnBoard(
                static_cast<float>(i) + kGhostGlide + kGhostRest, [this] { hintEnabled = true; }, TAG_HINT_ACTION);
    }
    hintEnabled = false;
}

// Looks the cards up in the piles as they are when the step fires, not as they were when the list
// was built.
void KlondikeBoardLayer::HintActionNew(HintKlondike hint) {
    KlondikeManager* model = KlondikeManager::getInstance();
    const int from = hint.fromPile, to = hint.toPile;
    std::vector<CardSpriteKlondike*> moving;
    if (isTableauPile(from)) {
        // A negative index means the card has left the column; nothing is then shown. Otherwise
        // the whole run from that card to the column's end moves.
        int i = model->getInDexCardDataInCollum(from, hint.card.cardId);
        if (i >= 0) moving = spritesOf(from, static_cast<size_t>(i));
    } else if (from == PILE_WASTE && !pile(PILE_WASTE).empty()) {
        // The waste keeps its top card at the front, the stock at the back.
        moving.push_back(sprite(pile(PILE_WASTE).front().cardId));
    } else if (from == PILE_STOCK && !pile(PILE_STOCK).empty()) {
        moving.push_back(sprite(pile(PILE_STOCK).back().cardId));
    }

    if (from == PILE_STOCK) {
        for (CardSpriteKlondike* card : moving) {
            if (!card) continue;
            Vec2 at = card->getCardPosition();
            // Put home first, so that a shake begun during another movement does not start off
            // centre.
            card->setPosition(at);
            card->runCardActionVibrateForHint({at.x - 0.3f * cardSize.width, at.y},
                                              {at.x + 0.3f * cardSize.width, at.y}, 2);
        }
        // A stock hint ends the run at once.
        if (hintRunning()) cancelHint();
        return;
    }
    // Past this test `to` is a column or a foundation, which the lookup of its place below relies
    // on.
    if (!(isTableauPile(from) || from == PILE_WASTE) || !(isTableauPile(to) || isFoundationPile(to))) return;

    const auto& points = uiManagerKlondike()->pilePositions;
    for (size_t j = 0; j < moving.size(); ++j) {
        if (!moving[j]) continue;
        CardSpriteKlondike* ghost = CardSpriteKlondike::createCard(moving[j]->cardId, true);
        if (!ghost) continue;
        addChild(ghost, 100, TAG_HINT_GHOST);
        // The ghost starts where the real sprite is now; that sprite itself stays put.
        ghost->setPosition(moving[j]->getPosition());
        if (ghost->yellowFrame) ghost->yellowFrame->setVisible(true);
        Vec2 target = points[static_cast<size_t>(to)];
        if (isTableauPile(to)) {
            size_t n = pile(to).size();
            Vec2 base = n > 0 ? getPositionOfCardByIndexInTableau(to, static_cast<int>(n - 1)) : target;
            // On a column of three the first ghost lands 0.4 card heights below the third card and
            // the second 0.8 below. On an empty column the first takes the pile's own place, the
            // second 0.4 below it. Foundation ghosts all share one spot.
            float m = static_cast<float>(n > 0 ? j + 1 : j);
            target = {base.x, base.y - kHintStep * cardSize.height * m};
        }
        ghost->setCardPosition(target, false);
        ghost->runCardActionMoveToForHint(0, target, false);
        // Its own ghost, not any: the removal outlives a cancelled run and
        // would otherwise take a ghost of the next one.
        RefPtr<CardSpriteKlondike> own(ghost);
        // The callback's reference keeps the ghost alive, so its parent can still be tested if
        // something else has already removed it from the board.
        runOnBoard(kGhostGlide + kGhostRest, [this, own] {
            if (own->getParent() == this) removeChild(own.get(), true);
        });
    }
}
