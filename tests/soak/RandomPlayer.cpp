/*
 * Plays a seeded random game by sending touches to the board and calling menu handlers, and checks
 * score and move count against a reference as it goes. A step picks one action by weighted chance,
 * carries it out, then runs frames until the table rests. The touch and frame helpers call
 * observe() afterwards, and direct handler calls are followed by one too, so the reference sees
 * the move history change in small pieces. The first mismatch waits in m_problem until the step
 * returns it. Coordinates are read from the live sprites, so the game must be launched before a
 * player is built.
 */
#include "tests/soak/RandomPlayer.h"

#include <cmath>
#include <sstream>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Widget.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"
#include "tests/persistence/SavedGameSupport.h"
#include "tests/soak/SoakGame.h"

using namespace engine;

namespace soak {
namespace {

// Counted in simulated time, not on the clock: it bounds the frames settle() runs before it gives
// up.
constexpr double kMaxSettleSeconds = 20;
constexpr auto kEnded = Widget::TouchEventType::ENDED;

KlondikeManager* model() {
    return KlondikeManager::getInstance();
}

bool tableau(int pile) {
    return isTableauPile(pile);
}
bool foundation(int pile) {
    return isFoundationPile(pile);
}

// The take-back of an undone move: nothing below zero, then the table.
void takeBack(int from, int to, int& score) {
    // The floor is tested before anything is added or subtracted, and a score at or under zero
    // takes no further change. At 0, undoing a foundation-to-tableau move therefore does not
    // return its 10 points.
    if (score <= 0) {
        score = 0;
        return;
    }
    if ((tableau(from) || from == PILE_WASTE) && foundation(to))
        score -= 10;
    else if (foundation(from) && tableau(to))
        score += 10;
    else if (from == PILE_WASTE && tableau(to))
        score -= 5;
}

// Text for the mismatch report only. A record with isUpLast false is one whose move turned up the
// card left behind, the same reading applyMove scores by.
std::string describe(const MoveKlondike& r) {
    std::ostringstream out;
    out << r.fromPile << "->" << r.toPile << " card " << r.card.cardId << (r.isUpLast ? "" : " turning one up");
    return out.str();
}

// Deals the recorded order again into a second manager and compares all piles, so a single moved
// or turned card makes the answer false. An empty order counts as no deal.
bool isFreshDeal(const KlondikeManager& m) {
    KlondikeManager dealt;
    dealt.DoDealCard(m.listCardReplay);
    return !m.listCardReplay.empty() && m.listPile == dealt.listPile;
}

// A snapshot of the five settings the options popup can change. Comparing whole snapshots also
// catches a tap that switched something besides its own option.
struct Options {
    bool sound, left, timeMoves;
    int mode, bg;
    bool operator==(const Options&) const = default;
    static Options now() {
        const SettingsKlondike* s = settingsKlondike();
        return {s->isSoundOn, s->isLeftHanded, s->isShowTimeMove, s->gameMode, s->bgColor};
    }
};

}  // namespace

// Everything observe() compares against is copied here together; a field left out would mix two
// moments. It also drops a pending deal, which observe() has to work around.
void ScoreReference::rebase() {
    m_dealExpected = false;
    m_history = model()->listMoveUndo;
    m_replay = model()->listCardReplay;
    m_piles = model()->listPile;
    m_score = settingsKlondike()->currentScore;
    m_moves = settingsKlondike()->currentMove;
}

// The 5 points for a turned-up card come on top of the move's own points: a tableau card to a
// foundation that uncovers another gives 10 + 5 = 15, while the same uncovering between two
// columns gives 5. Nothing is clamped here, so a card taken off a foundation at score 0 leaves
// -10.
void ScoreReference::applyMove(const MoveKlondike& r, int& score, int& moves) {
    ++moves;
    const int from = r.fromPile, to = r.toPile;
    if (from == PILE_WASTE && tableau(to))
        score += 5;
    else if ((from == PILE_WASTE || tableau(from)) && foundation(to))
        score += 10;
    else if (foundation(from) && tableau(to))
        score -= 10;
    if (tableau(from) && !r.isUpLast) score += 5;
}

void ScoreReference::applyUndo(const MoveKlondike& r, int& score, int& moves) {
    --moves;
    const int from = r.fromPile, to = r.toPile;
    if (from == PILE_WASTE && to == PILE_STOCK) return;  // a turn of the stock gives nothing back
    if (from == PILE_STOCK) {
        // No scoring branch fits waste to stock, so undoing a draw changes the score only through
        // the floor: -10 becomes 0, and 20 stays 20.
        takeBack(PILE_WASTE, PILE_STOCK, score);
        return;
    }
    // The bonus goes first because takeBack tests the floor on what remains. From 20, undoing an
    // uncovering move to a foundation gives 15, then 5; from 5 it gives 0, and the 10 are no
    // longer taken.
    if (tableau(from) && !r.isUpLast) score -= 5;
    takeBack(from, to, score);
}

std::string ScoreReference::observe() {
    const KlondikeManager& m = *model();
    const SettingsKlondike& s = *settingsKlondike();
    const std::vector<MoveKlondike>& now = m.listMoveUndo;
    std::string problem;
    // A deal shows as a new order, or as the history and counters wiped; a
    // replay of an untouched deal shows as nothing (see newGameFromMenu).
    const bool wiped = m.listCardReplay != m_replay || !m_history.empty() || m_score != 0 || m_moves != 0;
    // Deals are tested before the history is compared, because a wiped history would otherwise
    // read as a long run of undos. The flag, the empty history, the wipe and the fresh piles must
    // all hold, so an ordinary undo back to the first position is not mistaken for a deal while
    // none is expected.
    if (m_dealExpected && now.empty() && wiped && isFreshDeal(m)) {
        m_dealExpected = false;
        if (s.currentScore != 0 || s.currentMove != 0)
            problem = "a deal started at score " + std::to_string(s.currentScore) + ", moves " +
                      std::to_string(s.currentMove);
    } else if (s.gameState == GAME_STATE_WIN && now.empty() && !m_history.empty()) {
        // The win closes the history. The check that declares it may run in the
        // frame of the last move (the one after the move before it), so the
        // last cards' records can vanish unseen: each was a move to a
        // foundation, worth 10 points and one move.
        int onFoundations = 0;
        // m_piles is the table of the previous observation, since the history of the last moves is
        // already gone. With 50 cards on the foundations then, 2 are unseen, and the counters must
        // have grown by 20 points and 2 moves.
        for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f)
            onFoundations += static_cast<int>(m_piles[static_cast<size_t>(f)].size());
        const int unseen = NUM_CARDS - onFoundations;
        if (s.currentScore != m_score + 10 * unseen || s.currentMove != m_moves + unseen)
            problem = "the win left the counters at " + std::to_string(s.currentScore) + ", " +
                      std::to_string(s.currentMove) + " from " + std::to_string(m_score) + ", " +
                      std::to_string(m_moves) + " with " + std::to_string(unseen) + " cards still to go";
    } else if (m.listCardReplay != m_replay) {
        problem = "the deal changed without a deal being asked for";
    } else {
        // Finds how much of the old history still stands. Going from records A B C to A B D leaves
        // two in common, so C is undone and then D applied; this covers an undo and a new move
        // falling between two observations.
        size_t common = 0;
        while (common < m_history.size() && common < now.size() && m_history[common] == now[common]) ++common;
        int score = m_score, moves = m_moves;
        std::string what;
        // Undoes newest first, as the game would, since the floor at zero makes the result depend
        // on the order. The index is tested before it is lowered: with 3 records and 2 in common,
        // only index 2 is visited.
        for (size_t i = m_history.size(); i-- > common;) {
            applyUndo(m_history[i], score, moves);
            what += " undo " + describe(m_history[i]) + ";";
        }
        for (size_t i = common; i < now.size(); ++i) {
            applyMove(now[i], score, moves);
            what += " move " + describe(now[i]) + ";";
        }
        if (score != s.currentScore || moves != s.currentMove) {
            std::ostringstream out;
            out << "from score " << m_score << ", moves " << m_moves << " after" << what << " the table gives score "
                << score << ", moves " << moves << " but the game shows " << s.currentScore << ", " << s.currentMove;
            problem = out.str();
        }
    }
    // rebase() clears the flag, but a deal asked for may arrive several observations later, so it
    // is put back. Only the deal branch above, or a direct rebase(), ends the wait.
    const bool stillExpected = m_dealExpected;
    rebase();
    m_dealExpected = stillExpected;
    return problem;
}

