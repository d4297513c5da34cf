#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace {

void playHint(KlondikeManager& model, const MoveKlondike& hint) {
    if (hint.fromPile == PILE_WASTE) {
        if (isFoundationPile(hint.toPile))
            model.doMoveCardFromWasteToFoundation(hint.toPile, hint.card.cardId, false);
        else
            model.doMoveCardFromWasteToTable(hint.toPile, hint.card.cardId, false);
        return;
    }
    if (isFoundationPile(hint.toPile))
        model.doMoveCardFromTableToFoundation(hint.fromPile, hint.toPile, hint.card.cardId, false);
    else
        model.doMoveCardFromTableToTable(hint.fromPile, hint.toPile, hint.card.cardId, false);
    model.doUpCardLeftFromPile(hint.fromPile, hint.toPile);
}

// A fixed deal played for a while by always taking the first hint, drawing
// when there is none, and left where hints are on offer: face-up runs in the
// columns, a waste, some foundations.
KlondikeManager midGamePosition() {
    settingsKlondike()->gameMode = GAME_MODE_DRAW_ONE;
    KlondikeManager model;
    CardList order = model.listCardDeck;
    std::mt19937 random(20240611);
    std::shuffle(order.begin(), order.end(), random);
    model.DoDealCard(order);
    for (int step = 0; step < 400; ++step) {
        const std::vector<MoveKlondike> hints = model.getAllMoveForHint();
        if (step >= 30 && hints.size() >= 2) break;
        if (!hints.empty())
            playHint(model, hints.front());
        else if (!model.listPile[PILE_STOCK].empty())
            model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
        else
            model.DoTurnStock();
    }
    return model;
}

void BM_DealNewGame(benchmark::State& state) {
    KlondikeManager model;
    for (auto _ : state) {
        model.DoDealNewGame();
        benchmark::DoNotOptimize(model.listPile.data());
    }
}
BENCHMARK(BM_DealNewGame);

void BM_HintListMidGame(benchmark::State& state) {
    const KlondikeManager model = midGamePosition();
    std::size_t hints = 0;
    for (auto _ : state) {
        std::vector<MoveKlondike> list = model.getAllMoveForHint();
        hints = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["hints"] = static_cast<double>(hints);
    state.counters["faceUp"] = model.numOfCardIsUp;
}
BENCHMARK(BM_HintListMidGame);

// A column move that uncovers a card, the turn-up, and its undo, as the table
// performs them (the table removes the record).
void BM_ColumnMoveAndUndo(benchmark::State& state) {
    // Only the two columns matter to the cost; the rest of the table stays empty.
    KlondikeManager model;
    const int sevenOfHearts = 27, eightOfSpades = 28, threeOfClubs = 9;
    model.listPile[0] = {{threeOfClubs, false}, {sevenOfHearts, true}};
    model.listPile[1] = {{eightOfSpades, true}};
    for (auto _ : state) {
        model.doMoveCardFromTableToTable(0, 1, sevenOfHearts, false);
        model.doUpCardLeftFromPile(0, 1);
        benchmark::DoNotOptimize(model.undoLastMove());
    }
}
BENCHMARK(BM_ColumnMoveAndUndo);

void BM_DrawThreeAndUndo(benchmark::State& state) {
    settingsKlondike()->gameMode = GAME_MODE_DRAW_THREE;
    KlondikeManager model;
    model.DoDealCard(model.listCardDeck);
    for (auto _ : state) {
        model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
        benchmark::DoNotOptimize(model.undoLastMove());
    }
}
BENCHMARK(BM_DrawThreeAndUndo);

}  // namespace
