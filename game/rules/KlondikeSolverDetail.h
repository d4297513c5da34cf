#pragma once

// The solver's parts, shared by its sources and by nothing else: the
// search's own table and its moves (KlondikeSolverPosition.cpp), the seen
// set and its key (KlondikeSolverSeen.cpp), the dead-end test
// (KlondikeSolverDeadEnd.cpp), the search (KlondikeSolverSearch.cpp) and the
// adapter to the model, which reads a table and writes a line
// (KlondikeSolverTable.cpp). KlondikeSolver.h is the one header callers use.

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/rules/KlondikeDefines.h"
#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeSolver.h"

namespace klondike_solver {

constexpr int kColumns = 7;
constexpr int kSuits = 4;
constexpr int kRanks = 13;
constexpr int kKing = 12;
constexpr int kMaxTalon = 24;
constexpr int kMaxRun = 13;
// More hidden cards than a column can hold in any table with a face-up card
// on each column that has some.
constexpr int kMaxHidden = 63;
constexpr int kDrawThreeCount = 3;

constexpr int rankOf(int card) {
    return card >> 2;
}
constexpr int suitOf(int card) {
    return card & 3;
}
constexpr int colourOf(int card) {
    return (card & 3) > 1 ? 1 : 0;
}
constexpr int cardOf(int rank, int suit) {
    return rank * 4 + suit;
}
// The number of bits set. std::popcount becomes a library call unless the
// whole build targets a processor with an instruction for it, which neither
// the web build nor older processors can take; this is a few inline
// operations on any target.
constexpr int bitCount(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((x * 0x01010101u) >> 24);
}

inline bool fitsOnColumnCard(int card, int below) {
    return colourOf(card) != colourOf(below) && rankOf(below) == rankOf(card) + 1;
}

// What one solve never changes: the cards lying face down under each column
// and the order in which a full pass of the stock deals the stock and waste.
struct Deal {
    int gameMode = GAME_MODE_DRAW_ONE;
    std::array<std::array<uint8_t, kMaxHidden>, kColumns> hidden{};  // bottom first
    std::array<uint8_t, kMaxTalon> talon{};                          // first drawn first
    int talonSize = 0;
    std::array<int8_t, NUM_CARDS> talonIndex{};  // where a card lies in talon, -1 if elsewhere
    // The card that lies on a column's last hidden card once that one is
    // turned (or lay on the bare column in the table read), -1 for a column
    // read empty: only a King moved in can stand there since.
    std::array<int8_t, kColumns> firstBase{};
    std::array<uint32_t, kColumns> columnStates{};  // the radix of each column in the key
};

struct Column {
    uint8_t origin = 0;  // the column whose hidden cards lie under this run
    uint8_t down = 0;
    uint8_t up = 0;
    std::array<uint8_t, kMaxRun> cards{};  // the face-up run, bottom first

