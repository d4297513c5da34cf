// What the player waits for at the back key and at launch: saveData() (the
// store and the saved-game files, each replaced atomically and synced) and
// loadData() (store and files read, the saved game checked), for a game with
// 300 moves in its history; and what the autosave costs per move: the whole
// save of a position one move on, and the part of it that runs on the frame
// (the encoding, before the disk work goes to its own thread). Run:
//   persistence_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// TMPDIR picks the file system the writable directory lives on.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/persistence/SaveCycle.h"
#include "tests/persistence/SavedGameSupport.h"

namespace {

constexpr int kHistory = 300;

// Two positions a save alternates between, so that every save has something to
// write: the same deal one move apart (what playing on and saving again does:
// the replay file keeps its bytes), or two different deals (every file changes).
class TwoPositions {
public:
    TwoPositions(benchmark::State& state, bool sameDeal) : m_dir(qdtest::makeTempDir()) {
        qdtest::useWritableDirectory(m_dir);
        m_positions[0] = qdtest::setUpGame(42, kHistory);
        if (sameDeal) {
            KlondikeManager& m = *qdtest::model();
            m.undoLastMove();
            m_positions[1] = qdtest::captureGame();
        } else {
            m_positions[1] = qdtest::setUpGame(43, kHistory);
        }
        if (m_positions[0].history.size() != static_cast<size_t>(kHistory))
            state.SkipWithError("the game ran out of moves before 300");
    }
    ~TwoPositions() { std::filesystem::remove_all(m_dir); }

    void show(int which) {
        const qdtest::SavedGame& g = m_positions[which];
        KlondikeManager& m = *qdtest::model();
        m.listPile = g.piles;
        m.listMoveUndo = g.history;
        m.listCardReplay = g.replay;
        m.numOfCardIsUp = g.numOfCardIsUp;
        settingsKlondike()->isGameResume = true;
    }

    // A launch reads into a new model; the history reader appends to it.
    static void forget() {
        KlondikeManager& m = *qdtest::model();
        m.listMoveUndo.clear();
        m.listCardReplay.clear();
        m.listPile.assign(NUM_PILES, CardList());
    }

    size_t historyOf(int which) const { return m_positions[which].history.size(); }

private:
    std::string m_dir;
    qdtest::SavedGame m_positions[2];
};

void saveThenLoad(benchmark::State& state, bool sameDeal) {
    TwoPositions game(state, sameDeal);
    int which = 0;
    for (auto _ : state) {
        game.show(which);
        settingsKlondike()->saveData();
        engine::Store::getInstance()->flush();
        TwoPositions::forget();
        settingsKlondike()->loadData();
        if (!settingsKlondike()->isGameResume || qdtest::model()->listMoveUndo.size() != game.historyOf(which)) {
            state.SkipWithError("the saved game did not come back");
            break;
        }
        which = 1 - which;
    }
}

void BM_SaveThenLoad_SameDeal(benchmark::State& state) {
    saveThenLoad(state, true);
}
BENCHMARK(BM_SaveThenLoad_SameDeal)->Unit(benchmark::kMillisecond);

void BM_SaveThenLoad_NewDeal(benchmark::State& state) {
    saveThenLoad(state, false);
}
BENCHMARK(BM_SaveThenLoad_NewDeal)->Unit(benchmark::kMillisecond);

void BM_Save_SameDeal(benchmark::State& state) {
    TwoPositions game(state, true);
    int which = 0;
    for (auto _ : state) {
        game.show(which);
        settingsKlondike()->saveData();
        engine::Store::getInstance()->flush();
        which = 1 - which;
    }
}
BENCHMARK(BM_Save_SameDeal)->Unit(benchmark::kMillisecond);

// The autosave after a move: the frame only encodes and hands over; the disk
// work runs on its own thread, waited for outside the timing.
void BM_AutosaveOnTheFrame_SameDeal(benchmark::State& state) {
    TwoPositions game(state, true);
    int which = 0;
    for (auto _ : state) {
        game.show(which);
        settingsKlondike()->saveDataInBackground();
        state.PauseTiming();
        SaveCycle::instance().finish();
        state.ResumeTiming();
        which = 1 - which;
    }
}
BENCHMARK(BM_AutosaveOnTheFrame_SameDeal)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    TwoPositions game(state, true);
    game.show(0);
    settingsKlondike()->saveData();
    engine::Store::getInstance()->flush();
    for (auto _ : state) {
        TwoPositions::forget();
        settingsKlondike()->loadData();
        benchmark::DoNotOptimize(qdtest::model()->listMoveUndo.data());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace
