#include "app/desktop/Winnability.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeSolver.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/table/KlondikeBoardLayer.h"

using engine::KeyCode;

namespace winnability {
namespace {

constexpr const char* kTitle = "Quillmoor Desk";
constexpr double kAnalysisSeconds = 3.0;
constexpr double kDealSolveSeconds = 0.5;
constexpr size_t kReadyDeals = 3;
constexpr float kUndoPatienceSeconds = 5.0f;

// Orders proved winnable, made in the background while the option is on.
class DealPool {
public:
    void setEnabled(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enabled = on;
        if (on && !m_worker.joinable()) m_worker = std::thread([this] { fill(); });
    }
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
                    m_worker.detach();
                    return;
                }
                if (m_ready[0].size() >= kReadyDeals && m_ready[1].size() >= kReadyDeals)
                    mode = -1;
                else
                    mode = m_ready[0].size() <= m_ready[1].size() ? 0 : 1;
            }
            if (mode < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            CardList order = shuffled(rng);
            KlondikeManager scratch;
            scratch.DoDealCard(order);
            SolverAnswer a = KlondikeSolver::solve(scratch.listPile, mode, {2'000'000, kDealSolveSeconds});
            if (a.result != SolveResult::Winnable) continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready[mode].push_back(order);
        }
    }
    static CardList shuffled(std::mt19937& rng) {
        CardList deck = KlondikeManager().listCardDeck;
        KlondikeManager::shuffleDeck(deck, rng);
        return deck;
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
        if (m_pending.valid()) return;  // one question at a time
        m_answers.asked(thenUndo);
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
        if (!m_pending.valid() || m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        m_answers.answered(m_pending.get());
    }

    std::future<Verdict> m_pending;
    AnswerHandler m_answers;
};

Watcher* g_watcher = nullptr;

}  // namespace

std::vector<std::vector<CardList>> positionsBackToTheDeal(const KlondikeManager& model) {
    std::vector<std::vector<CardList>> out{model.listPile};
    KlondikeManager scratch = model;
    while (!scratch.listMoveUndo.empty()) {
        if (scratch.undoLastMove().kind == MOVE_NONE) break;
        out.push_back(scratch.listPile);
    }
    return out;
}

Verdict analyse(const std::vector<std::vector<CardList>>& positions, int gameMode, double seconds) {
    auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < positions.size(); ++k) {
        double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (used >= seconds) return {Verdict::Kind::NoAnswer, 0};
        SolverAnswer a = KlondikeSolver::solve(positions[k], gameMode, {20'000'000, seconds - used});
        if (a.result == SolveResult::Winnable)
            return {k == 0 ? Verdict::Kind::StillWinnable : Verdict::Kind::WinnableAfterUndos, static_cast<int>(k)};
        if (a.result != SolveResult::Unwinnable) return {Verdict::Kind::NoAnswer, 0};
    }
    return {Verdict::Kind::NeverWinnable, 0};
}

bool isDealtPosition(const std::vector<CardList>& piles) {
    if (piles.size() != NUM_PILES) return false;
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f)
        if (!piles[static_cast<size_t>(f)].empty()) return false;
    if (!piles[PILE_WASTE].empty()) return false;
    const CardList& stock = piles[PILE_STOCK];
    if (stock.size() != NUM_CARDS - 28) return false;
    for (const CardDataKlondike& c : stock)
        if (c.isUp) return false;
    for (int t = PILE_TABLEAU_FIRST; t <= PILE_TABLEAU_LAST; ++t) {
        const CardList& column = piles[static_cast<size_t>(t)];
        if (column.size() != static_cast<size_t>(t - PILE_TABLEAU_FIRST + 1)) return false;
        for (size_t k = 0; k < column.size(); ++k)
            if (column[k].isUp != (k + 1 == column.size())) return false;
    }
    return true;
}

std::string message(const Verdict& v, bool fromTheDeal) {
    switch (v.kind) {
        case Verdict::Kind::StillWinnable:
            return "This game can still be won.";
        case Verdict::Kind::WinnableAfterUndos:
            return "This game can no longer be won. Undo " + std::to_string(v.undos) +
                   (v.undos == 1 ? " move" : " moves") + " to get back to a game that can be won.";
        case Verdict::Kind::NeverWinnable:
            // Every position back to the deal is lost, the deal too: no move of the
            // player's lost it, and the answer must not sound as if one had.
            if (fromTheDeal) return "This deal cannot be won: it was lost from the start, not by any move.";
            // Without the history back to the deal the moves that lost it are not known.
            return "This game cannot be won from here. The moves that lost it are not known: "
                   "the undo history does not reach back to the deal.";
        case Verdict::Kind::NoAnswer:
            break;
    }
    return "No answer in time.";
}

