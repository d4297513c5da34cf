#pragma once

// A child's key without playing it. Most children a table's moves lead to
// are in the seen set already; playing each one (and looking for the moves
// up after it) only to find its key was most of what building a frame cost.
// For a single move after which no card may go up at once, the child
// differs from its parent in at most two columns' states, a foundation and
// a talon card, which the outline of the parent tells; the key is then
// packed from the outline as keyOf packs it from the table, so it is the
// same key and the search is the same search.

#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {

// What the key and the moves up read of a table.
struct Outline {
    std::array<uint8_t, kColumns> states{};  // each column's columnState
    std::array<uint8_t, kSuits> foundation{};
    uint32_t talonLeft = 0;
    uint32_t wasteEnd = 0;
    uint64_t tops = 0;    // the column tops, as bits
    uint64_t faceUp = 0;  // the face-up column cards, as bits
    uint8_t turned = 0;   // hidden cards the move turned
};

inline Outline outlineOf(const Position& p, const Deal& deal) {
    Outline o;
    for (int c = 0; c < kColumns; ++c) {
        const Column& column = p.columns[c];
        o.states[c] = static_cast<uint8_t>(columnState(column, deal.firstBase[c]));
        if (column.up == 0) continue;
        o.tops |= 1ull << column.top();
        for (int j = 0; j < column.up; ++j) o.faceUp |= 1ull << column.cards[j];
    }
    o.foundation = p.foundation;
    o.talonLeft = p.talonLeft;
    o.wasteEnd = p.wasteEnd;
    return o;
}

namespace outline_detail {

// Column `c` of `p` keeps its first `up` face-up cards: what shows then.
inline void cutColumn(Outline& o, const Position& p, const Deal& deal, int c, int up) {
    const Column& column = p.columns[c];
    if (up > 0) {
        o.tops |= 1ull << column.cards[up - 1];
        return;
    }
    if (column.down == 0) {
        o.states[c] = 0;
        return;
    }
    const int card = deal.hidden[column.origin][column.down - 1];
    const int down = column.down - 1;
    o.states[c] = static_cast<uint8_t>(down > 0 ? down + 1 : card == deal.firstBase[c] ? 1 : 0);
    o.tops |= 1ull << card;
    o.faceUp |= 1ull << card;
    o.turned = 1;
}

// `card` is laid on column `to` of `p`, whose top it fits (or into it, empty).
inline void layOn(Outline& o, const Position& p, const Deal& deal, int to, int card, bool staysTop) {
    const Column& onto = p.columns[to];
    if (onto.up > 0)
        o.tops &= ~(1ull << onto.top());
    else
        o.states[to] = card == deal.firstBase[to] ? 1 : 0;
    if (staysTop) o.tops |= 1ull << card;
}

}  // namespace outline_detail

// The outline of the child `move` leads to from `p` (outlined in `parent`),
// or nothing when the child must be played to be known: a move with a shift,
// one that wins, or one after which some card may go up at once.
inline std::optional<Outline> childOutline(const Outline& parent, const Position& p, const Deal& deal, Move move) {
    using namespace outline_detail;
    if (move.shiftFrom >= 0 || move.leadsOn) return std::nullopt;
    Outline o = parent;
    o.turned = 0;
    switch (move.kind) {
        case Kind::ColumnToColumn: {
            const Column& source = p.columns[move.from];
            const int moved = source.cards[move.index];
            // The run's top stays a top, on the column it goes to.
            layOn(o, p, deal, move.to, moved, false);
            cutColumn(o, p, deal, move.from, move.index);
            break;
        }
        case Kind::ColumnToFoundation: {
            const Column& source = p.columns[move.from];
            const int card = source.top();
            o.tops &= ~(1ull << card);
            o.faceUp &= ~(1ull << card);
            ++o.foundation[suitOf(card)];
            cutColumn(o, p, deal, move.from, source.up - 1);
            break;
        }
        case Kind::TalonToColumn:
        case Kind::TalonToFoundation: {
            const int card = deal.talon[move.from];
            o.talonLeft &= ~(1u << move.from);
            o.wasteEnd = move.from + 1u;
            if (move.kind == Kind::TalonToFoundation) {
                ++o.foundation[suitOf(card)];
            } else {
                layOn(o, p, deal, move.to, card, true);
                o.faceUp |= 1ull << card;
            }
            break;
        }
        case Kind::FoundationToColumn: {
            const int card = cardOf(p.foundation[move.from] - 1, move.from);
            --o.foundation[move.from];
            layOn(o, p, deal, move.to, card, true);
            o.faceUp |= 1ull << card;
            break;
        }
    }
    if (o.foundation[0] + o.foundation[1] + o.foundation[2] + o.foundation[3] == kSuits * kRanks) return std::nullopt;
    // What playSafeCardsUp would find first on the child, if anything.
    const std::array<int, kSuits> settled = settledFoundation(o.foundation);
    for (int suit = 0; suit < kSuits; ++suit) {
        if (o.foundation[suit] >= kRanks) continue;
        const int card = cardOf(o.foundation[suit], suit);
        if (!mayGoUpAtOnce(card, settled)) continue;
        if ((o.faceUp >> card & 1) && ((o.tops >> card | o.tops >> (card ^ 1)) & 1)) return std::nullopt;
        if (deal.gameMode == GAME_MODE_DRAW_ONE) {
            const int i = deal.talonIndex[card];
            if (i >= 0 && (o.talonLeft >> i & 1)) return std::nullopt;
        }
    }
    return o;
}

inline Key keyOf(const Outline& o, const Deal& deal) {
    return packKey(deal, o.states, o.foundation, o.talonLeft, o.wasteEnd);
}

}  // namespace klondike_solver