// The deal seed wraps in 32 bits and sets neighbouring games far apart: seed 1 starts at
// 2654435778, seed 2 at 1013904243. Each deal then counts up by one, so a game can deal repeatedly
// without running into the orders of the next seed.
RandomPlayer::RandomPlayer(SoakGame& game, uint32_t seed)
    : m_game(game), m_rng(seed), m_dealSeed(seed * 2654435761u + 17) {
    seedRandom(seed);
    // The source is static and the lambda holds this player, so only one player may be alive at a
    // time, and the destructor has to clear it before a later deal calls into a dead object.
    KlondikeManager::newDealSource = [this](CardList& order) {
        order = qdtest::seededOrder(m_dealSeed++);
        return true;
    };
    reference.rebase();
}

RandomPlayer::~RandomPlayer() {
    KlondikeManager::newDealSource = nullptr;
}

// The reference reports a mismatch once and then accepts the new counters, so the text must be
// kept here or it would be lost with the frame that saw it. Later mismatches are still counted,
// but the first one is what the step returns.
std::string RandomPlayer::observe() {
    std::string p = reference.observe();
    if (!p.empty()) {
        ++counts.mismatches;
        if (m_problem.empty()) m_problem = p;
    }
    return p;
}

void RandomPlayer::frame(float dt) {
    ++counts.frames;
    m_game.harness.step(dt);
    observe();
}

