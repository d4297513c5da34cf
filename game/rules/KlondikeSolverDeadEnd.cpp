#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {
namespace {

// Cards as bits: bit rank * 4 + suit.
constexpr uint64_t kSpadesOfEachRank = 0x1111111111111ull;
constexpr uint64_t kAces = 0xFull;
constexpr uint64_t kAllCards = (1ull << NUM_CARDS) - 1;

// The cards of which one of the two cards they fit on is clear; Kings when a
// column can empty.
uint64_t withClearBase(uint64_t clear, bool columnCanEmpty) {
    const uint64_t above = clear >> 4;  // rank r + 1 in the place of rank r
    const uint64_t red = ((above >> 2) | (above >> 3)) & kSpadesOfEachRank;
    const uint64_t black = (above | (above >> 1)) & kSpadesOfEachRank;
    return red | red << 1 | black << 2 | black << 3 | (columnCanEmpty ? kKings : 0);
}

// The cards below rank `rank` of suit 0, as bits; shifted by the suit for
// the others.
constexpr std::array<uint64_t, kRanks + 1> kSuitBelow = [] {
    std::array<uint64_t, kRanks + 1> below{};
    for (int rank = 1; rank <= kRanks; ++rank) below[rank] = below[rank - 1] | 1ull << cardOf(rank - 1, 0);
    return below;
}();

// A relaxation of the rules that only ever allows more. A card is clear (may
// take a card on it) once nothing lies on it; a card leaves the card under
// it by going up, by moving onto a clear card it fits on, or, as a King, into
// a column that can empty; a card goes up once clear (or within reach in the
// stock) with the card under it on its foundation. Stock and waste cards
// within reach are there to take; others come within reach as cards drawn
// next to them can leave. What it reaches are facts that only grow, so it
// can be settled with some cards kept down, and then settled further with
// fewer kept down: what a line can do before a card first goes up, then
// what it can do at all.
class Relaxation {
public:
    Relaxation(const Position& p, const Deal& deal, const Reach& reach)
        : p_(p), deal_(deal), talon_(reach.talonCards), inReach_(reach.cards), reachIndices_(reach.indices) {
        // Per column, bottom first: the hidden cards, then the face-up card
        // on them that must move off before the last hidden card shows;
        // heights_[c] of them are still in place. `stackTops_` holds the top
        // one of each column with more than one left, `bottoms_` the last
        // one of the others.
        for (int c = 0; c < kColumns; ++c) {
            const Column& column = p.columns[c];
            if (column.up == 0) {
                columnCanEmpty_ = true;
                continue;
            }
            clear_ |= 1ull << column.top();
            for (int j = 1; j < column.up; ++j) {
                restsOn_[column.cards[j]] = static_cast<int8_t>(column.cards[j - 1]);
                resting_ |= 1ull << column.cards[j];
            }
            heights_[c] = column.down + 1;
            if (column.down > 0) {
                stackTops_ |= 1ull << column.cards[0];
                columnOf_[column.cards[0]] = static_cast<int8_t>(c);
            } else {
                bottoms_ |= 1ull << column.cards[0];
            }
        }
        for (int suit = 0; suit < kSuits; ++suit) up_ |= kSuitBelow[p.foundation[suit]] << suit;
    }

