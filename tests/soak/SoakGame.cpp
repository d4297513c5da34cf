/*
 * Starts the whole application inside the test harness, finds its game screen and can start it
 * again from the same data folder. launch() clears the singletons and steps frames until the board
 * has its sprites; finishStartUp() then runs on until the board takes touches. The public pointers
 * to scene, board, menu and hub are looked up afresh in the running scene and are not owned here.
 * Two digest functions turn the current game and the lasting settings into text that can be
 * compared.
 */
#include "tests/soak/SoakGame.h"

#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeApplication.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace soak {
namespace {

// Bounds each of the two start-up loops, so a screen that never appears ends the wait instead of
// hanging the run.
constexpr int kMaxStartUpFrames = 400;

// During a fade the running scene is the transition, so the incoming scene is looked at instead.
// The game scene is expected as its first child; anything else gives null.
KlondikeGameScene* gameSceneIn(Scene* scene) {
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) scene = fade->getInScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<KlondikeGameScene*>(scene->getChildren().front());
}

void writeCards(std::ostringstream& out, const CardList& cards) {
    for (const CardDataKlondike& c : cards) out << c.cardId << (c.isUp ? 'u' : 'd') << ',';
}

}  // namespace

SoakGame::SoakGame(headless::Harness& h, const std::string& dataDir)
    : harness(h), m_dataDir(dataDir.empty() ? h.writableDir() : dataDir) {}

SoakGame::~SoakGame() {
    // The application shuts the audio engine down, which the harness owns.
    m_app.reset();
    Director::getInstance()->reset();
}

// All four pointers are replaced on each call, with null when there is no game scene. The result
// is true only once all card sprites exist, so a half-built board is not taken as ready.
bool SoakGame::findScene() {
    scene = gameSceneIn(Director::getInstance()->getRunningScene());
    board = scene ? scene->boardLayer : nullptr;
    menu = scene ? scene->menuLayer : nullptr;
    hub = scene ? scene->hubLayer : nullptr;
    return board && board->cardSprites.size() == static_cast<size_t>(NUM_CARDS);
}

// Acts as a fresh process start: the old application goes first, then the singletons, and the data
// folder is set before the store reloads. False can mean a failed start or simply a game that does
// not resume, so callers check board to tell whether the screen is there.
bool SoakGame::launch() {
    m_app.reset();
    scene = nullptr;
    board = nullptr;
    menu = nullptr;
    hub = nullptr;
    Director::getInstance()->reset();
    delete SettingsKlondike::instance;
    SettingsKlondike::instance = nullptr;
    delete KlondikeManager::getInstance();
    KlondikeManager::releaseInstance();
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
    FileUtils::getInstance()->setWritablePath(m_dataDir);
    Store::getInstance()->reload();

    m_app = std::make_unique<KlondikeApplication>();
    if (!m_app->applicationDidFinishLaunching()) return false;
    // What the board will decide when it enters the stage.
    const bool resumes = settingsKlondike()->isGameResume && settingsKlondike()->isGameSaveOk;
    for (int i = 0; i < kMaxStartUpFrames && !findScene(); ++i) harness.step(kDt);
    return board && resumes;
}

void SoakGame::finishStartUp() {
    for (int i = 0; i < kMaxStartUpFrames; ++i) {
        const bool fading = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()) != nullptr;
        // Gives no result: if the frames run out it just returns, and the caller has to check the
        // state.
        if (!fading && findScene() && board->touchInputEnabled) return;
        harness.step(kDt);
    }
}

// Leaves and returns with no frame between. It needs an earlier launch(), since the application is
// used without a null check.
void SoakGame::background() {
    m_app->applicationDidEnterBackground();
    m_app->applicationWillEnterForeground();
}

// Empty when there is no game to resume. A move of card 12, face up, from pile 3 to pile 8 that
// turned a card up is written 3>8:12un, so records differing in any of these fields give different
// text.
std::string gameDigest() {
    const SettingsKlondike* s = settingsKlondike();
    if (!s->isGameResume) return "";
    const KlondikeManager* m = KlondikeManager::getInstance();
    std::ostringstream out;
    out << "piles";
    for (const CardList& pile : m->listPile) {
        out << '|';
        writeCards(out, pile);
    }
    out << " history ";
    for (const MoveKlondike& r : m->listMoveUndo)
        out << r.fromPile << '>' << r.toPile << ':' << r.card.cardId << (r.card.isUp ? 'u' : 'd')
            << (r.isUpLast ? 'l' : 'n') << ',';
    out << " replay ";
    writeCards(out, m->listCardReplay);
    out << " up " << m->numOfCardIsUp << " time " << s->currentTime << " moves " << s->currentMove << " score "
        << s->currentScore;
    return out.str();
}

// Holds what does not belong to one table, so unlike gameDigest() it gives text even when no game
// can be resumed.
std::string keptDigest() {
    const SettingsKlondike* s = settingsKlondike();
    std::ostringstream out;
    out << "mode " << s->gameMode << " sound " << s->isSoundOn << " left " << s->isLeftHanded << " timemoves "
        << s->isShowTimeMove << " bg " << s->bgColor << " best " << s->highTime << " total " << s->totalScoreStandard
        << " wins " << s->totalWinStandard << " rated " << s->isUserRatedGame;
    return out.str();
}

}  // namespace soak