void RandomPlayer::down(Vec2 p) {
    m_game.harness.touchDown(p);
    observe();
}
void RandomPlayer::moveTo(Vec2 p) {
    m_game.harness.touchMove(p);
    observe();
}
void RandomPlayer::up(Vec2 p) {
    m_game.harness.touchUp(p);
    observe();
}
void RandomPlayer::tapAt(Vec2 p) {
    down(p);
    up(p);
}

// The finger moves in equal parts, by fifths with the default, and the last part is exactly the
// target, so the release adds no movement of its own.
void RandomPlayer::dragFromTo(Vec2 from, Vec2 to, int steps) {
    down(from);
    for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    up(to);
}

// A missing widget is simply not tapped; callers notice because the effect they expect does not
// appear.
void RandomPlayer::tapWidget(Widget* widget) {
    if (!widget) return;
    const Size s = widget->getContentSize();
    tapAt(widget->convertToWorldSpace({s.width / 2, s.height / 2}));
}

void RandomPlayer::advance(double seconds) {
    // Rounds up to whole frames. The small subtraction keeps floating-point noise from adding one:
    // a quotient of 6.0000001 gives 6 frames, 6.2 gives 7, and zero seconds gives none.
    const long frames = std::lround(std::ceil(seconds / SoakGame::kDt - 1e-6));
    for (long i = 0; i < frames; ++i) frame();
}

bool RandomPlayer::won() const {
    return settingsKlondike()->gameState == GAME_STATE_WIN;
}

// Looks for every sign of unfinished work: actions on the board or on a card, touches or hints
// switched off, and a hint ghost still among the children. Missing one of them would let a check
// read sprites in mid-flight.
bool RandomPlayer::resting() const {
    const KlondikeBoardLayer* board = m_game.board;
    if (board->getNumberOfRunningActions() != 0 || !board->touchInputEnabled || !board->hintEnabled) return false;
    for (const CardSpriteKlondike* card : board->cardSprites)
        if (card->getNumberOfRunningActions() != 0) return false;
    for (const Node* child : board->getChildren())
        if (child->getTag() == TAG_HINT_GHOST) return false;
    return true;
}

std::string RandomPlayer::settle() {
    // Actions carry their excess time exactly, so longer frames only make waiting cheaper.
    constexpr float kSettleDt = 2 * SoakGame::kDt;
    for (double t = 0; t < kMaxSettleSeconds; t += kSettleDt) {
        // A win ends the wait at once, whatever is still moving, because step() does nothing more
        // after it.
        if (won() || resting()) return "";
        frame(kSettleDt);
    }
    return "the table did not come to rest";
}