    int top() const { return cards[up - 1]; }
};

// The search's own table. Foundations are kept by suit, since which of the
// four piles holds a suit changes nothing; stock and waste are one sequence
// in drawing order, of which a turn never changes the order, only where the
// waste ends.
struct Position {
    std::array<Column, kColumns> columns;
    std::array<uint8_t, kSuits> foundation{};  // cards on each suit's foundation
    uint32_t talonLeft = 0;                    // bit i: talon[i] is still in stock or waste
    uint8_t wasteEnd = 0;                      // talon cards left below this index form the waste
};

inline bool isWon(const Position& p) {
    return p.foundation[0] + p.foundation[1] + p.foundation[2] + p.foundation[3] == kSuits * kRanks;
}

inline uint32_t wasteMask(const Position& p) {
    return p.talonLeft & ((1u << p.wasteEnd) - 1u);
}
inline int wasteTopIndex(const Position& p) {
    const uint32_t waste = wasteMask(p);
    return waste ? 31 - std::countl_zero(waste) : -1;
}
inline int stockTopIndex(const Position& p) {
    const uint32_t stock = p.talonLeft & ~((1u << p.wasteEnd) - 1u);
    return stock ? std::countr_zero(stock) : -1;
}

enum class Kind : uint8_t { ColumnToColumn, ColumnToFoundation, TalonToColumn, TalonToFoundation, FoundationToColumn };

// A talon move plays talon[from] after as many draws and turns as it takes to
// bring it to the waste's top: drawing without playing never helps, so the
// search folds the draws into the play.
//
// A card up from a column may first need the run on it moved onto the card's
// twin (the other card of its rank and colour): tables that differ only in
// which of the two holds that run are one table to the search.
struct Move {
    Kind kind = Kind::ColumnToColumn;
    uint8_t from = 0;       // column, talon index or suit
    uint8_t to = 0;         // column
    uint8_t index = 0;      // ColumnToColumn: where the moved run starts in the face-up cards
    int8_t shiftFrom = -1;  // the column of the run moved first, -1 for none
    uint8_t shiftIndex = 0;
    uint8_t shiftTo = 0;
    // A stock or waste card laid only for the move after it, which the
    // search makes one with it: no table of its own between them, and no
    // card goes up on its own in between (see layingsOf).
    bool leadsOn = false;
};

// What undo needs of a move played: the search plays its moves on one table
// and takes them back, rather than copying a table for every child.
struct Played {
    Move move;
    uint8_t count = 0;       // cards the run move took
    uint8_t shiftCount = 0;  // cards the shift took
    uint8_t card = 0;        // the column card that went up
    uint8_t wasteEnd = 0;    // before the move
    bool turned = false;     // a hidden card was turned
};

inline void push(Column& column, int card) {
    column.cards[column.up++] = static_cast<uint8_t>(card);
}
// apply, play (which returns what takeBack needs to undo the move) and
// takeBack are inline, in this header's companion.
}  // namespace klondike_solver
#include "game/rules/KlondikeSolverPlay.h"
namespace klondike_solver {

inline std::array<int, 2> otherColourSuits(int suit) {
    return suit > 1 ? std::array<int, 2>{0, 1} : std::array<int, 2>{2, 3};
}

// For each suit, how many of its foundation cards can be left where they are
// for good: a foundation card is only ever worth taking down to hold a lower
// card of the other colour, so a card all of whose possible tenants are left
// up is never needed below. Any win can be rearranged never to move them.
//
// Settled counts are capped at one more than the least settled suit of the
// other colour; the largest counts under that rule follow from the least
// count of each colour directly.
inline std::array<int, kSuits> settledFoundation(const std::array<uint8_t, kSuits>& foundation) {
    const std::array<int, kSuits> f{foundation[0], foundation[1], foundation[2], foundation[3]};
    const int leastBlack = std::min(f[0], f[1]), leastRed = std::min(f[2], f[3]);
    const int blackCap = std::min(leastRed, leastBlack + 1) + 1;  // for black suits
    const int redCap = std::min(leastBlack, leastRed + 1) + 1;
    return {std::min(f[0], blackCap), std::min(f[1], blackCap), std::min(f[2], redCap), std::min(f[3], redCap)};
}
inline std::array<int, kSuits> settledFoundation(const Position& p) {
    return settledFoundation(p.foundation);
}

// A card may go up at once, without losing any win, when nothing could still
// want to rest on it. An Ace never needs to sit in a column, and only an Ace
// fits on a Two, so both may always go up; above that, both cards of the
// other colour one rank lower must be settled on their foundations. This
// holds with cards coming back from the foundations. It is used for column
// cards, and in draw-one for stock and waste cards; in draw-three taking a
// card out of the waste shifts which cards the later passes show, so there
// the search decides.
inline bool mayGoUpAtOnce(int card, const std::array<int, kSuits>& settled) {
    const int rank = rankOf(card);
    if (rank <= 1) return true;
    const auto [a, b] = otherColourSuits(suitOf(card));
    return settled[a] >= rank && settled[b] >= rank;
}

inline bool fitsOnFoundation(const Position& p, int card) {
    return p.foundation[suitOf(card)] == rankOf(card);
}

// Where each face-up column card lies.
struct Places {
    std::array<int8_t, NUM_CARDS> column;  // -1 for a card not face up in a column
    std::array<uint8_t, NUM_CARDS> index;

    explicit Places(const Position& p) {
        column.fill(-1);
        for (int c = 0; c < kColumns; ++c) {
            const Column& col = p.columns[c];
            for (int j = 0; j < col.up; ++j) {
                column[col.cards[j]] = static_cast<int8_t>(c);
                index[col.cards[j]] = static_cast<uint8_t>(j);
            }
        }
    }

