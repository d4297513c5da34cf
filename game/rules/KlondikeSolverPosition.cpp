#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {
// The move that puts the next card of `suit` up from a column, if it can be
// exposed.
std::optional<Move> columnCardUp(const Position& p, const Places& at, int suit) {
    if (p.foundation[suit] >= kRanks) return std::nullopt;
    Move move{Kind::ColumnToFoundation, 0, 0, 0};
    const int card = cardOf(p.foundation[suit], suit);
    if (!canExpose(p, at, card, move)) return std::nullopt;
    move.from = static_cast<uint8_t>(at.column[card]);
    return move;
}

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
        for (std::size_t k = from; k < out.size(); ++k) out[k].talon[out[k].count++] = static_cast<uint8_t>(i);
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