// The index matters only in a tableau column. The waste is touched at its front card whatever
// index is given, and the stock, the foundations and empty piles at the pile's own position.
Vec2 RandomPlayer::touchPointOf(int pile, size_t index) const {
    const CardList& cards = model()->listPile[static_cast<size_t>(pile)];
    const Vec2 pilePoint = uiManagerKlondike()->pilePositions[static_cast<size_t>(pile)];
    if (cards.empty()) return pilePoint;
    if (pile == PILE_WASTE) return m_game.board->cardSprites[cards.front().cardId]->getCardPosition();
    if (!tableau(pile)) return pilePoint;
    const Vec2 home = m_game.board->cardSprites[cards[index].cardId]->getCardPosition();
    // The card above covers all of a card but its top strip.
    if (index + 1 < cards.size()) return home + Vec2(0, 0.4f * uiManagerKlondike()->getCardSize().height);
    return home;
}

Vec2 RandomPlayer::randomCardPoint() {
    const int pile = pick(NUM_PILES);
    const CardList& cards = model()->listPile[static_cast<size_t>(pile)];
    // Piles are chosen evenly first, so a card in a short pile is touched more often than one in a
    // long pile. The empty case must not reach pick(), whose range would then end below its start.
    return touchPointOf(pile, cards.empty() ? 0 : static_cast<size_t>(pick(static_cast<int>(cards.size()))));
}

Vec2 RandomPlayer::dropPointOf(int pile) const {
    const CardList& cards = model()->listPile[static_cast<size_t>(pile)];
    // A column is aimed at through its last card, because cards fan away from the pile position as
    // the column grows.
    if (tableau(pile) && !cards.empty()) return m_game.board->cardSprites[cards.back().cardId]->getCardPosition();
    return uiManagerKlondike()->pilePositions[static_cast<size_t>(pile)];
}

Vec2 RandomPlayer::anywhere() {
    const Size v = Director::getInstance()->getVisibleSize();
    return Director::getInstance()->getVisibleOrigin() + Vec2(static_cast<float>(pick(static_cast<int>(v.width))),
                                                              static_cast<float>(pick(static_cast<int>(v.height))));
}

// A legal move picked the way a fair player would (foundations first, then
// moves that turn a card up), made with the finger: a drag of the card onto
// its target, or a touch on the stock. It must land exactly as chosen.
std::string RandomPlayer::playALegalMove() {
    SettingsKlondike* s = settingsKlondike();
    MenuKlondike* menu = m_game.menu;
    // With no game in play or a popup open, a legal move cannot be expected to land, so the stock
    // is only touched and nothing is judged.
    if (s->gameState != GAME_STATE_PLAYING || menu->isPopupPlayOpen || menu->popupOption->isVisible()) {
        tapAt(touchPointOf(PILE_STOCK, 0));
        return "";
    }
    // The menu bar covers the foot of long columns; a touch on bare table is what hides it.
    if (menu->isMenuShown) {
        m_game.scene->updateShowHideMenu();
        advance(0.25);
    }
    const std::vector<qdtest::Play> plays = qdtest::legalPlays(*model());
    if (plays.empty()) return "";
    std::vector<qdtest::Play> toFoundation, helpful, other;
    for (const qdtest::Play& p : plays) {
        if (foundation(p.to) && !foundation(p.from)) {
            toFoundation.push_back(p);
        } else if ((tableau(p.from) && tableau(p.to)) || p.from == PILE_WASTE) {
            const CardList& column = model()->listPile[static_cast<size_t>(p.from)];
            const int i = model()->getInDexCardDataInCollum(p.from, p.card.cardId);
            // A move is helpful when the card just beneath is face down. In a column of down,
            // down, up, moving index 2 looks at index 1 and uncovers it; moving index 0 empties
            // the column and uncovers nothing.
            const bool uncovers = tableau(p.from) && i > 0 && !column[static_cast<size_t>(i) - 1].isUp;
            (uncovers || (p.from == PILE_WASTE && p.to != PILE_STOCK) ? helpful : other).push_back(p);
        } else {
            other.push_back(p);
        }
    }
    std::vector<qdtest::Play> stock;
    for (const qdtest::Play& p : plays)
        if (p.from == PILE_STOCK || p.to == PILE_STOCK) stock.push_back(p);
    const std::vector<qdtest::Play>* from = &plays;
    // Each list is tried only if the ones before it were empty or lost their draw. With all four
    // filled the chances are 90% foundation, 8% helpful, 1.6% stock, 0.2% other and 0.2% any legal
    // play, so even unwise moves turn up now and then.
    if (!toFoundation.empty() && pick(10) < 9)
        from = &toFoundation;
    else if (!helpful.empty() && pick(10) < 8)
        from = &helpful;
    else if (!stock.empty() && pick(10) < 8)
        from = &stock;
    else if (!other.empty() && pick(2) == 0)
        from = &other;
    const qdtest::Play play = (*from)[static_cast<size_t>(pick(static_cast<int>(from->size())))];

    // While cards still fly, the board may rightly refuse the touch.
    const bool mustLand = resting();
    const size_t before = model()->listMoveUndo.size();
    if (play.from == PILE_STOCK || play.to == PILE_STOCK) {
        tapAt(touchPointOf(PILE_STOCK, 0));
    } else {
        const int index = model()->getInDexCardDataInCollum(play.from, play.card.cardId);
        // A negative index would turn into a huge size_t, so it is held at 0.
        const Vec2 start = touchPointOf(play.from, static_cast<size_t>(std::max(index, 0)));
        const Vec2 home = m_game.board->cardSprites[play.card.cardId]->getCardPosition();
        // The card is gripped above its own position when others cover it, so the finger travels
        // by the distance the card must cover rather than to the target itself. Gripped 40 above
        // home, it is released 40 above the drop point.
        dragFromTo(start, start + (dropPointOf(play.to) - home));
    }
    const std::vector<MoveKlondike>& history = model()->listMoveUndo;
    // Exactly one new record with the chosen piles counts as landed, so a move that went elsewhere
    // or happened twice fails. For a draw from the stock the card is not compared.
    const bool landed = history.size() == before + 1 && history.back().fromPile == play.from &&
                        history.back().toPile == play.to &&
                        (play.from == PILE_STOCK || history.back().card.cardId == play.card.cardId);
    if (mustLand && !landed) {
        std::ostringstream out;
        out << "a drag of card " << play.card.cardId << " from pile " << play.from << " to pile " << play.to
            << " did not make that move";
        return out.str();
    }
    return "";
}

