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

}  // namespace

// A necessary condition for a win, from a relaxation of the rules that only
// ever allows more. A card is clear (may take a card on it) once nothing lies
// on it; a card leaves the card under it by going up, by moving onto a clear
// card it fits on, or, as a King, into a column that can empty; a card goes
// up once clear (or within reach in the stock) with the card under it on its
// foundation. Stock and waste cards within reach are there to take; others
// come within reach as cards drawn next to them can leave. When some card
// can never go up, no line of play wins.
bool mayStillBeWon(const Position& p, const Deal& deal, const Reach& reach) {
    uint64_t clear = 0, up = 0;
    const uint64_t talon = reach.talonCards;
    uint64_t inReach = reach.cards;
    // Per column, bottom first: the hidden cards, then the face-up card on
    // them that must move off before the last hidden card shows; heights[c]
    // of them are still in place. `stackTops` holds the top one of each
    // column with more than one left, `bottoms` the last one of the others.
    std::array<int, kColumns> heights{};
    auto stacked = [&](int c, int h) {
        const Column& column = p.columns[c];
        return h < column.down ? deal.hidden[column.origin][h] : column.cards[0];
    };
    std::array<int8_t, NUM_CARDS> restsOn{};   // the face-up card under a face-up card
    std::array<int8_t, NUM_CARDS> columnOf{};  // the column whose stack a card tops
    uint64_t resting = 0, stackTops = 0, bottoms = 0;
    bool columnCanEmpty = false;
    for (int c = 0; c < kColumns; ++c) {
        const Column& column = p.columns[c];
        if (column.up == 0) {
            columnCanEmpty = true;
            continue;
        }
        clear |= 1ull << column.top();
        for (int j = 1; j < column.up; ++j) {
            restsOn[column.cards[j]] = static_cast<int8_t>(column.cards[j - 1]);
            resting |= 1ull << column.cards[j];
        }
        heights[c] = column.down + 1;
        if (column.down > 0) {
            stackTops |= 1ull << column.cards[0];
            columnOf[column.cards[0]] = static_cast<int8_t>(c);
        } else {
            bottoms |= 1ull << column.cards[0];
        }
    }
    uint32_t reachIndices = reach.indices;
    for (int suit = 0; suit < kSuits; ++suit) up |= kSuitBelow[p.foundation[suit]] << suit;
    uint64_t talonLeaving = 0;  // stock and waste cards already known to leave
    for (bool changed = true; changed;) {
        changed = false;
        for (;;) {
            const uint64_t rising = (clear | inReach) & ~up & (up << 4 | kAces);
            if (rising == 0) break;
            up |= rising;
            changed = true;
        }
        if (up == kAllCards) return true;
        const uint64_t based = withClearBase(clear, columnCanEmpty);
        const uint64_t leaves = up | based;
        if (const uint64_t leaving = resting & leaves) {
            for (uint64_t r = leaving; r; r &= r - 1) clear |= 1ull << restsOn[std::countr_zero(r)];
            resting &= ~leaving;
            changed = true;
        }
        // Stock, waste and foundation cards become clear where they can land.
        if (const uint64_t landing = (inReach | up) & based & ~clear) {
            clear |= landing;
            changed = true;
        }
        if (const uint64_t newlyLeaving = inReach & leaves & ~talonLeaving; newlyLeaving && (talon & ~inReach)) {
            // Playing a card off the waste's top shows the card drawn just
            // before it, and shifts where the later draws of every pass end
            // for the cards drawn after it; nothing else brings a card into
            // reach. So a card stays out of reach until the card drawn next
            // after it, or some card drawn before it, can leave.
            talonLeaving |= newlyLeaving;
            uint32_t shown = 0;
            for (uint64_t r = newlyLeaving; r; r &= r - 1) {
                const int i = deal.talonIndex[std::countr_zero(r)];
                shown |= p.talonLeft & ~((2u << i) - 1u);
                if (const uint32_t before = p.talonLeft & ((1u << i) - 1u))
                    shown |= 1u << (31 - std::countl_zero(before));
            }
            for (uint32_t r = shown & ~reachIndices; r; r &= r - 1) {
                inReach |= 1ull << deal.talon[std::countr_zero(r)];
                changed = true;
            }
            reachIndices |= shown;
        }
        for (uint64_t r = stackTops & leaves; r; r &= r - 1) {
            const int card = std::countr_zero(r);
            const int c = columnOf[card];
            stackTops &= ~(1ull << card);
            int next = card;
            do {
                --heights[c];
                next = stacked(c, heights[c] - 1);
                clear |= 1ull << next;
            } while (heights[c] > 1 && (leaves >> next & 1));
            if (heights[c] > 1) {
                stackTops |= 1ull << next;
                columnOf[next] = static_cast<int8_t>(c);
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
    return up == kAllCards;
}

}  // namespace klondike_solver
