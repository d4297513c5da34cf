/*
 * Changes a Position in place for the solver and restores it from a small record instead of a
 * copy. Both apply and play carry out a Move; play also returns a Played holding what the move
 * overwrites, which takeBack needs. Since takeBack assumes the table stands exactly as play left
 * it, moves must be undone last first. Hidden cards stay in the Deal, so a Column only counts how
 * many remain.
 */
#pragma once

// Playing a move on the search's table and taking it back: inline, since
// the search plays every child of every table it expands this way and a
// call across sources for each step costs more than the step.

#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {

namespace play_detail {

// Does nothing while a face-up card remains or no hidden one is left. The lowered count is also
// the index of the card turned: with down at 3, it becomes 2 and hidden card 2 turns up.
inline void turnUpHidden(Column& column, const Deal& deal) {
    if (column.up != 0 || column.down == 0) return;
    --column.down;
    column.cards[0] = deal.hidden[column.origin][column.down];
    column.up = 1;
}

inline void moveRun(Position& p, int from, int index, int to) {
    Column& source = p.columns[from];
    for (int j = index; j < source.up; ++j) push(p.columns[to], source.cards[j]);
    source.up = static_cast<uint8_t>(index);
}

// Copies from the lowest moved card upward, so the run keeps its order.
inline void takeBackRun(Position& p, int from, int count, int to) {
    Column& onto = p.columns[to];
    for (int j = onto.up - count; j < onto.up; ++j) push(p.columns[from], onto.cards[j]);
    onto.up = static_cast<uint8_t>(onto.up - count);
}

}  // namespace play_detail

inline void draw(Position& p, int gameMode) {
    const int count = gameMode == GAME_MODE_DRAW_THREE ? kDrawThreeCount : 1;
    for (int i = 0; i < count; ++i) {
        const int next = stockTopIndex(p);
        // A short stock ends the draw early, so fewer than three cards may turn; the waste is not
        // turned over here.
        if (next < 0) return;
        p.wasteEnd = static_cast<uint8_t>(next + 1);
    }
}

inline void apply(Position& p, const Deal& deal, Move move) {
    // The shift comes first because it uncovers the card that the main move then takes.
    if (move.shiftFrom >= 0) play_detail::moveRun(p, move.shiftFrom, move.shiftIndex, move.shiftTo);
    switch (move.kind) {
        case Kind::ColumnToColumn:
            play_detail::moveRun(p, move.from, move.index, move.to);
            play_detail::turnUpHidden(p.columns[move.from], deal);
            break;
        case Kind::ColumnToFoundation: {
            Column& source = p.columns[move.from];
            ++p.foundation[suitOf(source.top())];
            --source.up;
            play_detail::turnUpHidden(source, deal);
            break;
        }
        case Kind::TalonToColumn:
        case Kind::TalonToFoundation: {
            const int card = deal.talon[move.from];
            p.talonLeft &= ~(1u << move.from);
            // Cards left below this index form the waste: taking index 7 sets the end to 8, and
            // card 7 itself is already cleared from talonLeft.
            p.wasteEnd = static_cast<uint8_t>(move.from + 1);
            if (move.kind == Kind::TalonToColumn)
                push(p.columns[move.to], card);
            else
                ++p.foundation[suitOf(card)];
            break;
        }
        case Kind::FoundationToColumn: {
            const int suit = move.from;
            push(p.columns[move.to], cardOf(p.foundation[suit] - 1, suit));
            --p.foundation[suit];
            break;
        }
    }
}

inline Played play(Position& p, const Deal& deal, Move move) {
    Played done{move};
    done.wasteEnd = p.wasteEnd;
    if (move.shiftFrom >= 0) done.shiftCount = static_cast<uint8_t>(p.columns[move.shiftFrom].up - move.shiftIndex);
    if (move.kind == Kind::ColumnToColumn) done.count = static_cast<uint8_t>(p.columns[move.from].up - move.index);
    if (move.kind == Kind::ColumnToFoundation) {
        const Column& source = p.columns[move.from];
        // Read before the shift happens, so the card going up still lies just under the run at
        // shiftIndex.
        done.card = move.shiftFrom >= 0 ? source.cards[move.shiftIndex - 1] : source.cards[source.up - 1];
    }
    const int downBefore =
        move.kind == Kind::ColumnToColumn || move.kind == Kind::ColumnToFoundation ? p.columns[move.from].down : 0;
    apply(p, deal, move);
    if (move.kind == Kind::ColumnToColumn || move.kind == Kind::ColumnToFoundation)
        done.turned = p.columns[move.from].down != downBefore;
    return done;
}

inline void takeBack(Position& p, const Deal& deal, const Played& done) {
    const Move move = done.move;
    // The turned card must go face down before anything returns, or it would stay among the
    // face-up cards beneath them.
    if (done.turned) {
        Column& source = p.columns[move.from];
        source.up = 0;
        ++source.down;
    }
    switch (move.kind) {
        case Kind::ColumnToColumn:
            play_detail::takeBackRun(p, move.from, done.count, move.to);
            break;
        case Kind::ColumnToFoundation:
            --p.foundation[suitOf(done.card)];
            push(p.columns[move.from], done.card);
            break;
        case Kind::TalonToColumn:
        case Kind::TalonToFoundation:
            if (move.kind == Kind::TalonToColumn)
                --p.columns[move.to].up;
            else
                --p.foundation[suitOf(deal.talon[move.from])];
            p.talonLeft |= 1u << move.from;
            p.wasteEnd = done.wasteEnd;
            break;
        case Kind::FoundationToColumn:
            --p.columns[move.to].up;
            ++p.foundation[move.from];
            break;
    }
    // Undone last, since the run belongs on top of the card just put back.
    if (move.shiftFrom >= 0) play_detail::takeBackRun(p, move.shiftFrom, done.shiftCount, move.shiftTo);
}

}  // namespace klondike_solver
