#include "app/web/PageProbe.h"

#include <emscripten.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "app/shell/WonTable.h"
#include "app/web/FrameLoop.h"
#include "app/web/LazyBackgrounds.h"
#include "app/web/WebWinnability.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Director.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/play/SolverLink.h"
#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeSolver.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

namespace pageprobe {
namespace {

engine::sdl::SdlRunner* g_runner = nullptr;
// Owns the text behind the returned pointers: the script must copy it before it calls either JSON
// export again, as that call overwrites it.
std::string g_json;

KlondikeBoardLayer* board() {
    KlondikeGameScene* game = KlondikeGameScene::running();
    return game ? game->boardLayer : nullptr;
}

// One running action on one sprite is enough to say no. Null entries are passed over, so a board
// without sprites counts as at rest.
bool cardsAtRest(const KlondikeBoardLayer& b) {
    for (CardSpriteKlondike* card : b.cardSprites)
        if (card && card->getNumberOfRunningActions() > 0) return false;
    return true;
}

// A board point to CSS pixels of the canvas (its top-left is 0, 0).
std::string cssPoint(const KlondikeBoardLayer& b, engine::Vec2 boardPoint) {
    // Three spaces are crossed in order: board to design coordinates, design to output pixels
    // through the letterbox, and output pixels to window units.
    const engine::Vec2 design = b.convertToWorldSpace(boardPoint);
    const engine::Vec2 output = g_runner->renderer().letterbox().toOutput(design);
    const engine::Vec2 css = g_runner->outputToWindow(output.x, output.y);
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f]", css.x, css.y);
    return buf;
}

// Where the top card of a pile (or the card `index` of a column) lies.
engine::Vec2 cardPoint(int pile, int index) {
    // Asks the layout, not a sprite, so there is an answer for an empty pile too: the stock and an
    // empty column are looked up with index 0.
    return uiManagerKlondike()->getPositionOfCardByIndexInTableau(pile, index);
}

std::string pilesJson(const KlondikeManager& m) {
    std::string out = "[";
    for (size_t p = 0; p < m.listPile.size(); ++p) {
        out += p ? ",[" : "[";
        for (size_t i = 0; i < m.listPile[p].size(); ++i) {
            const CardDataKlondike& c = m.listPile[p][i];
            // A face-down card is written as -1 - id, not -id, so that card 0 keeps its two sides
            // apart: 0 face up, -1 face down. Card 51 face down becomes -52.
            out += (i ? "," : "") + std::to_string(c.isUp ? c.cardId : -1 - c.cardId);
        }
        out += "]";
    }
    return out + "]";
}

// Where a card lies now, in board coordinates: its sprite's point (the
// centre), raised by `lift` card heights (a covered card shows its top strip).
engine::Vec2 spritePoint(const KlondikeBoardLayer& b, int cardId, float lift) {
    for (CardSpriteKlondike* card : b.cardSprites) {
        if (!card || card->getCardId() != cardId) continue;
        engine::Vec2 p = card->getPosition();
        // A sprite's position is relative to its parent. When that is another node than the board,
        // the point goes through world space to come out in board coordinates.
        if (card->getParent() && card->getParent() != &b)
            p = b.convertToNodeSpace(card->getParent()->convertToWorldSpace(p));
        p.y += lift * uiManagerKlondike()->getCardSize().height;
        return p;
    }
    // No sprite has this id: the caller gets a default point and no sign of failure.
    return {};
}

// Moves onto another column that a drag can make: from a column or the waste.
std::string dragMovesJson(const KlondikeManager& m, const KlondikeBoardLayer& b) {
    std::string out = "[";
    bool first = true;
    for (const MoveKlondike& move : KlondikeSolver::legalMoves(m.listPile, settingsKlondike()->gameMode)) {
        // Moves onto a foundation, and those that start from a foundation or the stock, are left
        // out.
        if (!isTableauPile(move.toPile) || !(isTableauPile(move.fromPile) || move.fromPile == PILE_WASTE)) continue;
        const CardList& to = m.listPile[static_cast<size_t>(move.toPile)];
        // An empty column has no card to aim at, so its first slot is the target; otherwise the
        // centre of its last card is.
        const engine::Vec2 end = to.empty() ? cardPoint(move.toPile, 0) : spritePoint(b, to.back().cardId, 0);
        // Cards further down the column may cover this one's centre. At 0.4 card heights above it
        // the point lies a tenth of a card below the top edge, in the strip that stays visible.
        const float lift = isTableauPile(move.fromPile) ? 0.4f : 0.0f;
        out += first ? "" : ",";
        first = false;
        out += "{\"from\":" + std::to_string(move.fromPile) + ",\"to\":" + std::to_string(move.toPile) +
               ",\"card\":" + std::to_string(move.card.cardId) +
               ",\"start\":" + cssPoint(b, spritePoint(b, move.card.cardId, lift)) + ",\"end\":" + cssPoint(b, end) +
               "}";
    }
    return out + "]";
}

// Quotes and backslashes are escaped, and control characters such as a line break are dropped,
// since JSON forbids them raw inside a string.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed,
        // and would be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// A point of the design (world) space to CSS pixels of the canvas.
std::string cssOfWorld(engine::Vec2 design) {
    const engine::Vec2 output = g_runner->renderer().letterbox().toOutput(design);
    const engine::Vec2 css = g_runner->outputToWindow(output.x, output.y);
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f]", css.x, css.y);
    return buf;
}

