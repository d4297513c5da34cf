/*
 * Answers whether the current game can be won and keeps a stock of winnable deals, with the
 * searches on worker threads. DealPool's worker fills one queue per draw mode under a mutex, and
 * new deals take from it. Watcher starts one analysis at a time and polls for its verdict each
 * frame, so AnswerHandler runs on the main thread only.
 */
#include "app/desktop/Winnability.h"

#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/Node.h"
#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"

namespace winnability {
namespace {

constexpr size_t kReadyDeals = 3;

// Orders proved winnable, made in the background while the option is on.
class DealPool {
public:
    // Switching off only sets the flag, and the worker stops when it next looks. If the option
    // comes back on before that, the thread is still joinable and simply carries on, so no second
    // worker starts.
    void setEnabled(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enabled = on;
        if (on && !m_worker.joinable()) m_worker = std::thread([this] { fill(); });
    }
    // Never waits for a deal: with the option off or the queue empty it returns false and leaves
    // `order` untouched.
    bool take(int gameMode, CardList& order) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& ready = m_ready[gameMode == GAME_MODE_DRAW_THREE ? 1 : 0];
        if (!m_enabled || ready.empty()) return false;
        order = ready.front();
        ready.pop_front();
        return true;
    }

private:
    void fill() {
        std::mt19937 rng{std::random_device{}()};
        for (;;) {
            int mode = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_enabled) {
                    // Detached under the lock, so a later setEnabled finds no joinable thread and
                    // starts a new one.
                    m_worker.detach();
                    return;
                }
                // The shorter queue is served first, mode 0 on a tie: sizes 2 and 1 choose mode 1.
                // With 3 in both, the worker idles.
                if (m_ready[0].size() >= kReadyDeals && m_ready[1].size() >= kReadyDeals)
                    mode = -1;
                else
                    mode = m_ready[0].size() <= m_ready[1].size() ? 0 : 1;
            }
            if (mode < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            CardList order;
            // The search runs without the lock, so take on the main thread does not wait for it.
            if (!tryWinnableDeal(rng, mode, order)) continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready[mode].push_back(order);
        }
    }

    std::mutex m_mutex;
    bool m_enabled = false;
    std::deque<CardList> m_ready[2];
    std::thread m_worker;
};

DealPool& dealPool() {
    static DealPool* pool = new DealPool();  // lives as long as the process
    return *pool;
}

// Collects answers and drives the undos of Shift+W, once per frame.
class Watcher : public engine::Node {
public:
    void ask(bool thenUndo) {
        KlondikeManager* model = KlondikeManager::getInstance();
        // The future stays valid until its answer is collected, so questions asked meanwhile are
        // dropped.
        if (m_pending.valid()) return;  // one question at a time
        m_answers.asked(thenUndo);
        // Gathered here on the main thread and moved into the task, so the worker does not read
        // the live model.
        auto positions = positionsBackToTheDeal(*model);
        int mode = settingsKlondike()->gameMode;
        m_pending = std::async(std::launch::async, [positions = std::move(positions), mode] {
            return analyse(positions, mode, kAnalysisSeconds);
        });
    }

    void update(float dt) override {
        collectAnswer();
        m_answers.driveUndos(dt);
    }

private:
    void collectAnswer() {
        // A zero wait only polls, so the frame is not held up. get() then empties the future,
        // which allows the next question.
        if (!m_pending.valid() || m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        m_answers.answered(m_pending.get());
    }

    std::future<Verdict> m_pending;
    AnswerHandler m_answers;
};

Watcher* g_watcher = nullptr;

}  // namespace

void install() {
    if (g_watcher) return;
    g_watcher = new Watcher();  // lives as long as the process
    g_watcher->scheduleUpdate();
    // The stored option decides whether the worker starts at launch; it is off when nothing is
    // stored.
    dealPool().setEnabled(engine::Store::getInstance()->getBoolForKey(kWinnableDealsKey, false));
    KlondikeManager::newDealSource = [](CardList& order) {
        return dealPool().take(settingsKlondike()->gameMode, order);
    };
    // The same question and switch by touch: the hint, its long press and the options row.
    solverlink::install({[] { g_watcher->ask(false); }, [](bool on) { dealPool().setEnabled(on); }});
}

bool handleKey(const engine::sdl::KeyEventInfo& key) {
    return handleKeyWith(key, [](bool thenUndo) {
        // A key that arrives before install finds no watcher and asks nothing.
        if (g_watcher) g_watcher->ask(thenUndo);
    });
}

}  // namespace winnability
