/*
 * Keeps the score and move counter of the running game and picks the sound for a move. Both
 * counters live in the shared settings object, so the only state held here is the effect player.
 * Points and sounds each come from a table keyed by source and target pile, and undo negates the
 * same points instead of keeping a second table. The bonus for turning up a column card is no part
 * of a move's points and has to be counted by its own call.
 */
#include "game/rules/HelperKlondike.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/EffectPlayerKlondike.h"

namespace {

constexpr int POINTS_TO_FOUNDATION = 10;
constexpr int POINTS_WASTE_TO_COLUMN = 5;
constexpr int POINTS_CARD_TURNED_UP = 5;

constexpr const char* SOUND_DRAW = "sounds/place_card2.wav";
constexpr const char* SOUND_PLACE = "sounds/place_card1.wav";
constexpr const char* SOUND_SCORE = "sounds/score.mp3";

// Counters come back from the store, so they may hold anything; they stop at
// the ends of their range instead of overflowing.
int32_t saturatedSum(int32_t value, int32_t delta) {
    // Widened to 64 bits before adding, because a signed 32-bit overflow would be undefined. At
    // 2147483647 a further 1 leaves the value where it is.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void addToScore(int points) {
    SettingsKlondike* settings = settingsKlondike();
    settings->currentScore = saturatedSum(settings->currentScore, points);
}

bool isColumnOrWaste(int pile) {
    return isTableauPile(pile) || pile == PILE_WASTE;
}

// The rows exclude each other, so their order is free. A card sent from column to foundation earns
// 10 and loses the same 10 when it comes back down, so shuttling it gains nothing. Draws, stock
// turns and moves between columns fall through to 0.
int pointsOfMove(int fromPile, int toPile) {
    if (fromPile == PILE_WASTE && isTableauPile(toPile)) return POINTS_WASTE_TO_COLUMN;
    if (isColumnOrWaste(fromPile) && isFoundationPile(toPile)) return POINTS_TO_FOUNDATION;
    if (isFoundationPile(fromPile) && isTableauPile(toPile)) return -POINTS_TO_FOUNDATION;
    return 0;
}

// A null result means silence, as for turning the stock or taking a card down from a foundation.
const char* soundOfMove(int fromPile, int toPile) {
    if (fromPile == PILE_STOCK && toPile == PILE_WASTE) return SOUND_DRAW;
    if (isColumnOrWaste(fromPile) && isTableauPile(toPile)) return SOUND_PLACE;
    if (isColumnOrWaste(fromPile) && isFoundationPile(toPile)) return SOUND_SCORE;
    if (isFoundationPile(fromPile) && isFoundationPile(toPile)) return SOUND_PLACE;
    return nullptr;
}

}  // namespace

HelperKlondike* HelperKlondike::getInstance() {
    static HelperKlondike* instance = new HelperKlondike();
    return instance;
}

void HelperKlondike::CountMove() {
    SettingsKlondike* settings = settingsKlondike();
    settings->currentMove = saturatedSum(settings->currentMove, 1);
}

void HelperKlondike::CountMoveUndo() {
    SettingsKlondike* settings = settingsKlondike();
    settings->currentMove = saturatedSum(settings->currentMove, -1);
}

// Standard scoring is the only mode there is, so no dispatch on scoreMode.
void HelperKlondike::countScore(int fromPile, int toPile) {
    CountScoreStandard(fromPile, toPile);
}

void HelperKlondike::countScoreForUndo(int toPile, int fromPile) {
    CountScoreStandardForUndo(toPile, fromPile);
}

void HelperKlondike::CountScoreStandard(int fromPile, int toPile) {
    addToScore(pointsOfMove(fromPile, toPile));
}

void HelperKlondike::CountScoreStandardForUndo(int toPile, int fromPile) {
    SettingsKlondike* settings = settingsKlondike();
    // Tested before the take-back: a score at or below zero is raised to zero,
    // yet a small positive score may still end below it.
    if (settings->currentScore <= 0) {
        settings->currentScore = 0;
        return;
    }
    // The piles are put back in forward order for the lookup. Undoing a foundation-to-column move
    // therefore negates -10 and returns 10 points.
    addToScore(-pointsOfMove(fromPile, toPile));
}

void HelperKlondike::CountScoreVegas(int fromPile, int toPile) {}
void HelperKlondike::CountScoreVegasForUndo(int toPile, int fromPile) {}
void HelperKlondike::CountScoreVegasCummulative(int fromPile, int toPile) {}
void HelperKlondike::CountScoreVegasCummulativeForUndo(int toPile, int fromPile) {}

void HelperKlondike::countScoreForDoUpCardLeftFromPile(bool isUndo) {
    if (settingsKlondike()->scoreMode != SCORE_MODE_STANDARD) return;
    addToScore(isUndo ? -POINTS_CARD_TURNED_UP : POINTS_CARD_TURNED_UP);
}

void HelperKlondike::PlaySoundForMoveCard(int fromPile, int toPile) {
    const char* sound = soundOfMove(fromPile, toPile);
    // The sound is tested before the call because building the std::string parameter from a null
    // pointer would be undefined.
    if (sound && effectPlayer) effectPlayer->playEffect(sound);
}
