#include <cassert>

#include "game/rules/KlondikeSolverDetail.h"
#include "game/rules/KlondikeSolverOutline.h"
#include "game/rules/KlondikeSolverSeenSet.h"
#include "game/rules/KlondikeSolverStocks.h"

namespace klondike_solver {
namespace {

// Depth-first search over the tables reachable from the given one, each
// entered once. Every move is followed by the safe foundation moves, so the
// search only ever stands on tables where none is left.
class Search {
public:
    Search(const Deal& deal, SolverLimits limits, Weights weights)
        : deal_(deal), limits_(limits), weights_(weights), deadline_(deadlineAfter(limits.maxSeconds)) {}

    // Depth-first from `root`, on one table whose moves are played and
    // taken back.
    SolveResult run(const Position& root) {
        if (const std::optional<SolveResult> settled = begin(root)) return *settled;
        return proceed();
    }

    // The depth-first search in slices: begin, then proceed with a larger
    // budget each time until it answers.
    std::optional<SolveResult> begin(const Position& root) {
        if (const std::optional<SolveResult> settled = start(root)) return settled;
        table_ = root;
        if (pushFrame()) return SolveResult::Winnable;
        return std::nullopt;
    }

    // Goes on until the search answers or has seen `maxStates` positions in
    // all or the clock reads past `deadline`.
    SolveResult proceed(uint64_t maxStates, Clock::time_point deadline) {
        limits_.maxStates = maxStates;
        deadline_ = deadline;
        timeUp_ = false;
        nextClockCheck_ = states_;
        return proceed();
    }

    SolveResult proceed() {
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.next == frame.end) {
                tried_.resize(frame.begin);
                sequences_.resize(frame.sequenceBegin);
                takeBackTo(frame.playedBegin);
                path_.resize(frame.pathBegin);
                frames_.pop_back();
                continue;
            }
            if (outOfBudget()) return SolveResult::Undecided;
            const Scored& next = tried_[frame.next++];
            const std::size_t mark = played_.size();
            replay(next);
            if (!passesAfter(next, mark) && !mayStillBeWon(table_)) {
                takeBackTo(mark);
                continue;
            }
            const std::size_t pathMark = path_.size();
            path_.insert(path_.end(), sequences_.begin() + next.sequenceBegin,
                         sequences_.begin() + next.sequenceBegin + next.moveCount);
            if (pushFrame(mark, pathMark)) return SolveResult::Winnable;
        }
        return SolveResult::Unwinnable;
    }