    bool isTop(const Position& p, int card) const {
        return column[card] >= 0 && index[card] + 1 == p.columns[column[card]].up;
    }
};

// Whether a face-up column card can be made a column top with the grouping
// of the face-up cards alone changed: it is one, or the run on it can move
// onto its twin, a top (the only other card that run fits on). The shift, if
// one is needed, goes into `move`.
inline bool canExpose(const Position& p, const Places& at, int card, Move& move) {
    const int c = at.column[card];
    if (c < 0) return false;
    if (at.isTop(p, card)) return true;
    const int twin = card ^ 1;
    if (!at.isTop(p, twin)) return false;
    move.shiftFrom = static_cast<int8_t>(c);
    move.shiftIndex = static_cast<uint8_t>(at.index[card] + 1);
    move.shiftTo = static_cast<uint8_t>(at.column[twin]);
    return true;
}

// The column whose top `card` fits on, -1 if none. Laying a card on a parent
// never needs a shift: a run on one parent could only move to the other,
// which is then a top itself.
inline int parentColumnOf(const Position& p, const Places& at, int card) {
    for (const int suit : otherColourSuits(suitOf(card))) {
        const int parent = cardOf(rankOf(card) + 1, suit);
        if (at.isTop(p, parent)) return at.column[parent];
    }
    return -1;
}
// The move that puts the next card of `suit` up from a column, if it can be
// exposed.
std::optional<Move> columnCardUp(const Position& p, const Places& at, int suit);

// The move up of `card`, a face-up column card that is a top or whose twin
// is one (`tops`: the column tops as bits), as columnCardUp finds it but
// without placing every face-up card: the moves up after each child look
// for it, where a card is found in a few steps.
inline std::optional<Move> exposedCardUp(const Position& p, int card, uint64_t tops) {
    for (int c = 0; c < kColumns; ++c) {
        const Column& column = p.columns[c];
        for (int j = column.up - 1; j >= 0; --j) {
            if (column.cards[j] != card) continue;
            Move move{Kind::ColumnToFoundation, static_cast<uint8_t>(c), 0, 0};
            if (j + 1 == column.up) return move;
            const int twin = card ^ 1;
            if ((tops >> twin & 1) == 0) return std::nullopt;
            for (int t = 0; t < kColumns; ++t) {
                if (p.columns[t].up > 0 && p.columns[t].top() == twin) move.shiftTo = static_cast<uint8_t>(t);
            }
            move.shiftFrom = static_cast<int8_t>(c);
            move.shiftIndex = static_cast<uint8_t>(j + 1);
            return move;
        }
    }
    return std::nullopt;
}

// In draw one every stock and waste card is within reach whenever it is
// wanted, so the search lays one on a column only for the move that needs
// it there at once (a card laid on it, or a run moved onto it so that the
// card under that run can go up); a line that lays it sooner wins as well
// with the card kept back until then, since a card with nothing on it is in
// no other card's way. A way of laying `card`: onto a parent that is a top,
// into an empty column (`firstEmpty`, -1 for none) for a King, or onto a
// parent that is itself laid so, when no parent is a top. Each way is the
// talon indices laid, the highest card first, and the column they go to.
struct Laying {
    uint8_t column = 0;
    uint8_t count = 0;
    std::array<uint8_t, kRanks> talon{};
};
void layingsOf(const Position& p, const Places& at, const Deal& deal, int card, int firstEmpty,
               std::vector<Laying>& out);

struct Reach;
// The moves of the search, into `out` (see the source); `layings` is room
// for its work.
void listMoves(const Position& p, const Deal& deal, const Reach& reach, std::vector<Laying>& layings,
               std::vector<Move>& out);

// The cards that may go up at once are judged on the same view as the moves:
// every table sharing a key must reach the same child. `play` plays each one
// on `p`.
template <typename Play>
void playSafeCardsUp(Position& p, const Deal& deal, Play&& play) {
    for (;;) {
        const std::array<int, kSuits> settled = settledFoundation(p);
        uint64_t tops = 0;
        for (const Column& column : p.columns) {
            if (column.up > 0) tops |= 1ull << column.top();
        }
        std::optional<Move> found;
        for (int suit = 0; suit < kSuits && !found; ++suit) {
            if (p.foundation[suit] >= kRanks) continue;
            const int card = cardOf(p.foundation[suit], suit);
            // Only a top, or a card whose twin is a top, can be exposed.
            if (((tops >> card | tops >> (card ^ 1)) & 1) == 0 || !mayGoUpAtOnce(card, settled)) continue;
            found = exposedCardUp(p, card, tops);
        }
        if (!found && deal.gameMode == GAME_MODE_DRAW_ONE) {
            // Only the next card of a suit fits its foundation: of those in
            // stock or waste, the one drawn first goes up first.
            int first = kMaxTalon;
            for (int suit = 0; suit < kSuits; ++suit) {
                if (p.foundation[suit] >= kRanks) continue;
                const int card = cardOf(p.foundation[suit], suit);
                const int i = deal.talonIndex[card];
                if (i >= 0 && i < first && (p.talonLeft >> i & 1) && mayGoUpAtOnce(card, settled)) first = i;
            }
            if (first < kMaxTalon) found = Move{Kind::TalonToFoundation, static_cast<uint8_t>(first), 0, 0};
        }
        if (!found) return;
        play(*found);
    }
}

// The same, for a table nobody takes back.
void playSafeCardsUp(Position& p, const Deal& deal);

// The talon cards that draws and turns can bring to the waste's top before
// anything else is played, in talon order, and the same as sets: moves and
// the dead-end test both ask for them, and a move between columns leaves
// them as they were, so the search keeps the last answer.
struct Reach {
    uint32_t talonLeft = ~0u;  // the table they are for: no table has these bits, so nothing is kept yet
    uint8_t wasteEnd = 0;
    int count = 0;
    std::array<uint8_t, kMaxTalon> talon{};
    uint32_t indices = 0;     // talon indices within reach
    uint64_t cards = 0;       // the cards within reach
    uint64_t talonCards = 0;  // every card still in stock or waste
};
void reachableTalon(const Position& p, const Deal& deal, Reach& out);

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Now plus `seconds`, held to what a time point of the clock can hold.
inline Clock::time_point deadlineAfter(double seconds) {
    constexpr double kLongest = 1e7;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(std::clamp(seconds, 0.0, kLongest)));
}