std::string RandomPlayer::switchAnOption() {
    MenuKlondike* menu = m_game.menu;
    if (settingsKlondike()->gameState != GAME_STATE_PLAYING) return "";
    // The handler is called directly instead of through a touch, so the observation the touch
    // helpers make has to be made by hand. The pause lets the popup open before its boxes are
    // tapped.
    menu->touchEventOptionButton(menu->btnOption, kEnded);
    observe();
    advance(0.3);
    const Options before = Options::now();
    Options expected = before;
    const int which = pick(7);
    static const char* const names[] = {"sound",        "left-handed",  "time/moves",  "draw",
                                        "background 1", "background 2", "background 3"};
    switch (which) {
        case 0:
            tapWidget(menu->checkBoxSound);
            expected.sound = !expected.sound;
            break;
        case 1:
            tapWidget(menu->checkBoxLeftHanded);
            expected.left = !expected.left;
            break;
        case 2:
            tapWidget(menu->checkBoxTimeMoves);
            expected.timeMoves = !expected.timeMoves;
            break;
        case 3:
            tapWidget(menu->checkBoxDraw);
            expected.mode = expected.mode == GAME_MODE_DRAW_ONE ? GAME_MODE_DRAW_THREE : GAME_MODE_DRAW_ONE;
            break;
        default:
            tapWidget(which == 4 ? menu->btnBg1 : which == 5 ? menu->btnBg2 : menu->btnBg3);
            // Choices 4 to 6 stand for backgrounds 1 to 3. Tapping the one already set expects no
            // change, and that passes.
            expected.bg = which - 3;
            break;
    }
    // Read before the popup closes, so the tap itself must have made the change.
    const Options after = Options::now();
    menu->touchEventCloseOptionButton(menu->btnCloseOption, kEnded);
    observe();
    if (!(after == expected)) return std::string("the ") + names[which] + " option did not switch";
    if (settingsKlondike()->gameState != GAME_STATE_PLAYING) return "closing the options did not resume the game";
    return "";
}