    // Best first by how far a table has come: which tables come first changes
    // nothing of what is proved, only how soon a win turns up.
    SolveResult runBestFirst(const Position& root) {
        if (const std::optional<SolveResult> settled = start(root)) return *settled;
        struct Node {
            Position position;
            uint32_t parent;
            uint32_t movesBegin, movesEnd;  // in nodeMoves
            bool passes;                    // known to pass mayStillBeWon
            uint32_t below = kNoNode;       // the node under it on the open list at its level
        };
        std::vector<Node> nodes;
        std::vector<Move> nodeMoves;
        // Most wins come within a few hundred tables.
        nodes.reserve(512);
        nodeMoves.reserve(1024);
        nodes.push_back({root, 0, 0, 0, true});
        // The open list: a stack of nodes for each level of progress (a small
        // number), the best level first and the newest node first within it,
        // as a heap ordered by progress and then by age would give them.
        const int levels = (weights_.hidden + weights_.down) * NUM_CARDS + weights_.talon * kMaxTalon + 1;
        std::vector<uint32_t> open(static_cast<std::size_t>(levels), kNoNode);
        int best = 0;  // no level better than this holds a node
        auto push = [&](uint32_t at, int level) {
            nodes[at].below = open[level];
            open[level] = at;
            best = std::min(best, level);
        };
        auto pop = [&]() -> uint32_t {
            while (best < levels && open[best] == kNoNode) ++best;
            if (best == levels) return kNoNode;
            const uint32_t at = open[best];
            open[best] = nodes[at].below;
            return at;
        };
        push(0, 0);
        auto tracePath = [&](uint32_t index) {
            std::vector<uint32_t> chain;
            for (; index != 0; index = nodes[index].parent) chain.push_back(index);
            path_.clear();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                path_.insert(path_.end(), nodeMoves.begin() + nodes[*it].movesBegin,
                             nodeMoves.begin() + nodes[*it].movesEnd);
        };
        for (uint32_t index = pop(); index != kNoNode; index = pop()) {
            if (outOfBudget()) return SolveResult::Undecided;
            // The dead-end test waits until a table is taken from the open
            // list: most tables a win passes by are never taken. Those that
            // fail it are dropped then, and the others come in the same order.
            if (!nodes[index].passes && !mayStillBeWon(nodes[index].position)) continue;
            const Position here = nodes[index].position;
            moves_.clear();
            listMoves(here, deal_, reachOf(here), layings_, moves_);
            // Each child is made where it is kept, and dropped again if it
            // is no new table. A pass's seen set stays small enough for the
            // caches, so each child is looked up as soon as it is made.
            bool won = false;
            forEachGroup([&](std::size_t first, std::size_t count) {
                if (won) return;
                const auto at = static_cast<uint32_t>(nodes.size());
                Node& node = nodes.emplace_back(Node{here, index, 0, 0, false});
                for (std::size_t k = first; k < first + count; ++k) apply(node.position, deal_, moves_[k]);
                playSafeCardsUp(node.position, deal_);
                const Key key = keyOf(node.position, deal_);
                if (!seen_.insert(key) || isWasteDominated(key, bitCount(node.position.talonLeft)) ||
                    isStockDominated(key)) {
                    nodes.pop_back();
                    return;
                }
                ++states_;
                node.movesBegin = static_cast<uint32_t>(nodeMoves.size());
                nodeMoves.insert(nodeMoves.end(), moves_.begin() + first, moves_.begin() + first + count);
                node.movesEnd = static_cast<uint32_t>(nodeMoves.size());
                // Every table expanded passed mayStillBeWon; so does a child
                // it reached through a move that leaves that test's answer
                // as it was.
                node.passes = count == 1 && keepsRelaxation(here, node.position, moves_[first]);
                won = isWon(node.position);
                if (!won) push(at, -progressOf(node.position));
            });
            if (won) {
                tracePath(static_cast<uint32_t>(nodes.size() - 1));
                return SolveResult::Winnable;
            }
        }
        return SolveResult::Unwinnable;
    }

    int progressOf(const Position& p) const {
        return -(weights_.hidden * hiddenCount(p) + weights_.down * (NUM_CARDS - foundationCount(p)) +
                 weights_.talon * bitCount(p.talonLeft));
    }

    const std::vector<Move>& path() const { return path_; }
    uint64_t states() const { return states_; }

private:
    // A table of the depth-first search: its moves are tried_[begin, end),
    // and played_ from playedBegin on made it from its parent.
    struct Frame {
        std::size_t begin = 0, end = 0, next = 0;
        std::size_t playedBegin = 0;
        std::size_t sequenceBegin = 0;
        std::size_t pathBegin = 0;
    };
    // Where in sequences_ the moves a child took lie: the move (after the
    // stock cards laid for it: `moveCount` in all) and the moves up after it.
    struct Scored {
        Move move;
        int score = 0;
        uint32_t sequenceBegin = 0, sequenceEnd = 0;
        uint32_t moveCount = 1;
    };
    struct Candidate {
        Move move;
        Key key;
        int score = 0;
        bool won = false;
        int talonCount = 0;
        uint32_t playedBegin = 0, playedEnd = 0;  // in childMoves_
        uint32_t moveCount = 1;
    };

    // The moves in moves_ are groups: stock cards laid (leadsOn) and the
    // move they are laid for. Calls `each(first, count)` for every group.
    template <typename Each>
    void forEachGroup(Each&& each) const {
        for (std::size_t first = 0; first < moves_.size();) {
            std::size_t last = first;
            while (moves_[last].leadsOn) ++last;
            each(first, last - first + 1);
            first = last + 1;
        }
    }

    void takeBackTo(std::size_t mark) {
        while (played_.size() > mark) {
            takeBack(table_, deal_, played_.back());
            played_.pop_back();
        }
    }

    // Plays a child again as pushFrame found it. Its moves up were looked
    // for then; the table is the same, so they are the same moves.
    void replay(const Scored& child) {
        for (uint32_t k = child.sequenceBegin; k < child.sequenceEnd; ++k)
            played_.push_back(play(table_, deal_, sequences_[k]));
    }

    void playWithSafeMoves(Move move) {
        played_.push_back(play(table_, deal_, move));
        playSafeCardsUp(table_, deal_, [&](Move up) { played_.push_back(play(table_, deal_, up)); });
    }

