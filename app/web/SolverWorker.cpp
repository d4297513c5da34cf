// solver-worker.js: the solver in a Web Worker, so that no frame of the page
// waits for it. Messages are arrays of 32-bit integers (see WebWinnability).
//   qd_analyse [mode, milliseconds, positions, {13 x [n, n cards]}...]
//      -> [verdict kind, undos]: the first of the positions, newest first,
//         from which the game can be won, within the time.
//   qd_winnable_deal [mode] -> [1, 52 card ids] for a deal proved winnable,
//      or [0] when the one tried could not be.
#include <emscripten.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/web/WorkerProtocol.h"
#include "game/rules/KlondikeAnalysis.h"

namespace {

// The verdict travels as its kind's number.
static_assert(static_cast<int32_t>(winnability::Verdict::Kind::StillWinnable) == webworker::kStillWinnable &&
              static_cast<int32_t>(winnability::Verdict::Kind::WinnableAfterUndos) == webworker::kWinnableAfterUndos &&
              static_cast<int32_t>(winnability::Verdict::Kind::NeverWinnable) == webworker::kNeverWinnable &&
              static_cast<int32_t>(winnability::Verdict::Kind::NoAnswer) == webworker::kNoAnswer);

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
    const winnability::Verdict v = winnability::analyse(request.positions, request.mode, request.milliseconds / 1000.0);
    respond({static_cast<int32_t>(v.kind), v.undos});
}

EMSCRIPTEN_KEEPALIVE void qd_winnable_deal(char* data, int size) {
    static std::mt19937 rng{std::random_device{}()};
    if (size < static_cast<int>(sizeof(int32_t))) {
        respond({0});
        return;
    }
    int32_t mode = 0;
    __builtin_memcpy(&mode, data, sizeof mode);
    CardList order;
    if (!winnability::tryWinnableDeal(rng, mode, order)) {
        respond({0});
        return;
    }
    std::vector<int32_t> out{1};
    for (const CardDataKlondike& c : order) out.push_back(c.cardId);
    respond(out);
}

}  // extern "C"