inline int hiddenCount(const Position& p) {
    int count = 0;
    for (const Column& column : p.columns) count += column.down;
    return count;
}

inline int foundationCount(const Position& p) {
    return p.foundation[0] + p.foundation[1] + p.foundation[2] + p.foundation[3];
}

constexpr uint64_t kKings = 0xFull << (4 * kKing);

// Whether some move can pick up a King now or once unsettled foundation
// cards above it have come down (see the source).
bool someKingCanMove(const Position& p, const Reach& reach);

// The dead-end test: false when no line of play can win from `p`. Part of
// it asks, card by card, whether a card can go up for the first time at
// all; a search keeps a watch of the cards that caught a table, which are
// asked of every table until they let kReleaseAfter pass without catching
// one, while the others are asked of one table in kSweepEvery.
struct DeadEndWatch {
    static constexpr uint64_t kSweepEvery = 512;
    static constexpr uint16_t kReleaseAfter = 2048;
    uint64_t caught = 0;
    uint64_t calls = 0;
    std::array<uint16_t, NUM_CARDS> misses{};  // tables let pass since the card last caught one
};
bool mayStillBeWon(const Position& p, const Deal& deal, const Reach& reach, DeadEndWatch& watch);
// The same, every card asked.
bool mayStillBeWon(const Position& p, const Deal& deal, const Reach& reach);

inline uint64_t mix(uint64_t x) {
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ull;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dull;
    x ^= x >> 33;
    return x;
}

// The seen set's key: exact, and blind to how the face-up column cards are
// grouped. Every card is known, so the hidden cards of a column follow from
// their number, and the card on them from whether it is still the one turned
// there (or first dealt there, for a column with none hidden). The face-up
// column cards are then every card not hidden, up or in stock or waste; each
// one but the Kings and those bases lies on one of its two parents, and as a
// run on one parent can move to the other whenever that one is a top, every
// grouping reaches every other: all are one table, if the moves offered
// depend on the key alone. In draw three a waste whose length is a multiple
// of three, or that holds every talon card, offers the same cards as an
// empty one; in draw one every talon card is always within reach, so the
// waste's length does not matter at all.
//
// It packs into 64 bits: each column's state is one of its hidden count in
// the table read plus two values (the hidden count, or none hidden with or
// without the first card there), mixed-radix, then the foundations, a bit
// per talon card left and the waste's length in the low five bits. Tables
// alike but for the waste's length share a slot when the lengths are alike
// modulo three: see VisitedSet.
struct Key {
    static constexpr uint64_t kWasteBits = 31;
    static constexpr uint64_t kNone = ~0ull;  // marks a free slot; the key never fills all 64 bits
    uint64_t bits = kNone;