    // The new children of the table in hand, most promising first, as the
    // next frame; true when one of them is won, with its move put on the
    // path. A child whose key the table's outline tells (most are) is not
    // played here; the others are played once, for their key and their
    // order. All are entered in the seen set at once: the set is far larger
    // than the caches, so each slot is asked for as soon as its key is known
    // and looked at once all are.
    bool pushFrame(std::size_t playedBegin = 0, std::size_t pathBegin = 0) {
        moves_.clear();
        listMoves(table_, deal_, reachOf(table_), layings_, moves_);
        children_.clear();
        childMoves_.clear();
        const int upBefore = foundationCount(table_);
        const Outline outline = outlineOf(table_, deal_);
        forEachGroup([&](std::size_t first, std::size_t count) {
            if (count == 1 && enterUnplayed(outline, moves_[first], upBefore)) return;
            const std::size_t mark = played_.size();
            for (std::size_t k = first; k + 1 < first + count; ++k) played_.push_back(play(table_, deal_, moves_[k]));
            const Move move = moves_[first + count - 1];
            playWithSafeMoves(move);
            int turned = 0;
            for (std::size_t k = mark; k < played_.size(); ++k) turned += played_[k].turned;
            const int wentUp = foundationCount(table_) - upBefore;
            const auto movesBegin = static_cast<uint32_t>(childMoves_.size());
            for (std::size_t k = mark; k < played_.size(); ++k) childMoves_.push_back(played_[k].move);
            children_.push_back({move, keyOf(table_, deal_), scoreOf(move, turned, wentUp), isWon(table_),
                                 bitCount(table_.talonLeft), movesBegin, static_cast<uint32_t>(childMoves_.size()),
                                 static_cast<uint32_t>(count)});
            seen_.prefetch(children_.back().key);
            takeBackTo(mark);
        });
        const std::size_t begin = tried_.size();
        const std::size_t sequenceBegin = sequences_.size();
        for (const Candidate& child : children_) {
            if (!seen_.insert(child.key) || isWasteDominated(child.key, child.talonCount) ||
                isStockDominated(child.key))
                continue;
            ++states_;
            if (child.won) {
                path_.insert(path_.end(), childMoves_.begin() + child.playedBegin,
                             childMoves_.begin() + child.playedBegin + child.moveCount);
                tried_.resize(begin);
                return true;
            }
            const auto at = static_cast<uint32_t>(sequences_.size());
            sequences_.insert(sequences_.end(), childMoves_.begin() + child.playedBegin,
                              childMoves_.begin() + child.playedEnd);
            tried_.push_back({child.move, child.score, at, static_cast<uint32_t>(sequences_.size()), child.moveCount});
        }
        // Some tens of children at most: an insertion sort keeps equals in
        // their order as std::stable_sort does, without the buffer it
        // allocates each time.
        for (std::size_t i = begin + 1; i < tried_.size(); ++i) {
            const Scored item = tried_[i];
            std::size_t j = i;
            for (; j > begin && tried_[j - 1].score < item.score; --j) tried_[j] = tried_[j - 1];
            tried_[j] = item;
        }
        frames_.push_back({begin, tried_.size(), begin, playedBegin, sequenceBegin, pathBegin});
        return false;
    }

    // A child whose key the parent's outline tells goes into children_
    // unplayed, with the move alone as its moves (none go up after it).
    bool enterUnplayed(const Outline& outline, Move move, int upBefore) {
        const std::optional<Outline> child = childOutline(outline, table_, deal_, move);
        if (!child) return false;
        const Key key = keyOf(*child, deal_);
        const int wentUp =
            child->foundation[0] + child->foundation[1] + child->foundation[2] + child->foundation[3] - upBefore;
#ifndef NDEBUG
        const std::size_t mark = played_.size();
        playWithSafeMoves(move);
        assert(played_.size() == mark + 1 && keyOf(table_, deal_).bits == key.bits &&
               played_.back().turned == (child->turned != 0) && foundationCount(table_) - upBefore == wentUp);
        takeBackTo(mark);
#endif
        const auto at = static_cast<uint32_t>(childMoves_.size());
        childMoves_.push_back(move);
        children_.push_back(
            {move, key, scoreOf(move, child->turned, wentUp), false, bitCount(child->talonLeft), at, at + 1, 1});
        seen_.prefetch(key);
        return true;
    }