// The buttons a finger can reach now, by name, at their centres: shown, and
// their popup at rest on the screen.
std::string buttonsJson(const MenuKlondike& menu, const KlondikeBoardLayer& b) {
    const std::pair<const char*, engine::Widget*> all[] = {
        {"options", menu.btnOption},
        {"play", menu.btnPlay},
        {"hint", menu.btnHint},
        {"undo", menu.btnUndo},
        {"info", menu.btnInfo},
        {"back", menu.btnBack},
        {"newGame", menu.btnNewGame},
        {"replay", menu.btnReplay},
        {"moreGames", menu.btnMoreGames},
        {"statistics", menu.btnStatistics},
        {"closeOptions", menu.btnCloseOption},
        {"sound", menu.checkBoxSound},
        {"leftHanded", menu.checkBoxLeftHanded},
        {"timeMoves", menu.checkBoxTimeMoves},
        {"draw3", menu.checkBoxDraw},
        {"winnableDeals", menu.checkBoxWinnableDeals},
        {"autoComplete", b.autoCompleteButton},
    };
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    std::string out = "{";
    for (const auto& [name, w] : all) {
        if (!w || !w->isVisibleInTree()) continue;
        bool moving = false;
        for (const engine::Node* n = w; n; n = n->getParent()) moving = moving || n->getNumberOfRunningActions() > 0;
        if (moving && w != b.autoCompleteButton) continue;
        const engine::Size s = w->getContentSize();
        const engine::Vec2 c = w->convertToWorldSpace({s.width / 2, s.height / 2});
        if (c.x < 0 || c.y < 0 || c.x > screen.width || c.y > screen.height) continue;
        out += (out.size() > 1 ? ",\"" : "\"") + std::string(name) + "\":" + cssOfWorld(c);
    }
    return out + "}";
}

std::string dialogButtonsJson() {
    engine::sdl::Dialog& d = g_runner->dialog();
    if (!d.isOpen()) return "null";
    const engine::sdl::Dialog::Layout l =
        d.layout(g_runner->renderer().outputWidth(), g_runner->renderer().outputHeight());
    auto centre = [](const SDL_FRect& r) {
        const engine::Vec2 css = g_runner->outputToWindow(r.x + r.w / 2, r.y + r.h / 2);
        char buf[64];
        std::snprintf(buf, sizeof buf, "[%.2f,%.2f]", css.x, css.y);
        return std::string(buf);
    };
    std::string out = "{\"positive\":" + centre(l.positive) + ",\"positiveLabel\":" + quoted(d.positiveLabel());
    if (l.negative.w > 0)
        out += ",\"negative\":" + centre(l.negative) + ",\"negativeLabel\":" + quoted(d.negativeLabel());
    return out + "}";
}

// The first card the finger holds and where its sprite is now.
std::string heldJson(const KlondikeBoardLayer& b) {
    if (b.listDragCardId.empty()) return "null";
    const int id = b.listDragCardId.front();
    return "{\"card\":" + std::to_string(id) + ",\"at\":" + cssPoint(b, spritePoint(b, id, 0)) +
           ",\"dragging\":" + (b.touchState == TOUCH_STATE_DRAG ? "true" : "false") + "}";
}

// A one-shot deal order for the next new game, ahead of any other source.
CardList g_nextDeal;
bool g_nextDealArmed = false;

}  // namespace

// Keeps only the address, so the runner has to outlive every later probe call.
void install(engine::sdl::SdlRunner& runner) {
    g_runner = &runner;
}

}  // namespace pageprobe

