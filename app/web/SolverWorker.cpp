// solver-worker.js: the solver in a Web Worker, so that no frame of the page
// waits for it. Messages are arrays of 32-bit integers (see WebWinnability).
//   qd_analyse [mode, milliseconds, positions, {13 x [n, n cards]}...]
//      -> [verdict kind, undos]: the first of the positions, newest first,
//         from which the game can be won, within the time.
//   qd_winnable_deal [mode] -> [1, 52 card ids] for a deal proved winnable,
//      or [0] when the one tried could not be.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "app/web/WorkerProtocol.h"
#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeSolver.h"

namespace {

constexpr double kDealSolveSeconds = 0.5;

void respond(const std::vector<int32_t>& out) {
    emscripten_worker_respond(reinterpret_cast<char*>(const_cast<int32_t*>(out.data())),
                              static_cast<int>(out.size() * sizeof(int32_t)));
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void qd_analyse(char* data, int size) {
    webworker::AnalyseRequest request;
    if (!webworker::decodeAnalyse(data, size, request)) {
        respond({static_cast<int32_t>(webworker::kNoAnswer), 0});
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const double seconds = request.milliseconds / 1000.0;
    int32_t kind = webworker::kNeverWinnable, undos = 0;
    for (size_t k = 0; k < request.positions.size(); ++k) {
        const double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (used >= seconds) {
            kind = webworker::kNoAnswer;
            break;
        }
        SolverAnswer a = KlondikeSolver::solve(request.positions[k], request.mode, {20'000'000, seconds - used});
        if (a.result == SolveResult::Winnable) {
            kind = k == 0 ? webworker::kStillWinnable : webworker::kWinnableAfterUndos;
            undos = static_cast<int32_t>(k);
            break;
        }
        if (a.result != SolveResult::Unwinnable) {
            kind = webworker::kNoAnswer;
            break;
        }
    }
    respond({kind, undos});
}

EMSCRIPTEN_KEEPALIVE void qd_winnable_deal(char* data, int size) {
    static std::mt19937 rng{std::random_device{}()};
    if (size < static_cast<int>(sizeof(int32_t))) {
        respond({0});
        return;
    }
    int32_t mode = 0;
    __builtin_memcpy(&mode, data, sizeof mode);
    CardList order = KlondikeManager().listCardDeck;
    KlondikeManager::shuffleDeck(order, rng);
    KlondikeManager scratch;
    scratch.DoDealCard(order);
    SolverAnswer a = KlondikeSolver::solve(scratch.listPile, mode, {2'000'000, kDealSolveSeconds});
    if (a.result != SolveResult::Winnable) {
        respond({0});
        return;
    }
    std::vector<int32_t> out{1};
    for (const CardDataKlondike& c : order) out.push_back(c.cardId);
    respond(out);
}

}  // extern "C"