    // Whether the child reached by `move` and the moves up after it (played_
    // from `mark` on) passes mayStillBeWon because its parent did.
    bool passesAfter(const Scored& child, std::size_t mark) const {
        return child.move.kind == Kind::FoundationToColumn && child.moveCount == 1 && played_.size() == mark + 1;
    }

    // The clock is read every few hundred positions (a fraction of a
    // millisecond), and whenever the seen set is about to double: that
    // takes longer the larger it is (tens of milliseconds past a million
    // keys), so the search stops rather than start one that would end past
    // the deadline.
    bool outOfBudget() {
        if (states_ >= limits_.maxStates) return true;
        const bool growing = seen_.growsWithin(kMostChildren);
        if (states_ >= nextClockCheck_ || growing) {
            nextClockCheck_ = states_ + kClockEvery;
            const Clock::time_point now = Clock::now();
            timeUp_ = now >= deadline_ || (growing && now + seen_.nextGrowTime() >= deadline_);
        }
        return timeUp_;
    }

    // The answer for a root already won or already lost; otherwise the root
    // is the first table seen.
    std::optional<SolveResult> start(const Position& root) {
        if (isWon(root)) return SolveResult::Winnable;
        if (!mayStillBeWon(root)) return SolveResult::Unwinnable;
        seen_.insert(keyOf(root, deal_));
        states_ = 1;
        return std::nullopt;
    }

    const Reach& reachOf(const Position& p) const {
        if (reach_.talonLeft != p.talonLeft || reach_.wasteEnd != p.wasteEnd) reachableTalon(p, deal_, reach_);
        return reach_;
    }

    bool mayStillBeWon(const Position& p) const {
        return klondike_solver::mayStillBeWon(p, deal_, reachOf(p), watch_);
    }

    // Taking a card down from a foundation onto a column changes nothing
    // mayStillBeWon can tell after its first round: the card can go up again
    // at once, and the rest is as before. Cards going up on their own after
    // it may change its answer.
    static bool keepsRelaxation(const Position& before, const Position& after, Move move) {
        return move.kind == Kind::FoundationToColumn && foundationCount(after) + 1 == foundationCount(before);
    }

    // A turned card counts most, then cards up, then the kind of move; among
    // stock and waste cards alike in those, the order of drawing decides.
    //
    // Early on the card drawn first comes first: that keeps the waste short
    // and the most cards within reach, which finds wins soonest. A deal
    // still open after many positions is most often lost, and then the
    // order matters only through the waste: a table met again with a
    // shorter waste than the one it was searched with has more cards within
    // reach and is searched again, and the same cards taken from stock and
    // waste leave the shortest waste when the one drawn first is taken
    // last. So past that point the card drawn later comes first. In draw
    // one the waste's length is no part of a table, and the order stays.
    int scoreOf(Move move, int turned, int wentUp) const {
        const int score = (1000 * turned + 10 * wentUp + kindScoreOf(move)) * 32;
        if (move.kind != Kind::TalonToColumn && move.kind != Kind::TalonToFoundation) return score;
        const bool laterFirst = deal_.gameMode == GAME_MODE_DRAW_THREE && states_ >= kLaterCardsFirstAfter;
        return score + (laterFirst ? move.from : kMaxTalon - move.from);
    }

    // Besides the hidden cards a move turns and the cards it puts up: what
    // leaves stock and waste comes before a card taken down.
    static int kindScoreOf(Move move) {
        switch (move.kind) {
            case Kind::ColumnToColumn:
                return 400;
            case Kind::ColumnToFoundation:
            case Kind::TalonToFoundation:
                return 300;
            case Kind::TalonToColumn:
                return 200;
            case Kind::FoundationToColumn:
                break;
        }
        return 0;
    }

    static constexpr uint64_t kClockEvery = 256;
    static constexpr uint32_t kNoNode = ~0u;
    // More children than any table has: a frame enters at most this many
    // keys in the seen set.
    static constexpr std::size_t kMostChildren = 256;
    static constexpr uint64_t kLaterCardsFirstAfter = 100000;

    const Deal& deal_;
    SolverLimits limits_;
    Weights weights_;
    Clock::time_point deadline_;
    VisitedSet seen_;
    uint64_t states_ = 0;
    uint64_t nextClockCheck_ = 0;
    bool timeUp_ = false;
    std::vector<Move> moves_;
    mutable Reach reach_;
    mutable DeadEndWatch watch_;
    std::vector<Laying> layings_;
    // The depth-first search's table and what it takes to walk back up.
    Position table_;
    std::vector<Played> played_;
    std::vector<Scored> tried_;
    std::vector<Candidate> children_;
    std::vector<Move> childMoves_;  // the moves each of children_ took
    std::vector<Move> sequences_;   // the moves each child in tried_ takes