    // Tables alike but for the waste hash alike, so that the look-ups for
    // each waste length of a table fall in the same cache line.
    uint64_t hash() const { return mix(bits >> 5); }
    bool isAlike(Key other) const {
        return (bits ^ other.bits) >> 5 == 0 &&
               wasteLength() % kDrawThreeCount == other.wasteLength() % kDrawThreeCount;
    }
    uint32_t wasteLength() const { return static_cast<uint32_t>(bits & kWasteBits); }
    Key withWasteLength(uint32_t length) const { return {(bits & ~kWasteBits) | length}; }
    // The bit per talon card left, and what lies above it: the columns and
    // the foundations.
    uint32_t talonLeft(int talonSize) const { return static_cast<uint32_t>(bits >> 5) & ((1u << talonSize) - 1u); }
    uint64_t columnsAndFoundations(int talonSize) const { return bits >> (talonSize + 5); }
};

inline uint64_t columnState(const Column& column, int firstBase) {
    if (column.down > 0) return column.down + 1u;
    return column.up > 0 && column.cards[0] == firstBase ? 1u : 0u;
}

inline uint32_t wasteLengthOf(uint32_t talonLeft, uint32_t wasteEnd, int gameMode) {
    if (gameMode != GAME_MODE_DRAW_THREE) return 0;
    const uint32_t length = static_cast<uint32_t>(bitCount(talonLeft & ((1u << wasteEnd) - 1u)));
    if (length % kDrawThreeCount == 0 || length == static_cast<uint32_t>(bitCount(talonLeft))) return 0;
    return length;
}

// The key from its parts; `states` holds each column's columnState.
inline Key packKey(const Deal& deal, const std::array<uint8_t, kColumns>& states,
                   const std::array<uint8_t, kSuits>& foundation, uint32_t talonLeft, uint32_t wasteEnd) {
    uint64_t bits = 0;
    for (int c = kColumns - 1; c >= 0; --c) bits = bits * deal.columnStates[c] + states[c];
    for (int suit = 0; suit < kSuits; ++suit) bits = bits << 4 | foundation[suit];
    bits = bits << deal.talonSize | talonLeft;
    return {bits << 5 | wasteLengthOf(talonLeft, wasteEnd, deal.gameMode)};
}

inline Key keyOf(const Position& p, const Deal& deal) {
    std::array<uint8_t, kColumns> states;
    for (int c = 0; c < kColumns; ++c) states[c] = static_cast<uint8_t>(columnState(p.columns[c], deal.firstBase[c]));
    return packKey(deal, states, p.foundation, p.talonLeft, p.wasteEnd);
}

// Whether every key of the deal fits the 64 bits.
bool keysFit(const Deal& deal);

// Foundation pile numbers of the model for each suit, -1 while its Ace is not
// up. A new Ace takes the lowest free pile, as the table's tap does.
struct FoundationPiles {
    std::array<int, kSuits> pileOfSuit{-1, -1, -1, -1};

    bool isFree(int pile) const { return std::find(pileOfSuit.begin(), pileOfSuit.end(), pile) == pileOfSuit.end(); }
    int pileFor(int suit) {
        if (pileOfSuit[suit] < 0) {
            for (int pile = PILE_FOUNDATION_FIRST; pile <= PILE_FOUNDATION_LAST; ++pile) {
                if (isFree(pile)) {
                    pileOfSuit[suit] = pile;
                    break;
                }
            }
        }
        return pileOfSuit[suit];
    }
};

struct Table {
    Deal deal;
    Position position;
    FoundationPiles piles;
};

// Reads the model's piles into a table; false for one the game cannot reach.
bool readTable(const std::vector<CardList>& piles, int gameMode, Table& table);
bool acceptsOnColumn(const Column& column, int card);

// The model's records of a win: the moves up made on reading the table
// (`opening`), then each move of the search's `line` with the moves up the
// search made after it, and the draws, turns and shifts they fold in.
std::vector<MoveKlondike> writeLine(const Table& table, const std::vector<Move>& opening, const Position& root,
                                    const std::vector<Move>& line);

// What a search found: its answer, the positions it saw and, for a win, its
// moves from the root.
struct Found {
    SolveResult result = SolveResult::Undecided;
    uint64_t states = 0;
    std::vector<Move> path;
};

// How much a hidden card, a card not up and a card still in stock or waste
// weigh against a table in a best-first search.
struct Weights {
    int hidden, down, talon;
};

Found searchBestFirst(const Deal& deal, const Position& root, SolverLimits limits, Weights weights);
Found searchDepthFirst(const Deal& deal, const Position& root, SolverLimits limits);

}  // namespace klondike_solver
