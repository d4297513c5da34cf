#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {
// The move that puts the next card of `suit` up from a column, if it can be
// exposed.
std::optional<Move> columnCardUp(const Position& p, const Places& at, int suit) {
    // A full foundation has no next card, and cardOf would be asked for a rank past the King.
    if (p.foundation[suit] >= kRanks) return std::nullopt;
    Move move{Kind::ColumnToFoundation, 0, 0, 0};
    const int card = cardOf(p.foundation[suit], suit);
    if (!canExpose(p, at, card, move)) return std::nullopt;
    move.from = static_cast<uint8_t>(at.column[card]);
    return move;
}

// Appends to out the ways to lay a talon card on a column, laying talon cards under it first where
// needed. It checks only that a card is still in the talon, not that draws can reach it, which
// fits draw one, where all that are left can be reached. The recursion climbs one rank at a time
// and ends at the King.
void layingsOf(const Position& p, const Places& at, const Deal& deal, int card, int firstEmpty,
               std::vector<Laying>& out) {
    const int i = deal.talonIndex[card];
    if (i < 0 || (p.talonLeft >> i & 1) == 0) return;
    const bool isKing = rankOf(card) == kKing;
    if (const int to = isKing ? firstEmpty : parentColumnOf(p, at, card); to >= 0) {
        Laying laying;
        laying.column = static_cast<uint8_t>(to);
        laying.talon[laying.count++] = static_cast<uint8_t>(i);
        out.push_back(laying);
        return;
    }
    if (isKing) return;
    for (const int suit : otherColourSuits(suitOf(card))) {
        const std::size_t from = out.size();
        layingsOf(p, at, deal, cardOf(rankOf(card) + 1, suit), firstEmpty, out);
        // Only the layings added by this call are extended, and the card goes last because its
        // parent must be down first. A red 7 whose black 8 fits on a column gives the 8, then the
        // 7.
        for (std::size_t k = from; k < out.size(); ++k) out[k].talon[out[k].count++] = static_cast<uint8_t>(i);
    }
}

// The moves of the search, defined on what the key sees, so that every
// table sharing a key is offered the same ones: a column's base card (the
// one on its hidden cards, or on the bare column) onto a parent or into
// an empty column, an exposable column card up, a stock or waste card
// within reach up or onto a column, a foundation card down. Moving a
// face-up card from one parent to the other changes no key and is no
// move of its own.
void listMoves(const Position& p, const Deal& deal, const Reach& reach, std::vector<Laying>& layings,
               std::vector<Move>& out) {
    const Places at(p);
    int firstEmpty = -1;
    for (int c = kColumns - 1; c >= 0; --c) {
        if (p.columns[c].up == 0) firstEmpty = c;
    }
    // Empty columns are all alike: one of them is enough.
    auto targetOf = [&](int card) { return rankOf(card) == kKing ? firstEmpty : parentColumnOf(p, at, card); };
    const bool drawOne = deal.gameMode == GAME_MODE_DRAW_ONE;
    // In draw one, a move onto a parent when none is a top: onto one
    // laid from stock and waste for it.
    // Each way of laying `card` from stock, as the cards laid and then
    // the move `moveTo` makes onto the column they went to.
    auto afterLaying = [&](int card, auto&& moveTo) {
        layings.clear();
        layingsOf(p, at, deal, card, firstEmpty, layings);
        for (const Laying& laying : layings) {
            for (int j = 0; j < laying.count; ++j) {
                Move lay{Kind::TalonToColumn, laying.talon[j], laying.column, 0};
                lay.leadsOn = true;
                out.push_back(lay);
            }
            out.push_back(moveTo(laying.column));
        }
    };
    auto ontoLaidParent = [&](int card, auto&& moveTo) {
        if (!drawOne || rankOf(card) == kKing) return;
        for (const int suit : otherColourSuits(suitOf(card))) afterLaying(cardOf(rankOf(card) + 1, suit), moveTo);
    };
    const std::array<int, kSuits> settled = settledFoundation(p);
    for (int suit = 0; suit < kSuits; ++suit) {
        if (const std::optional<Move> move = columnCardUp(p, at, suit)) {
            out.push_back(*move);
            continue;
        }
        // The run on it moved onto its twin, laid for it.
        if (!drawOne || p.foundation[suit] >= kRanks) continue;
        const int card = cardOf(p.foundation[suit], suit);
        const int c = at.column[card];
        if (c < 0) continue;
        afterLaying(card ^ 1, [&](int to) {
            Move up{Kind::ColumnToFoundation, static_cast<uint8_t>(c), 0, 0};
            up.shiftFrom = static_cast<int8_t>(c);
            up.shiftIndex = static_cast<uint8_t>(at.index[card] + 1);
            up.shiftTo = static_cast<uint8_t>(to);
            return up;
        });
    }
    int kingMovable = -1;  // not yet known
    for (int c = 0; c < kColumns; ++c) {
        const Column& column = p.columns[c];
        if (column.up == 0) continue;
        const int base = column.cards[0];
        if (column.down == 0) {
            // A King heading a column of its own would only change
            // places; an emptied column only serves a King.
            if (rankOf(base) == kKing) continue;
            if (kingMovable < 0) kingMovable = someKingCanMove(p, reach);
            if (!kingMovable) continue;
        }
        auto baseTo = [&](int to) {
            return Move{Kind::ColumnToColumn, static_cast<uint8_t>(c), static_cast<uint8_t>(to), 0};
        };
        if (const int to = targetOf(base); to >= 0)
            out.push_back(baseTo(to));
        else
            ontoLaidParent(base, baseTo);
    }
    for (int k = 0; k < reach.count; ++k) {
        const int i = reach.talon[k];
        const int card = deal.talon[i];
        if (fitsOnFoundation(p, card)) {
            out.push_back({Kind::TalonToFoundation, static_cast<uint8_t>(i), 0, 0});
            // In draw three, putting it up leaves stock and waste just
            // as laying it on a column would, and it can come down onto
            // that column whenever a card is to go on it.
            if (!drawOne) continue;
        }
        // In draw one a card is laid only for the move it is laid for.
        if (drawOne) continue;
        if (const int to = targetOf(card); to >= 0)
            out.push_back({Kind::TalonToColumn, static_cast<uint8_t>(i), static_cast<uint8_t>(to), 0});
    }
    for (int suit = 0; suit < kSuits; ++suit) {
        if (p.foundation[suit] <= settled[suit]) continue;
        auto downTo = [&](int to) {
            return Move{Kind::FoundationToColumn, static_cast<uint8_t>(suit), static_cast<uint8_t>(to), 0};
        };
        const int card = cardOf(p.foundation[suit] - 1, suit);
        if (const int to = targetOf(card); to >= 0)
            out.push_back(downTo(to));
        else
            ontoLaidParent(card, downTo);
    }
}