using namespace pageprobe;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* qd_probe_state() {
    KlondikeBoardLayer* b = board();
    const KlondikeManager& m = *KlondikeManager::getInstance();
    engine::Director* d = engine::Director::getInstance();
    const engine::Size design = d->getWinSize();
    std::string json = "{\"scene\":\"" + std::string(b ? "game" : "other") + "\"";
    json += ",\"design\":[" + std::to_string(design.width) + "," + std::to_string(design.height) + "]";
    if (g_runner && g_runner->isOpen()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(g_runner->window(), &ww, &wh);
        int pw = 0, ph = 0;
        SDL_GetWindowSizeInPixels(g_runner->window(), &pw, &ph);
        json += ",\"pixels\":[" + std::to_string(pw) + "," + std::to_string(ph) + "]";
        json += ",\"window\":[" + std::to_string(ww) + "," + std::to_string(wh) + "],\"output\":[" +
                std::to_string(g_runner->renderer().outputWidth()) + "," +
                std::to_string(g_runner->renderer().outputHeight()) + "]";
    }
    json += ",\"presented\":" + std::to_string(g_runner ? g_runner->renderer().framesPresented() : 0);
    json += ",\"stepped\":" + std::to_string(d->getTotalFrames());
    const engine::sdl::Dialog* dialog = g_runner ? &g_runner->dialog() : nullptr;
    json += ",\"dialog\":" +
            std::string(dialog && dialog->isOpen() ? quoted(dialog->title() + " | " + dialog->message()) : "null");
    if (b) {
        KlondikeGameScene* game = KlondikeGameScene::running();
        json += ",\"dealt\":" + std::string(b->touchInputEnabled && cardsAtRest(*b) ? "true" : "false");
        json += ",\"atRest\":" + std::string(cardsAtRest(*b) ? "true" : "false");
        json += ",\"clock\":" + std::to_string(settingsKlondike()->currentTime);
        json += ",\"wins\":" + std::to_string(settingsKlondike()->totalWinStandard);
        const int background = settingsKlondike()->bgColor;
        json += ",\"background\":[" + std::to_string(background) + "," +
                (lazybackgrounds::ready(background) ? "true" : "false") + "]";
        json += ",\"win\":" + std::string(game->winLayer && game->winLayer->isVisibleInTree() ? "true" : "false");
        json += ",\"moves\":" + std::to_string(m.listMoveUndo.size());
        json += ",\"piles\":" + pilesJson(m);
        json += ",\"stock\":" + cssPoint(*b, cardPoint(PILE_STOCK, 0));
        json += ",\"drags\":" + dragMovesJson(m, *b);
        json += ",\"held\":" + heldJson(*b);
        // Each column's top card where it lies now (null for an empty column).
        std::string tops = "[";
        for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
            const CardList& column = m.listPile[static_cast<size_t>(c)];
            tops += c == PILE_TABLEAU_FIRST ? "" : ",";
            tops += column.empty() ? "null" : cssPoint(*b, spritePoint(*b, column.back().cardId, 0));
        }
        json += ",\"tops\":" + tops + "]";
        if (game->menuLayer) {
            json += ",\"buttons\":" + buttonsJson(*game->menuLayer, *b);
            json += ",\"menuShown\":" + std::string(game->menuLayer->isMenuShown ? "true" : "false");
            json += ",\"playPopup\":" + std::string(game->menuLayer->isPopupPlayOpen ? "true" : "false");
        }
        const SettingsKlondike* s = settingsKlondike();
        json += ",\"stats\":{\"played\":" + std::to_string(s->totalGamePlayed) +
                ",\"won\":" + std::to_string(s->totalWinStandard) +
                ",\"total\":" + std::to_string(s->totalScoreStandard) + "}";
        json += ",\"winnableDeals\":" + std::string(solverlink::winnableDealsOn() ? "true" : "false");
    }
    json += ",\"dialogButtons\":" + (g_runner ? dialogButtonsJson() : std::string("null"));
    g_json = json + "}";
    return g_json.c_str();
}