    // Runs the rules until nothing more follows, with the cards of `never`
    // kept off their foundations; true when every card can go up.
    bool settle(uint64_t never) {
        // Worked on in locals: the stores into the byte arrays below could
        // otherwise alias the members and force them back to memory.
        uint64_t clear = clear_, up = up_, inReach = inReach_, resting = resting_, stackTops = stackTops_,
                 bottoms = bottoms_, talonLeaving = talonLeaving_;
        uint32_t reachIndices = reachIndices_;
        bool columnCanEmpty = columnCanEmpty_;
        auto keep = [&] {
            clear_ = clear, up_ = up, inReach_ = inReach, resting_ = resting, stackTops_ = stackTops;
            bottoms_ = bottoms, talonLeaving_ = talonLeaving, reachIndices_ = reachIndices;
            columnCanEmpty_ = columnCanEmpty;
            return up == kAllCards;
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (;;) {
                const uint64_t rising = (clear | inReach) & ~up & ~never & (up << 4 | kAces);
                if (rising == 0) break;
                up |= rising;
                changed = true;
            }
            if (up == kAllCards) return keep();
            const uint64_t based = withClearBase(clear, columnCanEmpty);
            const uint64_t leaves = up | based;
            if (const uint64_t leaving = resting & leaves) {
                for (uint64_t r = leaving; r; r &= r - 1) clear |= 1ull << restsOn_[std::countr_zero(r)];
                resting &= ~leaving;
                changed = true;
            }
            // Stock, waste and foundation cards become clear where they can land.
            if (const uint64_t landing = (inReach | up) & based & ~clear) {
                clear |= landing;
                changed = true;
            }
            if (const uint64_t newlyLeaving = inReach & leaves & ~talonLeaving; newlyLeaving && (talon_ & ~inReach)) {
                // Playing a card off the waste's top shows the card drawn just
                // before it, and shifts where the later draws of every pass end
                // for the cards drawn after it; nothing else brings a card into
                // reach. So a card stays out of reach until the card drawn next
                // after it, or some card drawn before it, can leave.
                talonLeaving |= newlyLeaving;
                uint32_t shown = 0;
                for (uint64_t r = newlyLeaving; r; r &= r - 1) {
                    const int i = deal_.talonIndex[std::countr_zero(r)];
                    shown |= p_.talonLeft & ~((2u << i) - 1u);
                    if (const uint32_t before = p_.talonLeft & ((1u << i) - 1u))
                        shown |= 1u << (31 - std::countl_zero(before));
                }
                for (uint32_t r = shown & ~reachIndices; r; r &= r - 1) {
                    inReach |= 1ull << deal_.talon[std::countr_zero(r)];
                    changed = true;
                }
                reachIndices |= shown;
            }
            for (uint64_t r = stackTops & leaves; r; r &= r - 1) {
                const int card = std::countr_zero(r);
                const int c = columnOf_[card];
                stackTops &= ~(1ull << card);
                int next = card;
                do {
                    --heights_[c];
                    next = stacked(c, heights_[c] - 1);
                    clear |= 1ull << next;
                } while (heights_[c] > 1 && (leaves >> next & 1));
                if (heights_[c] > 1) {
                    stackTops |= 1ull << next;
                    columnOf_[next] = static_cast<int8_t>(c);
                } else {
                    bottoms |= 1ull << next;
                }
                changed = true;
            }
            // The last card leaving empties the column.
            if (!columnCanEmpty && (bottoms & (up | (based & ~kKings)))) {
                columnCanEmpty = true;
                changed = true;
            }
        }
        return keep();
    }

    uint64_t up() const { return up_; }
    uint64_t clear() const { return clear_; }
    bool columnCanEmpty() const { return columnCanEmpty_; }

private:
    int stacked(int c, int h) const {
        const Column& column = p_.columns[c];
        return h < column.down ? deal_.hidden[column.origin][h] : column.cards[0];
    }

    const Position& p_;
    const Deal& deal_;
    uint64_t clear_ = 0, up_ = 0;
    const uint64_t talon_;
    uint64_t inReach_;
    uint32_t reachIndices_;
    std::array<int, kColumns> heights_{};
    // Read only where written: left uninitialised, since clearing them
    // costs as much as a round of the rules.
    std::array<int8_t, NUM_CARDS> restsOn_;   // the face-up card under a face-up card
    std::array<int8_t, NUM_CARDS> columnOf_;  // the column whose stack a card tops
    uint64_t resting_ = 0, stackTops_ = 0, bottoms_ = 0;
    bool columnCanEmpty_ = false;
    uint64_t talonLeaving_ = 0;  // stock and waste cards already known to leave
};

// Each column bottom first, hidden cards and then face-up ones, and where
// every column card lies in them.
struct Stacks {
    // Only the places written are read: nothing is cleared up front.
    std::array<int8_t, NUM_CARDS> column;
    std::array<uint8_t, NUM_CARDS> height;
    std::array<std::array<uint8_t, kMaxHidden + kMaxRun>, kColumns> cards;
    std::array<uint8_t, kColumns> size, down;

