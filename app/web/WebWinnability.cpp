/*
 * Puts questions about winnable games to a solver in a Web Worker, so frames go on while it
 * searches. One path keeps a small stock of proved deals for each draw mode and feeds new games
 * from it; the other sends the current game's positions and passes the verdict to a handler that
 * is driven once a frame. Both share one worker, and each allows a single question at a time.
 * Answers return through static callbacks that get their object as the argument, so those objects
 * are never freed.
 */
#include "app/web/WebWinnability.h"

#include <emscripten.h>

#include <cstring>
#include <deque>

#include "app/shell/SolverAnswers.h"
#include "app/web/FrameLoop.h"
#include "app/web/WorkerProtocol.h"
#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/play/SolverLink.h"
#include "game/screens/KlondikeGameScene.h"

using engine::KeyCode;

namespace webwinnability {
namespace {

constexpr size_t kReadyDeals = 3;

worker_handle g_worker = 0;

void callWorker(const char* function, const std::vector<int32_t>& message, em_worker_callback_func onAnswer,
                void* arg) {
    // The call copies the message, so a temporary vector may be passed and freed while the worker
    // still computes.
    emscripten_call_worker(g_worker, function, reinterpret_cast<char*>(const_cast<int32_t*>(message.data())),
                           static_cast<int>(message.size() * sizeof(int32_t)), onAnswer, arg);
}

std::vector<int32_t> asInts(const char* data, int size) {
    std::vector<int32_t> v(size > 0 ? static_cast<size_t>(size) / sizeof(int32_t) : 0);
    // Copying avoids reading integers through a char pointer that may not be aligned. Bytes short
    // of a whole integer are dropped: 10 bytes give 2 integers.
    if (!v.empty()) std::memcpy(v.data(), data, v.size() * sizeof(int32_t));
    return v;
}

// Orders the worker proved winnable, asked for one at a time while the option is on.
class DealPool {
public:
    // Switching off keeps the deals already proved, and an answer still on its way is stored too;
    // take refuses them until the option is on again.
    void setEnabled(bool on) {
        m_enabled = on;
        refill();
    }
    bool take(int gameMode, CardList& order) {
        auto& ready = m_ready[gameMode == GAME_MODE_DRAW_THREE ? 1 : 0];
        if (!m_enabled || ready.empty()) return false;
        order = ready.front();
        ready.pop_front();
        refill();
        return true;
    }
    int ready(int gameMode) const { return static_cast<int>(m_ready[gameMode == GAME_MODE_DRAW_THREE ? 1 : 0].size()); }

private:
    void refill() {
        if (!m_enabled || m_asking >= 0) return;
        // The emptier mode goes first and draw-one wins a tie: with 2 and 1 ready, draw-three is
        // asked for. If even the emptier one holds three, both are full.
        const int mode = m_ready[0].size() <= m_ready[1].size() ? 0 : 1;
        if (m_ready[mode].size() >= kReadyDeals) return;
        m_asking = mode;
        callWorker("qd_winnable_deal", {mode == 1 ? GAME_MODE_DRAW_THREE : GAME_MODE_DRAW_ONE}, &DealPool::answered,
                   this);
    }
    static void answered(char* data, int size, void* arg) {
        auto* pool = static_cast<DealPool*>(arg);
        const std::vector<int32_t> v = asInts(data, size);
        // A proved deal is the flag 1 and 52 card ids, 53 integers. Any other answer adds nothing,
        // and the refill below asks again while the option is on.
        if (v.size() == 53 && v[0] == 1) {
            CardList order;
            for (size_t i = 1; i < v.size(); ++i) order.push_back({v[i], false});
            pool->m_ready[pool->m_asking].push_back(std::move(order));
        }
        // Reset only after it has served as the index above, and before refill, which does nothing
        // while a question is out.
        pool->m_asking = -1;
        pool->refill();
    }

    bool m_enabled = false;
    int m_asking = -1;  // the mode a question is out for
    std::deque<CardList> m_ready[2];
};

DealPool& dealPool() {
    static DealPool* pool = new DealPool();  // lives as long as the page
    return *pool;
}

// Takes the worker's answers and drives the undos of Shift+W, once per frame.
class Watcher : public engine::Node {
public:
    void ask(bool thenUndo) {
        KlondikeManager* model = KlondikeManager::getInstance();
        if (m_pending) return;  // one question at a time
        m_answers.asked(thenUndo);
        webworker::AnalyseRequest request;
        request.mode = settingsKlondike()->gameMode;
        request.milliseconds = static_cast<int32_t>(winnability::kAnalysisSeconds * 1000);
        request.positions = winnability::positionsBackToTheDeal(*model);
        m_pending = true;
        callWorker("qd_analyse", webworker::encodeAnalyse(request), &Watcher::answered, this);
    }

    void update(float dt) override { m_answers.driveUndos(dt); }

private:
    static void answered(char* data, int size, void* arg) {
        auto* self = static_cast<Watcher*>(arg);
        self->m_pending = false;
        const std::vector<int32_t> v = asInts(data, size);
        winnability::Verdict verdict;
        // The number indexes the table below, whose order must match the protocol constants
        // counted from 0. A malformed answer leaves the default verdict.
        if (v.size() == 2 && v[0] >= webworker::kStillWinnable && v[0] <= webworker::kNoAnswer) {
            static constexpr winnability::Verdict::Kind kinds[] = {
                winnability::Verdict::Kind::StillWinnable, winnability::Verdict::Kind::WinnableAfterUndos,
                winnability::Verdict::Kind::NeverWinnable, winnability::Verdict::Kind::NoAnswer};
            verdict = {kinds[v[0]], v[1]};
        }
        self->m_answers.answered(verdict);
        // What it says (or the undos it drives) shows without waiting out a rest.
        frameloop::wake();
    }

    bool m_pending = false;
    winnability::AnswerHandler m_answers;
};

Watcher* g_watcher = nullptr;

}  // namespace

void install() {
    if (g_watcher) return;
    g_worker = emscripten_create_worker("solver-worker.js");
    g_watcher = new Watcher();  // lives as long as the page
    g_watcher->scheduleUpdate();
    // Enabling may ask for a deal at once, so the worker must exist by now.
    dealPool().setEnabled(engine::Store::getInstance()->getBoolForKey(winnability::kWinnableDealsKey, false));
    KlondikeManager::newDealSource = [](CardList& order) {
        return dealPool().take(settingsKlondike()->gameMode, order);
    };
    // The same question and switch by touch: the hint, its long press and the options row.
    solverlink::install({[] { g_watcher->ask(false); }, [](bool on) { dealPool().setEnabled(on); }});
}

int readyWinnableDeals(int gameMode) {
    return dealPool().ready(gameMode);
}

// A key may arrive before install, when there is no watcher; the question is then dropped.
bool handleKey(const engine::sdl::KeyEventInfo& key) {
    return winnability::handleKeyWith(key, [](bool thenUndo) {
        if (g_watcher) g_watcher->ask(thenUndo);
    });
}

}  // namespace webwinnability
