#pragma once

class EffectPlayerKlondike;

// Stateless singleton: card arithmetic, the standard scoring table, the move
// counter and the move sounds. Counters live in SettingsKlondike.
class HelperKlondike {
public:
    static HelperKlondike* getInstance();

    int getValueFromCardId(int id) const { return id / 4; }
    int getTypeFromCardId(int id) const { return id % 4; }
    int getColorFromCardId(int id) const { return id % 4 > 1 ? 1 : 0; }

    void CountMove();
    void CountMoveUndo();

    void countScore(int fromPile, int toPile);
    // Note the order: the undone move's target pile comes first.
    void countScoreForUndo(int toPile, int fromPile);

    void CountScoreStandard(int fromPile, int toPile);
    void CountScoreStandardForUndo(int toPile, int fromPile);
    // The Vegas counters do nothing and nothing calls them: standard is the only score mode.
    void CountScoreVegas(int fromPile, int toPile);
    void CountScoreVegasForUndo(int toPile, int fromPile);
    void CountScoreVegasCummulative(int fromPile, int toPile);
    void CountScoreVegasCummulativeForUndo(int toPile, int fromPile);

    void countScoreForDoUpCardLeftFromPile(bool isUndo);

    void PlaySoundForMoveCard(int fromPile, int toPile);
    // Where the move sounds go; null (the default) keeps the rules silent.
    void setEffectPlayer(EffectPlayerKlondike* player) { effectPlayer = player; }

private:
    HelperKlondike() = default;

    EffectPlayerKlondike* effectPlayer = nullptr;
};