    Stacks(const Position& p, const Deal& deal) {
        column.fill(-1);
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = p.columns[c];
            int n = 0;
            for (int h = 0; h < col.down; ++h) cards[c][n++] = deal.hidden[col.origin][h];
            for (int j = 0; j < col.up; ++j) cards[c][n++] = col.cards[j];
            for (int i = 0; i < n; ++i) {
                column[cards[c][i]] = static_cast<int8_t>(c);
                height[cards[c][i]] = static_cast<uint8_t>(i);
            }
            size[c] = static_cast<uint8_t>(n);
            down[c] = col.down;
        }
    }

    // The cards that must move off their places before the column card
    // `card` can be a top: the one on it and, while that one is face down,
    // the one on that, up to the first face-up card. A face-up card takes
    // the cards on it along when it moves.
    uint64_t coverOf(int card) const {
        const int c = column[card];
        if (c < 0) return 0;
        const int end = std::max(height[card] + 1, static_cast<int>(down[c]));
        uint64_t cover = 0;
        for (int i = height[card] + 1; i <= end && i < size[c]; ++i) cover |= 1ull << cards[c][i];
        return cover;
    }

    // The card `card` lies on, -1 for none.
    int under(int card) const {
        const int c = column[card];
        return c >= 0 && height[card] > 0 ? cards[c][height[card] - 1] : -1;
    }
};

// The lower cards of `card`'s suit not yet up, and `card`.
uint64_t chainTo(const Position& p, int card) {
    const int suit = suitOf(card);
    return ((kSuitBelow[rankOf(card)] & ~kSuitBelow[p.foundation[suit]]) << suit) | 1ull << card;
}

// Before `card` first goes up, the cards of `chain` below it go up and it is
// a top (or within reach), so every card covering one of them moves off
// first. A card that moves off and cannot go up before then lands on a
// parent; one of the chain it has to leave again before that one goes up,
// onto its other parent. So that parent is a top before then, and what
// covers it moves off too. Calls `needs(card, chainParent, other)` for each
// card that has to end on `other` so; false when one has nowhere to go.
// `before` is what the rules allow with `card` and the cards above it kept
// down; with nothing known (`before` null) every card is taken to stay
// down and to find a place.
template <typename Needs>
bool walkCovers(const uint64_t chain, const Stacks& stacks, const Relaxation* before, Needs&& needs) {
    uint64_t mustLeave = 0;
    for (uint64_t r = chain; r; r &= r - 1) mustLeave |= stacks.coverOf(std::countr_zero(r));
    for (uint64_t done = 0; mustLeave & ~done;) {
        const int y = std::countr_zero(mustLeave & ~done);
        done |= 1ull << y;
        if (before && (before->up() >> y & 1)) continue;
        if (rankOf(y) == kKing) {
            if (before && !before->columnCanEmpty()) return false;
            continue;
        }
        const auto [a, b] = otherColourSuits(suitOf(y));
        const int first = cardOf(rankOf(y) + 1, a), second = cardOf(rankOf(y) + 1, b);
        const bool firstInChain = chain >> first & 1, secondInChain = chain >> second & 1;
        if (!firstInChain && !secondInChain) {
            if (before && ((before->clear() >> first | before->clear() >> second) & 1) == 0) return false;
            continue;
        }
        const int other = firstInChain ? second : first;
        if (!needs(y, firstInChain ? first : second, other)) return false;
        if (before && (before->clear() >> other & 1) == 0) return false;
        mustLeave |= stacks.coverOf(other);
    }
    return true;
}