std::string RandomPlayer::useTheHint() {
    if (settingsKlondike()->gameState != GAME_STATE_PLAYING) return "";
    const std::vector<CardList> piles = model()->listPile;
    m_game.menu->touchEventHintButton(m_game.menu->btnHint, kEnded);
    observe();
    // Half the time the hint is interrupted after 0 to 2 seconds by a tap that may itself move a
    // card, so the piles are compared only when the hint runs to its end undisturbed.
    if (pick(2) == 0) {
        advance(0.5 * pick(5));
        tapAt(anywhere());
        return "";
    }
    if (std::string p = settle(); !p.empty()) return p;
    return model()->listPile == piles ? "" : "showing the hints moved cards";
}

std::string RandomPlayer::newGameFromMenu(bool replay) {
    m_problem.clear();
    MenuKlondike* menu = m_game.menu;
    if (settingsKlondike()->gameState == GAME_STATE_AUTO_COMPLETE) return "";
    menu->touchEventPlayButton(menu->btnPlay, kEnded);
    observe();
    advance(0.3);
    // Must come before the tap, which already observes on press and release; a deal seen without
    // this flag would be reported as an unasked one. Whether the table is untouched is also read
    // first, since the tap replaces it.
    reference.expectDeal();
    const bool untouched = model()->listMoveUndo.empty() && isFreshDeal(*model()) &&
                           settingsKlondike()->currentScore == 0 && settingsKlondike()->currentMove == 0;
    tapWidget(replay ? menu->btnReplay : menu->btnNewGame);
    // The deal animation is the only sign of a replay of a deal nobody touched.
    if (replay && untouched && !m_game.board->touchInputEnabled) reference.rebase();
    if (!reference.dealSeen()) return std::string("the ") + (replay ? "replay" : "new game") + " button did not deal";
    return m_problem;
}

std::string RandomPlayer::step(bool settleAfter) {
    m_problem.clear();
    ++counts.steps;
    if (won()) return "";
    std::string problem;
    KlondikeBoardLayer* board = m_game.board;
    MenuKlondike* menu = m_game.menu;
    if (board->autoCompleteButton && board->autoCompleteButton->isVisible() && pick(2) == 0) {
        tapWidget(board->autoCompleteButton);
    } else {
        // The rest of the actions share what the legal moves leave, in these proportions.
        const int r = pick(100) < smartShare ? 0 : 30 + pick(70);
        if (r < 30) {
            problem = playALegalMove();
        } else if (r < 42) {
            tapAt(randomCardPoint());
        } else if (r < 52) {
            const Vec2 start = randomCardPoint();
            // The release falls 0 to 0.4 card heights below the drop point, so drops that are
            // slightly off are tried too.
            dragFromTo(start, dropPointOf(pick(NUM_PILES)) +
                                  Vec2(0, -0.1f * static_cast<float>(pick(5)) * board->cardSize.height));
        } else if (r < 62) {
            tapAt(touchPointOf(PILE_STOCK, 0));
        } else if (r < 70) {
            menu->touchEventUndoButton(menu->btnUndo, kEnded);
            observe();
        } else if (r < 74) {
            problem = useTheHint();
        } else if (r < 78) {
            problem = switchAnOption();
        } else if (r < 81) {
            if (allowBackground) {
                m_game.background();
                ++counts.saves;
                observe();
            }
        } else if (r < 84) {
            // The finger is released at a different point from its last move, which the regular
            // drags never do.
            down(randomCardPoint());
            moveTo(anywhere());
            up(anywhere());
        } else if (r < 87) {
            tapAt(anywhere());
        } else if (r < 89) {
            if (allowDeals) problem = newGameFromMenu(pick(2) == 0);
        } else {
            // Undo pressed faster than its animation: the extra presses are dropped.
            for (int i = 0; i < 3; ++i) {
                menu->touchEventUndoButton(menu->btnUndo, kEnded);
                observe();
                frame();
            }
        }
        // Sometimes act again before the animation is over.
        if (pick(3) == 0) {
            frame();
            tapAt(randomCardPoint());
        }
    }
    // An action that already failed is not waited for, and its own message goes before any score
    // mismatch noted along the way.
    if (settleAfter && problem.empty()) problem = settle();
    if (problem.empty()) problem = m_problem;
    return problem;
}

}  // namespace soak