// The same, for a table nobody takes back.
void playSafeCardsUp(Position& p, const Deal& deal) {
    playSafeCardsUp(p, deal, [&](Move move) { apply(p, deal, move); });
}

// The talon cards that draws and turns can bring to the waste's top before
// anything else is played, in talon order.
void reachableTalon(const Position& p, const Deal& deal, Reach& out) {
    out.talonLeft = p.talonLeft;
    out.wasteEnd = p.wasteEnd;
    std::array<uint8_t, kMaxTalon> left{};
    int n = 0;
    int inWaste = 0;
    uint64_t talonCards = 0;
    for (uint32_t bits = p.talonLeft; bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        if (i < p.wasteEnd) ++inWaste;
        left[n++] = static_cast<uint8_t>(i);
        talonCards |= 1ull << deal.talon[i];
    }
    out.talonCards = talonCards;
    if (deal.gameMode == GAME_MODE_DRAW_ONE) {
        std::copy(left.begin(), left.begin() + n, out.talon.begin());
        out.count = n;
        out.indices = p.talonLeft;
        out.cards = talonCards;
        return;
    }
    // A pass from the waste's current length, then every later pass from an
    // empty waste: a waste of k cards shows left[k - 1].
    std::array<bool, kMaxTalon + 1> shown{};
    if (inWaste > 0) shown[inWaste] = true;
    for (int k = inWaste + kDrawThreeCount; k < n; k += kDrawThreeCount) shown[k] = true;
    for (int k = kDrawThreeCount; k < n; k += kDrawThreeCount) shown[k] = true;
    if (n > 0) shown[n] = true;
    int count = 0;
    uint32_t indices = 0;
    uint64_t cards = 0;
    for (int k = 1; k <= n; ++k) {
        if (!shown[k]) continue;
        out.talon[count++] = left[k - 1];
        indices |= 1u << left[k - 1];
        cards |= 1ull << deal.talon[left[k - 1]];
    }
    out.count = count;
    out.indices = indices;
    out.cards = cards;
}

// Whether some move can pick up a King now or once unsettled foundation
// cards above it have come down: a face-up King on hidden cards (a King
// lies on nothing, so in a column it is the lowest face-up card), one that
// draws can bring to the waste's top, or one on its foundation (a
// foundation's top card always counts). A King heading a column of its own
// is left out: moving it to an empty column would change nothing.
bool someKingCanMove(const Position& p, const Reach& reach) {
    if (reach.cards & kKings) return true;
    for (const Column& column : p.columns) {
        if (column.up > 0 && column.down > 0 && rankOf(column.cards[0]) == kKing) return true;
    }
    for (int suit = 0; suit < kSuits; ++suit) {
        if (p.foundation[suit] == kRanks) return true;
    }
    return false;
}

}  // namespace klondike_solver
