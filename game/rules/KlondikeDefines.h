#pragma once

#include <cstdint>

// Shared vocabulary of the rules: card records, pile numbers, move kinds and
// the values of the mode and state settings. Plain values, copied freely.

struct CardDataKlondike {
    int32_t cardId = 0;
    bool isUp = false;

    bool operator==(const CardDataKlondike&) const = default;
};

struct MoveKlondike {
    int32_t fromPile = 0;
    int32_t toPile = 0;
    CardDataKlondike card;
    // Only meaningful for a tableau source: true when the column was left empty
    // or with a face-up top card, false when a face-down card was uncovered.
    bool isUpLast = false;

    bool operator==(const MoveKlondike&) const = default;
};

// A move of cards between waste, columns and foundations: `count` cards leave
// the top of `from` for the top of `to`, `card` the lowest of them, the one
// the undo record names. A count of 0: the card is not where it could leave
// from (on top of its pile, or anywhere in a column).
struct PileMoveKlondike {
    int32_t from = 0;
    int32_t to = 0;
    CardDataKlondike card;
    int32_t count = 0;

    bool operator==(const PileMoveKlondike&) const = default;
};

struct HintKlondike {
    int32_t fromPile = 0;
    int32_t toPile = 0;
    CardDataKlondike card;

    bool operator==(const HintKlondike&) const = default;
};

enum SuitKlondike : int32_t {
    SUIT_SPADE = 0,
    SUIT_CLUB = 1,
    SUIT_DIAMOND = 2,
    SUIT_HEART = 3,
};

enum ColorKlondike : int32_t {
    COLOR_BLACK = 0,
    COLOR_RED = 1,
};

constexpr int32_t NUM_CARDS = 52;
constexpr int32_t NUM_PILES = 13;

constexpr int32_t PILE_TABLEAU_FIRST = 0;
constexpr int32_t PILE_TABLEAU_LAST = 6;
constexpr int32_t PILE_FOUNDATION_FIRST = 7;
constexpr int32_t PILE_FOUNDATION_LAST = 10;
// The waste keeps its top card first; every other pile keeps it last.
constexpr int32_t PILE_WASTE = 11;
constexpr int32_t PILE_STOCK = 12;

constexpr bool isTableauPile(int32_t pile) {
    return pile >= PILE_TABLEAU_FIRST && pile <= PILE_TABLEAU_LAST;
}
constexpr bool isFoundationPile(int32_t pile) {
    return pile >= PILE_FOUNDATION_FIRST && pile <= PILE_FOUNDATION_LAST;
}

enum MoveKind : int32_t {
    MOVE_TABLEAU_TO_TABLEAU = 0,
    MOVE_TABLEAU_TO_FOUNDATION = 1,
    MOVE_FOUNDATION_TO_TABLEAU = 2,
    MOVE_WASTE_TO_TABLEAU = 3,
    MOVE_WASTE_TO_FOUNDATION = 4,
    MOVE_STOCK_TO_WASTE = 5,
    MOVE_TURN_STOCK = 6,
    MOVE_NONE = 7,
    MOVE_FOUNDATION_TO_FOUNDATION = 8,
};

// What one undo took back: the kind of the move (MOVE_NONE when nothing was
// undone), its record, and for a draw how many cards went back onto the
// stock, where they are now its top cards.
struct UndoneMoveKlondike {
    int32_t kind = MOVE_NONE;
    MoveKlondike move;
    int32_t cardsBackOnStock = 0;

    bool operator==(const UndoneMoveKlondike&) const = default;
};

enum GameModeKlondike : int32_t {
    GAME_MODE_DRAW_ONE = 0,
    GAME_MODE_DRAW_THREE = 1,
};

enum ScoreModeKlondike : int32_t {
    SCORE_MODE_STANDARD = 0,
};

enum GameStateKlondike : int32_t {
    GAME_STATE_PAUSE = 0,
    GAME_STATE_PLAYING = 1,
    GAME_STATE_AUTO_COMPLETE = 2,
    GAME_STATE_WIN = 3,
};
