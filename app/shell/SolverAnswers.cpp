#include "app/shell/SolverAnswers.h"

#include "engine/core/Platform.h"
#include "game/bridge/MyExtDialog.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeGameScene.h"

using engine::KeyCode;

namespace winnability {
namespace {

constexpr const char* kTitle = "Quillmoor Desk";
constexpr float kUndoPatienceSeconds = 5.0f;

}  // namespace

bool handleKeyWith(const engine::sdl::KeyEventInfo& key, const std::function<void(bool)>& ask) {
    if (key.key != KeyCode::KEY_W || key.alt) return false;
    if (!KlondikeGameScene::running()) return false;
    // Act on the release, as the other shortcuts do.
    if (key.pressed || key.repeat) return true;
    if (key.ctrl) {
        // The same switch as the options' row: the store and the deal source both follow it.
        const bool on = !solverlink::winnableDealsOn();
        solverlink::setWinnableDeals(on);
        engine::messageBox(on ? "Winnable deals: on. Every new game can be won." : "Winnable deals: off.", kTitle);
        return true;
    }
    ask(key.shift);
    return true;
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