    // In draw three a table with some waste reaches the same table with an
    // empty waste by drawing through and turning, and can play every card
    // that one can: once the first is in the set, the second is no table of
    // its own.
    bool isWasteDominated(Key key, int talonCount) const {
        if (deal_.gameMode != GAME_MODE_DRAW_THREE || key.wasteLength() != 0) return false;
        for (int length = 1; length < kDrawThreeCount && length < talonCount; ++length) {
            if (seen_.containsAlike(key.withWasteLength(static_cast<uint32_t>(length)))) return true;
        }
        return false;
    }
    // In draw one, of two tables alike but for some cards that one holds in
    // stock and waste and the other on columns, the first can lay them where
    // the second has them, and every move of the second it can make as well,
    // laying such a card in the move that needs it: it wins in as few moves.
    // Once the first is in the set, the second is no table of its own. The
    // sets of stock cards kept for each state of the columns and foundations
    // are those not held within another kept.
    bool isStockDominated(Key key) {
        if (deal_.gameMode != GAME_MODE_DRAW_ONE) return false;
        return stockSets_.isHeldWithinAnother(key.columnsAndFoundations(deal_.talonSize),
                                              key.talonLeft(deal_.talonSize));
    }
    StockSets stockSets_;

    std::vector<Frame> frames_;
    std::vector<Move> path_;
};

// Positions each of the two searches of a draw-three deal sees in its turn.
constexpr uint64_t kTurn = 1 << 16;

// What a search found: its answer, the positions seen in all and, for a win, its line.
Found foundBy(const Search& search, SolveResult result, uint64_t states) {
    return {result, states, result == SolveResult::Winnable ? search.path() : std::vector<Move>{}};
}

}  // namespace

Found searchBestFirst(const Deal& deal, const Position& root, SolverLimits limits, Weights weights) {
    Search search(deal, limits, weights);
    const SolveResult result = search.runBestFirst(root);
    return foundBy(search, result, search.states());
}

Found searchDepthFirst(const Deal& deal, const Position& root, SolverLimits limits) {
    if (deal.gameMode != GAME_MODE_DRAW_THREE) {
        Search search(deal, limits, {0, 0, 0});
        const SolveResult result = search.run(root);
        return foundBy(search, result, search.states());
    }
    // A deal lost in draw one is lost in draw three: every card draw three
    // can play is within reach in draw one too. And draw one's search is far
    // smaller, for it lays a stock card on a column only when the card is
    // needed there at once, which in draw three would change what later
    // passes show. So the two take turns, and the first answer ends both;
    // a win in draw one only ends the turns.
    const Clock::time_point deadline = deadlineAfter(limits.maxSeconds);
    Deal drawOne = deal;
    drawOne.gameMode = GAME_MODE_DRAW_ONE;
    Search three(deal, limits, {0, 0, 0});
    Search one(drawOne, limits, {0, 0, 0});
    auto total = [&] { return three.states() + one.states(); };
    // Only the draw-three search's win is a line of this deal.
    auto finish = [&](SolveResult result) { return foundBy(three, result, total()); };
    if (const std::optional<SolveResult> settled = three.begin(root)) return finish(*settled);
    std::optional<SolveResult> oneSettled = one.begin(root);
    if (oneSettled == SolveResult::Unwinnable) return finish(SolveResult::Unwinnable);
    for (;;) {
        const uint64_t budget = limits.maxStates - std::min(limits.maxStates, total());
        if (budget == 0 || Clock::now() >= deadline) return finish(SolveResult::Undecided);
        const SolveResult threeSays = three.proceed(three.states() + std::min(budget, kTurn), deadline);
        if (threeSays != SolveResult::Undecided) return finish(threeSays);
        if (oneSettled) continue;
        const uint64_t left = limits.maxStates - std::min(limits.maxStates, total());
        const SolveResult oneSays = one.proceed(one.states() + std::min(left, kTurn), deadline);
        if (oneSays == SolveResult::Unwinnable) return finish(SolveResult::Unwinnable);
        if (oneSays == SolveResult::Winnable) oneSettled = oneSays;
    }
}

}  // namespace klondike_solver