// Where the renderer's frame lies in memory: what the canvas must show once
// presented. Empty where the renderer keeps no frame of its own (WebGL).
EMSCRIPTEN_KEEPALIVE const char* qd_probe_frame() {
    SDL_Surface* frame = nullptr;
    // SDL's window surface is not to be mixed with a GPU renderer on the same window, so it is
    // asked for only in software mode.
    if (g_runner && g_runner->isOpen() && g_runner->renderer().isSoftware())
        frame = SDL_GetWindowSurface(g_runner->window());
    // The address is an offset into the WebAssembly memory, where the script can read the pixels.
    // Rows are `pitch` bytes apart, which may be more than the width needs, and resizing the
    // window invalidates the surface.
    g_json = frame ? "{\"pixels\":" + std::to_string(reinterpret_cast<uintptr_t>(frame->pixels)) +
                         ",\"width\":" + std::to_string(frame->w) + ",\"height\":" + std::to_string(frame->h) +
                         ",\"pitch\":" + std::to_string(frame->pitch) + "}"
                   : "{}";
    return g_json.c_str();
}

// Sets card `index` (0..51) of the order the next new game deals; the last one arms it.
EMSCRIPTEN_KEEPALIVE int qd_probe_next_deal(int index, int cardId) {
    if (index == 0) g_nextDeal.clear();
    if (index != static_cast<int>(g_nextDeal.size())) return 0;
    g_nextDeal.push_back({cardId, false});
    if (g_nextDeal.size() < NUM_CARDS) return 1;
    g_nextDealArmed = true;
    static bool wrapped = false;
    if (!wrapped) {
        wrapped = true;
        auto before = KlondikeManager::newDealSource;
        KlondikeManager::newDealSource = [before](CardList& order) {
            if (g_nextDealArmed) {
                g_nextDealArmed = false;
                order = g_nextDeal;
                return true;
            }
            return before ? before(order) : false;
        };
    }
    return 1;
}

// Deals proved winnable for the current game mode, waiting for the next new game.
EMSCRIPTEN_KEEPALIVE int qd_probe_ready_deals() {
    return webwinnability::readyWinnableDeals(settingsKlondike()->gameMode);
}

// Whether the table can be won: 1 yes, 0 no, -1 no answer within `ms`. It
// blocks the page; only a test asks.
EMSCRIPTEN_KEEPALIVE int qd_probe_solve(int ms) {
    const SolverAnswer a = KlondikeSolver::solve(KlondikeManager::getInstance()->listPile, settingsKlondike()->gameMode,
                                                 {20'000'000, ms / 1000.0});
    return a.result == SolveResult::Winnable ? 1 : a.result == SolveResult::Unwinnable ? 0 : -1;
}

// pattern 1: one card a second (about 54 s); 2: four waves of 13 (about 14 s);
// anything else: as the shared generator falls.
EMSCRIPTEN_KEEPALIVE int qd_probe_win(int pattern) {
    KlondikeBoardLayer* b = board();
    if (!wontable::layOut(b)) return 0;
    // The seed has to be set before the completion check, which starts the animation that draws on
    // the generator.
    if (pattern == 1 || pattern == 2) wontable::seedForPattern(pattern);
    b->checkGameComplete();
    // Called from outside the frame loop, which may be resting.
    frameloop::wake();
    return 1;
}

// What the wasm heap holds: the renderer's share by kind, what malloc has
// handed out in all, and the heap's size (it never shrinks).
EMSCRIPTEN_KEEPALIVE const char* qd_probe_memory() {
    const struct mallinfo m = mallinfo();
    g_json = "{\"inUse\":" + std::to_string(m.uordblks) + ",\"free\":" + std::to_string(m.fordblks) +
             ",\"heap\":" + std::to_string(EM_ASM_DOUBLE(return HEAP8.length;));
    if (g_runner && g_runner->isOpen()) {
        const auto use = g_runner->renderer().memoryUse();
        g_json += ",\"decoded\":" + std::to_string(use.decoded) +
                  ",\"wholeTextures\":" + std::to_string(use.wholeTextures) +
                  ",\"copies\":" + std::to_string(use.copies) + ",\"stretched\":" + std::to_string(use.stretched) +
                  ",\"text\":" + std::to_string(use.text) + ",\"frame\":" + std::to_string(use.frame) +
                  ",\"keptFrame\":" + std::to_string(use.keptFrame) +
                  ",\"images\":" + quoted(g_runner->renderer().describeImages());
    }
    g_json += "}";
    return g_json.c_str();
}

// As the options popup's background buttons do.
EMSCRIPTEN_KEEPALIVE int qd_probe_background(int n) {
    KlondikeGameScene* game = KlondikeGameScene::running();
    if (!game || n < 1 || n > 3) return 0;
    settingsKlondike()->bgColor = n;
    game->changeBg();
    frameloop::wake();
    return 1;
}

}  // extern "C"