// Whether the walk can fail for `card` whatever the relaxation says: only
// when a card that moves off lands, on its way, on a card of the chain other
// than the one it lies on.
bool mayBite(const Position& p, const Stacks& stacks, int card) {
    return !walkCovers(chainTo(p, card), stacks, nullptr,
                       [&](int y, int chainParent, int) { return stacks.under(y) == chainParent; });
}

bool reachableInOrder(const Position& p, const Stacks& stacks, const Relaxation& before, int card) {
    const uint64_t chain = chainTo(p, card);
    const uint64_t lower = chain & ~(1ull << card);
    if ((before.up() & lower) != lower) return false;
    return walkCovers(chain, stacks, &before, [](int, int, int) { return true; });
}

// The cards of `card`'s suit from it up.
uint64_t fromUp(int card) {
    return (kSuitBelow[kRanks] & ~kSuitBelow[rankOf(card)]) << suitOf(card);
}

// The test with the cards of `tried` asked whether they can go up in order.
bool mayStillBeWonInOrder(const Position& p, const Deal& deal, const Reach& reach, DeadEndWatch& watch,
                          uint64_t tried) {
    const Stacks stacks(p, deal);
    uint64_t candidates = 0;
    for (int suit = 0; suit < kSuits; ++suit) {
        // The next card of a suit has no chain below it to land on.
        for (int rank = p.foundation[suit] + 1; rank < kRanks; ++rank) {
            const int card = cardOf(rank, suit);
            if ((tried >> card & 1) && mayBite(p, stacks, card)) candidates |= 1ull << card;
        }
    }
    auto passed = [&](int card) {
        if ((watch.caught >> card & 1) && ++watch.misses[card] > DeadEndWatch::kReleaseAfter)
            watch.caught &= ~(1ull << card);
    };
    auto caught = [&](int card) {
        watch.caught |= 1ull << card;
        watch.misses[card] = 0;
        return false;
    };
    // One relaxation settles in steps for the candidates of one suit, lowest
    // first, then for the whole; the other suits' candidates need their own.
    Relaxation relaxation(p, deal, reach);
    const int firstSuit = candidates ? suitOf(std::countr_zero(candidates)) : 0;
    const uint64_t ofSuit = kSpadesOfEachRank << firstSuit;
    int failed = -1;
    for (uint64_t r = candidates & ofSuit; r && failed < 0; r &= r - 1) {
        const int card = std::countr_zero(r);
        relaxation.settle(fromUp(card));
        if (reachableInOrder(p, stacks, relaxation, card))
            passed(card);
        else
            failed = card;
    }
    // A card is watched only for tables the rest of the test lets pass:
    // most tables that fail fail it anyway.
    if (!relaxation.settle(0)) return false;
    if (failed >= 0) return caught(failed);
    for (int suit = 0; suit < kSuits; ++suit) {
        const uint64_t these = candidates & ~ofSuit & kSpadesOfEachRank << suit;
        if (these == 0) continue;
        Relaxation own(p, deal, reach);
        for (uint64_t r = these; r; r &= r - 1) {
            const int card = std::countr_zero(r);
            own.settle(fromUp(card));
            if (!reachableInOrder(p, stacks, own, card)) return caught(card);
            passed(card);
        }
    }
    return true;
}

}  // namespace

bool mayStillBeWon(const Position& p, const Deal& deal, const Reach& reach, DeadEndWatch& watch) {
    // Which cards the ordering bites on is a matter of the deal: a search
    // meets the same lock again and again. So every card is tried now and
    // then, and the cards it has caught are tried every time, until they
    // have let many tables pass without catching one.
    uint64_t tried = watch.caught;
    if (watch.calls++ % DeadEndWatch::kSweepEvery == 0) tried = kAllCards;
    if (tried != 0) return mayStillBeWonInOrder(p, deal, reach, watch, tried);
    return Relaxation(p, deal, reach).settle(0);
}

bool mayStillBeWon(const Position& p, const Deal& deal, const Reach& reach) {
    DeadEndWatch watch;
    return mayStillBeWon(p, deal, reach, watch);
}

}  // namespace klondike_solver