std::string describeMove(const MoveKlondike& m) {
    if (m.fromPile == PILE_STOCK && m.toPile == PILE_WASTE) return "draw";
    if (m.fromPile == PILE_WASTE && m.toPile == PILE_STOCK) return "turn the waste over";
    static const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char* suits[] = {"\u2660", "\u2663", "\u2666", "\u2665"};
    auto pileName = [](int p) -> std::string {
        if (isTableauPile(p)) return "column " + std::to_string(p - PILE_TABLEAU_FIRST + 1);
        if (isFoundationPile(p)) return "foundation " + std::to_string(p - PILE_FOUNDATION_FIRST + 1);
        if (p == PILE_WASTE) return "the waste";
        return "the stock";
    };
    int id = m.card.cardId;
    std::string card = id >= 0 && id < NUM_CARDS ? std::string(ranks[id / 4]) + suits[id % 4] : "?";
    return card + " from " + pileName(m.fromPile) + " to " + pileName(m.toPile);
}

void install() {
    if (g_watcher) return;
    g_watcher = new Watcher();  // lives as long as the process
    g_watcher->scheduleUpdate();
    dealPool().setEnabled(engine::Store::getInstance()->getBoolForKey(kWinnableDealsKey, false));
    KlondikeManager::newDealSource = [](CardList& order) {
        return dealPool().take(settingsKlondike()->gameMode, order);
    };
    // The same question and switch by touch: the hint, its long press and the options row.
    solverlink::install({[] { g_watcher->ask(false); }, [](bool on) { dealPool().setEnabled(on); }});
}

bool handleKeyWith(const engine::sdl::KeyEventInfo& key, const std::function<void(bool)>& setDealsOn,
                   const std::function<void(bool)>& ask) {
    if (key.key != KeyCode::KEY_W || key.alt) return false;
    if (!KlondikeGameScene::running()) return false;
    // Act on the release, as the other shortcuts do.
    if (key.pressed || key.repeat) return true;
    if (key.ctrl) {
        engine::Store* store = engine::Store::getInstance();
        const bool on = !store->getBoolForKey(kWinnableDealsKey, false);
        store->setBoolForKey(kWinnableDealsKey, on);
        setDealsOn(on);
        engine::messageBox(on ? "Winnable deals: on. Every new game can be won." : "Winnable deals: off.", kTitle);
        return true;
    }
    ask(key.shift);
    return true;
}

bool handleKey(const engine::sdl::KeyEventInfo& key) {
    return handleKeyWith(
        key, [](bool on) { dealPool().setEnabled(on); },
        [](bool thenUndo) {
            if (g_watcher) g_watcher->ask(thenUndo);
        });
}

namespace {

// The box's answer: Rewind carries out the undos, Not now (or back) leaves the game.
class RewindCallback : public MyExt::MessageBoxCallback {
public:
    RewindCallback(AnswerHandler* handler, int undos) : m_handler(handler), m_undos(undos) {}
    void onResult(MyExt::_msgBoxResultType result) override {
        if (result == MyExt::MSGBOX_RESULT_OK) m_handler->rewind(m_undos);
    }

private:
    AnswerHandler* m_handler;
    int m_undos;
};

// A one-button box: it only has to be closed, but while it waits the table counts as covered.
class CloseCallback : public MyExt::MessageBoxCallback {
public:
    void onResult(MyExt::_msgBoxResultType) override {}
};

void say(const std::string& text, const char* positive, const char* negative, MyExt::MessageBoxCallback* callback) {
    MyExt::_msgBox box;
    box.title = kTitle;
    box.message = text.c_str();
    box.positiveButton = positive;
    box.negativeButton = negative;
    MyExt::Dialog::openMessageDialog(box, callback);
}

}  // namespace

void AnswerHandler::asked(bool thenUndo) {
    const KlondikeManager* model = KlondikeManager::getInstance();
    m_askedPiles = model->listPile;
    m_askedHistory = model->listMoveUndo.size();
    m_thenUndo = thenUndo;
    // The oldest position the question carries: the deal, or where a resumed game's history began.
    m_askedFromTheDeal = isDealtPosition(positionsBackToTheDeal(*model).back());
}

bool AnswerHandler::tableIsAsAsked() const {
    const KlondikeManager* model = KlondikeManager::getInstance();
    return model->listPile == m_askedPiles && model->listMoveUndo.size() == m_askedHistory;
}

void AnswerHandler::answered(const Verdict& v) {
    if (!tableIsAsAsked()) return;  // stale
    if (v.kind == Verdict::Kind::WinnableAfterUndos) {
        if (m_thenUndo) {
            rewind(v.undos);
            return;
        }
        say(message(v), "Rewind", "Not now", new RewindCallback(this, v.undos));
        return;
    }
    say(message(v, m_askedFromTheDeal), "OK", "", new CloseCallback());
}

void AnswerHandler::rewind(int undos) {
    if (!tableIsAsAsked()) return;  // the game moved on while the box was open
    m_undosLeft = undos;
    m_waited = 0;
}

void AnswerHandler::driveUndos(float dt) {
    if (m_undosLeft <= 0) return;
    KlondikeGameScene* game = KlondikeGameScene::running();
    if (!game) return;
    const size_t before = KlondikeManager::getInstance()->listMoveUndo.size();
    game->DoUnDoGame();  // refused while its 0.2 s gate is shut: tried again next frame
    if (KlondikeManager::getInstance()->listMoveUndo.size() < before) {
        --m_undosLeft;
        m_waited = 0;
    } else if ((m_waited += dt) > kUndoPatienceSeconds) {
        m_undosLeft = 0;  // hints on show or the game ended: give up quietly
    }
}

}  // namespace winnability
