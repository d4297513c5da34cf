#include "game/rules/KlondikeSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <optional>
#include <queue>
#include <cstddef>

namespace {
constexpr int kColumns = 7;
constexpr int kSuits = 4;
constexpr int kRanks = 13;
constexpr int kKing = 12;
constexpr int kMaxTalon = 24;
constexpr int kMaxRun = 13;
// The key keeps a column's hidden count in six bits.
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
bool fitsOnColumnCard(int card, int below) {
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

bool isWon(const Position& p) {
    return p.foundation[0] + p.foundation[1] + p.foundation[2] + p.foundation[3] == kSuits * kRanks;
}

uint32_t wasteMask(const Position& p) {
    return p.talonLeft & ((1u << p.wasteEnd) - 1u);
}
int wasteTopIndex(const Position& p) {
    const uint32_t waste = wasteMask(p);
    return waste ? 31 - std::countl_zero(waste) : -1;
}
int stockTopIndex(const Position& p) {
    const uint32_t stock = p.talonLeft & ~((1u << p.wasteEnd) - 1u);
    return stock ? std::countr_zero(stock) : -1;
}

void draw(Position& p, int gameMode) {
    const int count = gameMode == GAME_MODE_DRAW_THREE ? kDrawThreeCount : 1;
    for (int i = 0; i < count; ++i) {
        const int next = stockTopIndex(p);
        if (next < 0) return;
        p.wasteEnd = static_cast<uint8_t>(next + 1);
    }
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
    uint8_t from = 0;   // column, talon index or suit
    uint8_t to = 0;     // column
    uint8_t index = 0;  // ColumnToColumn: where the moved run starts in the face-up cards
    int8_t shiftFrom = -1;  // the column of the run moved first, -1 for none
    uint8_t shiftIndex = 0;
    uint8_t shiftTo = 0;
};

void turnUpHidden(Column& column, const Deal& deal) {
    if (column.up != 0 || column.down == 0) return;
    --column.down;
    column.cards[0] = deal.hidden[column.origin][column.down];
    column.up = 1;
}

void push(Column& column, int card) {
    column.cards[column.up++] = static_cast<uint8_t>(card);
}

void moveRun(Position& p, int from, int index, int to) {
    Column& source = p.columns[from];
    for (int j = index; j < source.up; ++j) push(p.columns[to], source.cards[j]);
    source.up = static_cast<uint8_t>(index);
}

void apply(Position& p, const Deal& deal, Move move) {
    if (move.shiftFrom >= 0) moveRun(p, move.shiftFrom, move.shiftIndex, move.shiftTo);
    switch (move.kind) {
        case Kind::ColumnToColumn:
            moveRun(p, move.from, move.index, move.to);
            turnUpHidden(p.columns[move.from], deal);
            break;
        case Kind::ColumnToFoundation: {
            Column& source = p.columns[move.from];
            ++p.foundation[suitOf(source.top())];
            --source.up;
            turnUpHidden(source, deal);
            break;
        }
        case Kind::TalonToColumn:
        case Kind::TalonToFoundation: {
            const int card = deal.talon[move.from];
            p.talonLeft &= ~(1u << move.from);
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

// What undo needs of a move played: the search plays its moves on one table
// and takes them back, rather than copying a table for every child.
struct Played {
    Move move;
    uint8_t count = 0;       // cards the run move took
    uint8_t shiftCount = 0;  // cards the shift took
    uint8_t card = 0;        // the card that went up or came down
    uint8_t wasteEnd = 0;    // before the move
    bool turned = false;     // a hidden card was turned
};

Played play(Position& p, const Deal& deal, Move move) {
    Played done{move};
    done.wasteEnd = p.wasteEnd;
    if (move.shiftFrom >= 0) done.shiftCount = static_cast<uint8_t>(p.columns[move.shiftFrom].up - move.shiftIndex);
    if (move.kind == Kind::ColumnToColumn) done.count = static_cast<uint8_t>(p.columns[move.from].up - move.index);
    if (move.kind == Kind::ColumnToFoundation) {
        const Column& source = p.columns[move.from];
        done.card = move.shiftFrom >= 0 ? source.cards[move.shiftIndex - 1] : source.cards[source.up - 1];
    }
    const int downBefore = move.kind == Kind::ColumnToColumn || move.kind == Kind::ColumnToFoundation
                               ? p.columns[move.from].down
                               : 0;
    apply(p, deal, move);
    if (move.kind == Kind::ColumnToColumn || move.kind == Kind::ColumnToFoundation)
        done.turned = p.columns[move.from].down != downBefore;
    return done;
}

void takeBackRun(Position& p, int from, int count, int to) {
    Column& onto = p.columns[to];
    for (int j = onto.up - count; j < onto.up; ++j) push(p.columns[from], onto.cards[j]);
    onto.up = static_cast<uint8_t>(onto.up - count);
}

void takeBack(Position& p, const Deal& deal, const Played& done) {
    const Move move = done.move;
    if (done.turned) {
        Column& source = p.columns[move.from];
        source.up = 0;
        ++source.down;
    }
    switch (move.kind) {
        case Kind::ColumnToColumn:
            takeBackRun(p, move.from, done.count, move.to);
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
    if (move.shiftFrom >= 0) takeBackRun(p, move.shiftFrom, done.shiftCount, move.shiftTo);
}

std::array<int, 2> otherColourSuits(int suit) {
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
std::array<int, kSuits> settledFoundation(const Position& p) {
    const std::array<int, kSuits> f{p.foundation[0], p.foundation[1], p.foundation[2], p.foundation[3]};
    const int leastBlack = std::min(f[0], f[1]), leastRed = std::min(f[2], f[3]);
    const int blackCap = std::min(leastRed, leastBlack + 1) + 1;  // for black suits
    const int redCap = std::min(leastBlack, leastRed + 1) + 1;
    return {std::min(f[0], blackCap), std::min(f[1], blackCap), std::min(f[2], redCap), std::min(f[3], redCap)};
}

// A card may go up at once, without losing any win, when nothing could still
// want to rest on it. An Ace never needs to sit in a column, and only an Ace
// fits on a Two, so both may always go up; above that, both cards of the
// other colour one rank lower must be settled on their foundations. This
// holds with cards coming back from the foundations. It is used for column
// cards, and in draw-one for stock and waste cards; in draw-three taking a
// card out of the waste shifts which cards the later passes show, so there
// the search decides.
bool mayGoUpAtOnce(int card, const std::array<int, kSuits>& settled) {
    const int rank = rankOf(card);
    if (rank <= 1) return true;
    const auto [a, b] = otherColourSuits(suitOf(card));
    return settled[a] >= rank && settled[b] >= rank;
}

bool fitsOnFoundation(const Position& p, int card) {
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
bool canExpose(const Position& p, const Places& at, int card, Move& move) {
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
int parentColumnOf(const Position& p, const Places& at, int card) {
    for (const int suit : otherColourSuits(suitOf(card))) {
        const int parent = cardOf(rankOf(card) + 1, suit);
        if (at.isTop(p, parent)) return at.column[parent];
    }
    return -1;
}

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
            found = columnCardUp(p, Places(p), suit);
        }
        if (!found && deal.gameMode == GAME_MODE_DRAW_ONE) {
            for (uint32_t left = p.talonLeft; left && !found; left &= left - 1) {
                const int i = std::countr_zero(left);
                const int card = deal.talon[i];
                if (fitsOnFoundation(p, card) && mayGoUpAtOnce(card, settled))
                    found = Move{Kind::TalonToFoundation, static_cast<uint8_t>(i), 0, 0};
            }
        }
        if (!found) return;
        play(*found);
    }
}

// The same, for a table nobody takes back.
void playSafeCardsUp(Position& p, const Deal& deal) {
    playSafeCardsUp(p, deal, [&](Move move) { apply(p, deal, move); });
}

// The talon cards that draws and turns can bring to the waste's top before
// anything else is played, in talon order.
int reachableTalon(const Position& p, const Deal& deal, std::array<uint8_t, kMaxTalon>& out) {
    std::array<uint8_t, kMaxTalon> left{};
    int n = 0;
    int inWaste = 0;
    for (uint32_t bits = p.talonLeft; bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        if (i < p.wasteEnd) ++inWaste;
        left[n++] = static_cast<uint8_t>(i);
    }
    if (deal.gameMode == GAME_MODE_DRAW_ONE) {
        std::copy(left.begin(), left.begin() + n, out.begin());
        return n;
    }
    // A pass from the waste's current length, then every later pass from an
    // empty waste: a waste of k cards shows left[k - 1].
    std::array<bool, kMaxTalon + 1> shown{};
    if (inWaste > 0) shown[inWaste] = true;
    for (int k = inWaste + kDrawThreeCount; k < n; k += kDrawThreeCount) shown[k] = true;
    for (int k = kDrawThreeCount; k < n; k += kDrawThreeCount) shown[k] = true;
    if (n > 0) shown[n] = true;
    int count = 0;
    for (int k = 1; k <= n; ++k) {
        if (shown[k]) out[count++] = left[k - 1];
    }
    return count;
}

uint64_t mix(uint64_t x) {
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
        return (bits ^ other.bits) >> 5 == 0 && wasteLength() % kDrawThreeCount == other.wasteLength() % kDrawThreeCount;
    }
    uint32_t wasteLength() const { return static_cast<uint32_t>(bits & kWasteBits); }
    Key withWasteLength(uint32_t length) const { return {(bits & ~kWasteBits) | length}; }
};

uint64_t columnState(const Column& column, int firstBase) {
    if (column.down > 0) return column.down + 1u;
    return column.up > 0 && column.cards[0] == firstBase ? 1u : 0u;
}

uint32_t wasteLengthOf(const Position& p, int gameMode) {
    if (gameMode != GAME_MODE_DRAW_THREE) return 0;
    const uint32_t length = static_cast<uint32_t>(std::popcount(wasteMask(p)));
    if (length % kDrawThreeCount == 0 || length == static_cast<uint32_t>(std::popcount(p.talonLeft))) return 0;
    return length;
}

Key keyOf(const Position& p, const Deal& deal) {
    uint64_t bits = 0;
    for (int c = kColumns - 1; c >= 0; --c) bits = bits * deal.columnStates[c] + columnState(p.columns[c], deal.firstBase[c]);
    for (int suit = 0; suit < kSuits; ++suit) bits = bits << 4 | p.foundation[suit];
    bits = bits << deal.talonSize | p.talonLeft;
    return {bits << 5 | wasteLengthOf(p, deal.gameMode)};
}

// Whether every key of the deal fits the 64 bits. It always does for a
// table the game reaches (at most about 61 bits), since a column with hidden
// cards also holds a face-up one.
bool keysFit(const Deal& deal) {
    double states = 1.0;
    for (int c = 0; c < kColumns; ++c) states *= deal.columnStates[c];
    return std::log2(states) + 4 * kSuits + deal.talonSize + 5 < 63.0;
}

// Open addressing over the keys.
//
// In draw three, of two tables alike but for a waste of k and of k + 3j
// cards, the first reaches the second by drawing and offers every card the
// second does: the second needs no search of its own. Tables alike but for
// the waste's length share a slot, which keeps the least length searched.
class VisitedSet {
public:
    VisitedSet() : slots_(kInitialSlots) {}

    // True when `key` is new, or has a shorter waste than any table alike.
    bool insert(Key key) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        switch (place(slots_, key)) {
            case Placed::New:
                ++count_;
                return true;
            case Placed::Shorter:
                return true;
            case Placed::Known:
                return false;
        }
        return false;
    }

    // True when a table alike but for the waste's length is in the set.
    bool containsAlike(Key key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = key.hash() & mask;; i = (i + 1) & mask) {
            const Key slot = slots_[i];
            if (slot.bits == Key::kNone) return false;
            if (slot.isAlike(key)) return true;
        }
    }

    void prefetch(Key key) const { __builtin_prefetch(&slots_[key.hash() & (slots_.size() - 1)]); }

private:
    static constexpr std::size_t kInitialSlots = 1u << 12;

    enum class Placed { New, Shorter, Known };

    static Placed place(std::vector<Key>& slots, Key key) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = key.hash() & mask;; i = (i + 1) & mask) {
            Key& slot = slots[i];
            if (slot.bits == Key::kNone) {
                slot = key;
                return Placed::New;
            }
            if (slot.isAlike(key)) {
                if (slot.wasteLength() <= key.wasteLength()) return Placed::Known;
                slot = key;
                return Placed::Shorter;
            }
        }
    }

    void grow() {
        std::vector<Key> larger(slots_.size() * 2);
        for (const Key& key : slots_) {
            if (key.bits != Key::kNone) place(larger, key);
        }
        slots_.swap(larger);
    }

    std::vector<Key> slots_;
    std::size_t count_ = 0;
};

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

bool readColumn(const CardList& pile, int index, Table& table) {
    Column& column = table.position.columns[index];
    column.origin = static_cast<uint8_t>(index);
    std::size_t hidden = 0;
    while (hidden < pile.size() && !pile[hidden].isUp) ++hidden;
    const std::size_t shown = pile.size() - hidden;
    if (hidden > static_cast<std::size_t>(kMaxHidden) || shown > static_cast<std::size_t>(kMaxRun)) return false;
    // The table turns up a card left face down on top at once.
    if (hidden > 0 && shown == 0) return false;
    for (std::size_t i = 0; i < hidden; ++i) table.deal.hidden[index][i] = static_cast<uint8_t>(pile[i].cardId);
    column.down = static_cast<uint8_t>(hidden);
    table.deal.firstBase[index] = static_cast<int8_t>(pile.empty() ? -1 : pile[0].cardId);
    table.deal.columnStates[index] = static_cast<uint32_t>(hidden) + 2;
    for (std::size_t i = hidden; i < pile.size(); ++i) {
        if (!pile[i].isUp) return false;
        if (i > hidden && !fitsOnColumnCard(pile[i].cardId, pile[i - 1].cardId)) return false;
        push(column, pile[i].cardId);
    }
    return true;
}

bool readFoundation(const CardList& pile, int pileNumber, Table& table) {
    if (pile.empty()) return true;
    const int suit = suitOf(pile[0].cardId);
    for (std::size_t rank = 0; rank < pile.size(); ++rank) {
        if (!pile[rank].isUp || pile[rank].cardId != cardOf(static_cast<int>(rank), suit)) return false;
    }
    table.position.foundation[suit] = static_cast<uint8_t>(pile.size());
    table.piles.pileOfSuit[suit] = pileNumber;
    return true;
}

// Stock and waste as one sequence in drawing order: the waste from its bottom
// (drawn first) to its top, then the stock from its top down.
bool readTalon(const CardList& waste, const CardList& stock, Table& table) {
    if (waste.size() + stock.size() > static_cast<std::size_t>(kMaxTalon)) return false;
    int n = 0;
    for (auto it = waste.rbegin(); it != waste.rend(); ++it) {
        if (!it->isUp) return false;
        table.deal.talon[n++] = static_cast<uint8_t>(it->cardId);
    }
    for (auto it = stock.rbegin(); it != stock.rend(); ++it) table.deal.talon[n++] = static_cast<uint8_t>(it->cardId);
    table.deal.talonSize = n;
    table.deal.talonIndex.fill(-1);
    for (int i = 0; i < n; ++i) table.deal.talonIndex[table.deal.talon[i]] = static_cast<int8_t>(i);
    table.position.talonLeft = n ? (1u << n) - 1u : 0u;
    table.position.wasteEnd = static_cast<uint8_t>(waste.size());
    return true;
}

bool hasEveryCardOnce(const std::vector<CardList>& piles) {
    std::array<bool, NUM_CARDS> seen{};
    int count = 0;
    for (const CardList& pile : piles) {
        for (const CardDataKlondike& card : pile) {
            if (card.cardId < 0 || card.cardId >= NUM_CARDS || seen[card.cardId]) return false;
            seen[card.cardId] = true;
            ++count;
        }
    }
    return count == NUM_CARDS;
}

bool readTable(const std::vector<CardList>& piles, int gameMode, Table& table) {
    if (gameMode != GAME_MODE_DRAW_ONE && gameMode != GAME_MODE_DRAW_THREE) return false;
    if (piles.size() != static_cast<std::size_t>(NUM_PILES) || !hasEveryCardOnce(piles)) return false;
    table.deal.gameMode = gameMode;
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        if (!readColumn(piles[c], c, table)) return false;
    }
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        if (!readFoundation(piles[f], f, table)) return false;
    }
    return readTalon(piles[PILE_WASTE], piles[PILE_STOCK], table) && keysFit(table.deal);
}

bool acceptsOnColumn(const Column& column, int card) {
    return column.up > 0 ? fitsOnColumnCard(card, column.top()) : rankOf(card) == kKing;
}

// Turns the search's moves into the records of the model, playing them on a
// copy of the table and spelling out the draws and turns a talon move folds in.
class LineWriter {
public:
    explicit LineWriter(const Table& table) : deal_(table.deal), position_(table.position), piles_(table.piles) {}

    void play(Move move) {
        // A shift is a move of the table like any other.
        if (move.shiftFrom >= 0) {
            play({Kind::ColumnToColumn, static_cast<uint8_t>(move.shiftFrom), move.shiftTo, move.shiftIndex});
            move.shiftFrom = -1;
        }
        switch (move.kind) {
            case Kind::ColumnToColumn: {
                const Column& source = position_.columns[move.from];
                const bool isUpLast = move.index > 0 || source.down == 0;
                line_.push_back({move.from, move.to, {source.cards[move.index], true}, isUpLast});
                break;
            }
            case Kind::ColumnToFoundation: {
                const Column& source = position_.columns[move.from];
                const int card = source.top();
                const bool isUpLast = source.up > 1 || source.down == 0;
                line_.push_back({move.from, piles_.pileFor(suitOf(card)), {card, true}, isUpLast});
                break;
            }
            case Kind::TalonToColumn:
            case Kind::TalonToFoundation: {
                bringToWasteTop(move.from);
                const int card = deal_.talon[move.from];
                const int to = move.kind == Kind::TalonToColumn ? move.to : piles_.pileFor(suitOf(card));
                line_.push_back({PILE_WASTE, to, {card, true}, false});
                break;
            }
            case Kind::FoundationToColumn: {
                const int suit = move.from;
                const int card = cardOf(position_.foundation[suit] - 1, suit);
                line_.push_back({piles_.pileOfSuit[suit], move.to, {card, true}, false});
                if (position_.foundation[suit] == 1) piles_.pileOfSuit[suit] = -1;
                break;
            }
        }
        apply(position_, deal_, move);
    }

    std::vector<MoveKlondike> take() { return std::move(line_); }

private:
    void bringToWasteTop(int talonIndex) {
        // Two passes reach every card a pass can show.
        for (int guard = 0; guard < 4 * kMaxTalon + 4 && wasteTopIndex(position_) != talonIndex; ++guard) {
            const int next = stockTopIndex(position_);
            if (next >= 0) {
                line_.push_back({PILE_STOCK, PILE_WASTE, {deal_.talon[next], false}, false});
                draw(position_, deal_.gameMode);
            } else {
                line_.push_back({PILE_WASTE, PILE_STOCK, {deal_.talon[wasteTopIndex(position_)], true}, false});
                position_.wasteEnd = 0;
            }
        }
    }

    const Deal& deal_;
    Position position_;
    FoundationPiles piles_;
    std::vector<MoveKlondike> line_;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int hiddenCount(const Position& p) {
    int count = 0;
    for (const Column& column : p.columns) count += column.down;
    return count;
}

int foundationCount(const Position& p) {
    return p.foundation[0] + p.foundation[1] + p.foundation[2] + p.foundation[3];
}

constexpr uint64_t kKings = 0xFull << (4 * kKing);

// Cards that some move can pick up now or once unsettled foundation cards
// above them have come down: face-up column cards (any of them heads a run),
// stock and waste cards that draws can bring to the waste's top, and the
// foundation cards that are not settled (the top ones always count). A King
// heading a column of its own is left out: moving it to an empty column
// would change nothing.
uint64_t movableCards(const Position& p, const Deal& deal, const std::array<uint8_t, kMaxTalon>& reachable, int count,
                      const std::array<int, kSuits>& settled) {
    uint64_t movable = 0;
    for (const Column& column : p.columns) {
        for (int j = 0; j < column.up; ++j) movable |= 1ull << column.cards[j];
        if (column.up > 0 && column.down == 0 && rankOf(column.cards[0]) == kKing) movable &= ~(1ull << column.cards[0]);
    }
    for (int k = 0; k < count; ++k) movable |= 1ull << deal.talon[reachable[k]];
    for (int suit = 0; suit < kSuits; ++suit) {
        for (int rank = std::max(0, std::min(settled[suit], p.foundation[suit] - 1)); rank < p.foundation[suit]; ++rank)
            movable |= 1ull << cardOf(rank, suit);
    }
    return movable;
}

// A necessary condition for a win, from a relaxation of the rules that only
// ever allows more. A card is clear (may take a card on it) once nothing lies
// on it; a card leaves the card under it by going up, by moving onto a clear
// card it fits on, or, as a King, into a column that can empty; a card goes
// up once clear (or within reach in the stock) with the card under it on its
// foundation. Stock and waste cards within reach are there to take; others
// come within reach as cards drawn next to them can leave. When some card
// can never go up, no line of play wins.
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

bool mayStillBeWon(const Position& p, const Deal& deal, const std::array<uint8_t, kMaxTalon>& reachable,
                   int reachableCount) {
    uint64_t clear = 0, up = 0, talon = 0, inReach = 0;
    // Per column, bottom first: the hidden cards, then the face-up card on
    // them that must move off before the last hidden card shows; heights[c]
    // of them are still in place. `stackTops` holds the top one of each
    // column with more than one left, `bottoms` the last one of the others.
    std::array<int, kColumns> heights{};
    auto stacked = [&](int c, int h) {
        const Column& column = p.columns[c];
        return h < column.down ? deal.hidden[column.origin][h] : column.cards[0];
    };
    std::array<int8_t, NUM_CARDS> restsOn{};  // the face-up card under a face-up card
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
    for (uint32_t left = p.talonLeft; left; left &= left - 1) talon |= 1ull << deal.talon[std::countr_zero(left)];
    uint32_t reachIndices = 0;
    for (int k = 0; k < reachableCount; ++k) {
        inReach |= 1ull << deal.talon[reachable[k]];
        reachIndices |= 1u << reachable[k];
    }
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
                if (const uint32_t before = p.talonLeft & ((1u << i) - 1u)) shown |= 1u << (31 - std::countl_zero(before));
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

// Depth-first search over the tables reachable from the given one, each
// entered once. Every move is followed by the safe foundation moves, so the
// search only ever stands on tables where none is left.
class Search {
public:
    // How much a hidden card, a card not up and a card still in stock or
    // waste weigh against a table in the best-first search.
    struct Weights {
        int hidden, down, talon;
    };

    Search(const Deal& deal, SolverLimits limits, Weights weights)
        : deal_(deal), limits_(limits), weights_(weights), start_(Clock::now()) {}

    // Depth-first from `root`, on one table whose moves are played and
    // taken back.
    SolveResult run(const Position& root) {
        if (const std::optional<SolveResult> settled = start(root)) return *settled;
        table_ = root;
        if (pushFrame()) return SolveResult::Winnable;
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.next == frame.end) {
                tried_.resize(frame.begin);
                takeBackTo(frame.playedBegin);
                if (!path_.empty()) path_.pop_back();
                frames_.pop_back();
                continue;
            }
            if (outOfBudget()) return SolveResult::Undecided;
            const Move move = tried_[frame.next++].move;
            const std::size_t mark = played_.size();
            playWithSafeMoves(move);
            if (!passesAfter(move, mark) && !mayStillBeWon(table_)) {
                takeBackTo(mark);
                continue;
            }
            path_.push_back(move);
            if (pushFrame(mark)) return SolveResult::Winnable;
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
            Move move;
        };
        std::vector<Node> nodes;
        nodes.push_back({root, 0, {}});
        using Entry = std::pair<int64_t, uint32_t>;
        std::priority_queue<Entry> open;
        open.push({0, 0});
        auto tracePath = [&](uint32_t index) {
            std::vector<Move> reversed;
            for (; index != 0; index = nodes[index].parent) reversed.push_back(nodes[index].move);
            path_.assign(reversed.rbegin(), reversed.rend());
        };
        while (!open.empty()) {
            const uint32_t index = open.top().second;
            open.pop();
            if (outOfBudget()) return SolveResult::Undecided;
            const Position here = nodes[index].position;
            const bool won = generate(here, [&](const Child& child) {
                const uint32_t at = static_cast<uint32_t>(nodes.size());
                nodes.push_back({child.position, index, child.move});
                open.push({progressOf(child.position) * (int64_t{1} << 32) + at, at});
            });
            if (won) {
                nodes.push_back({won_.position, index, won_.move});
                tracePath(static_cast<uint32_t>(nodes.size() - 1));
                return SolveResult::Winnable;
            }
        }
        return SolveResult::Unwinnable;
    }

    int progressOf(const Position& p) const {
        return -(weights_.hidden * hiddenCount(p) + weights_.down * (NUM_CARDS - foundationCount(p)) +
                 weights_.talon * std::popcount(p.talonLeft));
    }

    const std::vector<Move>& path() const { return path_; }
    uint64_t states() const { return states_; }

private:
    struct Child {
        Position position;
        Move move;
        int score = 0;
    };
    // A table of the depth-first search: its moves are tried_[begin, end),
    // and played_ from playedBegin on made it from its parent.
    struct Frame {
        std::size_t begin = 0, end = 0, next = 0;
        std::size_t playedBegin = 0;
    };
    struct Scored {
        Move move;
        int score = 0;
    };
    struct Candidate {
        Move move;
        Key key;
        int score = 0;
        bool won = false;
        int talonCount = 0;
    };

    void takeBackTo(std::size_t mark) {
        while (played_.size() > mark) {
            takeBack(table_, deal_, played_.back());
            played_.pop_back();
        }
    }

    void playWithSafeMoves(Move move) {
        played_.push_back(play(table_, deal_, move));
        playSafeCardsUp(table_, deal_, [&](Move up) { played_.push_back(play(table_, deal_, up)); });
    }

    // The new children of the table in hand, most promising first, as the
    // next frame; true when one of them is won, with its move put on the
    // path. Every child is played once here, for its key and its order, and
    // entered in the seen set at once: the set is far larger than the
    // caches, so each slot is asked for as soon as its key is known and
    // looked at once all are.
    bool pushFrame(std::size_t playedBegin = 0) {
        moves_.clear();
        listMoves(table_, moves_);
        children_.clear();
        const int upBefore = foundationCount(table_);
        for (const Move move : moves_) {
            const std::size_t mark = played_.size();
            playWithSafeMoves(move);
            int turned = 0;
            for (std::size_t k = mark; k < played_.size(); ++k) turned += played_[k].turned;
            const int wentUp = foundationCount(table_) - upBefore;
            children_.push_back({move, keyOf(table_, deal_), 1000 * turned + 10 * wentUp + kindScoreOf(move),
                                 isWon(table_), std::popcount(table_.talonLeft)});
            seen_.prefetch(children_.back().key);
            takeBackTo(mark);
        }
        const std::size_t begin = tried_.size();
        for (const Candidate& child : children_) {
            if (!seen_.insert(child.key) || isWasteDominated(child.key, child.talonCount)) continue;
            ++states_;
            if (child.won) {
                path_.push_back(child.move);
                tried_.resize(begin);
                return true;
            }
            tried_.push_back({child.move, child.score});
        }
        std::stable_sort(tried_.begin() + static_cast<std::ptrdiff_t>(begin), tried_.end(),
                         [](const Scored& a, const Scored& b) { return a.score > b.score; });
        frames_.push_back({begin, tried_.size(), begin, playedBegin});
        return false;
    }

    // Whether the child reached by `move` and the moves up after it (played_
    // from `mark` on) passes mayStillBeWon because its parent did.
    bool passesAfter(Move move, std::size_t mark) const {
        return move.kind == Kind::FoundationToColumn && played_.size() == mark + 1;
    }

    bool outOfBudget() {
        if (states_ >= limits_.maxStates) return true;
        if (states_ >= nextClockCheck_) {
            nextClockCheck_ = states_ + kClockEvery;
            timeUp_ = secondsSince(start_) >= limits_.maxSeconds;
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

    // The talon cards within reach on a table; a move between columns
    // leaves them as they were, so the last answer is kept.
    struct Reach {
        uint32_t talonLeft = ~0u;  // no table has these bits: nothing kept yet
        uint8_t wasteEnd = 0;
        int count = 0;
        std::array<uint8_t, kMaxTalon> talon{};
    };

    const Reach& reachOf(const Position& p) const {
        if (reach_.talonLeft != p.talonLeft || reach_.wasteEnd != p.wasteEnd) {
            reach_.talonLeft = p.talonLeft;
            reach_.wasteEnd = p.wasteEnd;
            reach_.count = reachableTalon(p, deal_, reach_.talon);
        }
        return reach_;
    }

    bool mayStillBeWon(const Position& p) const {
        const Reach& reach = reachOf(p);
        return ::mayStillBeWon(p, deal_, reach.talon, reach.count);
    }

    // Taking a card down from a foundation onto a column changes nothing
    // mayStillBeWon can tell after its first round: the card can go up again
    // at once, and the rest is as before. Cards going up on their own after
    // it may change its answer.
    static bool keepsRelaxation(const Position& before, const Position& after, Move move) {
        return move.kind == Kind::FoundationToColumn && foundationCount(after) + 1 == foundationCount(before);
    }

    // Hands every new table one move away that may still be won to `sink`;
    // true when one of them is won, left in won_.
    template <typename Sink>
    bool generate(const Position& p, Sink&& sink) {
        moves_.clear();
        listMoves(p, moves_);
        pending_.clear();
        for (const Move move : moves_) {
            Child child{p, move, 0};
            apply(child.position, deal_, move);
            playSafeCardsUp(child.position, deal_);
            pending_.push_back({child, keyOf(child.position, deal_), keepsRelaxation(p, child.position, move)});
        }
        // The seen set is far larger than the caches: ask for all the slots
        // before looking at any.
        for (const Pending& candidate : pending_) seen_.prefetch(candidate.key);
        for (const Pending& candidate : pending_) {
            if (!seen_.insert(candidate.key) ||
                isWasteDominated(candidate.key, std::popcount(candidate.child.position.talonLeft)))
                continue;
            ++states_;
            const Position& position = candidate.child.position;
            if (isWon(position)) {
                won_ = candidate.child;
                return true;
            }
            // Every table expanded passed mayStillBeWon; so does a child it
            // reached through a move that leaves that test's answer as it was.
            if (!candidate.passes && !mayStillBeWon(position)) continue;
            sink(candidate.child);
        }
        return false;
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

    // The moves of the search, defined on what the key sees, so that every
    // table sharing a key is offered the same ones: a column's base card (the
    // one on its hidden cards, or on the bare column) onto a parent or into
    // an empty column, an exposable column card up, a stock or waste card
    // within reach up or onto a column, a foundation card down. Moving a
    // face-up card from one parent to the other changes no key and is no
    // move of its own.
    void listMoves(const Position& p, std::vector<Move>& out) const {
        const Places at(p);
        int firstEmpty = -1;
        for (int c = kColumns - 1; c >= 0; --c) {
            if (p.columns[c].up == 0) firstEmpty = c;
        }
        // Empty columns are all alike: one of them is enough.
        auto targetOf = [&](int card) { return rankOf(card) == kKing ? firstEmpty : parentColumnOf(p, at, card); };
        const Reach reach = reachOf(p);
        const std::array<int, kSuits> settled = settledFoundation(p);
        for (int suit = 0; suit < kSuits; ++suit) {
            if (const std::optional<Move> move = columnCardUp(p, at, suit)) out.push_back(*move);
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
                if (kingMovable < 0)
                    kingMovable = (movableCards(p, deal_, reach.talon, reach.count, settled) & kKings) != 0;
                if (!kingMovable) continue;
            }
            const int to = targetOf(base);
            if (to >= 0) out.push_back({Kind::ColumnToColumn, static_cast<uint8_t>(c), static_cast<uint8_t>(to), 0});
        }
        for (int k = 0; k < reach.count; ++k) {
            const int i = reach.talon[k];
            const int card = deal_.talon[i];
            if (fitsOnFoundation(p, card)) {
                out.push_back({Kind::TalonToFoundation, static_cast<uint8_t>(i), 0, 0});
                // In draw three, putting it up leaves stock and waste just
                // as laying it on a column would, and it can come down onto
                // that column whenever a card is to go on it.
                if (deal_.gameMode == GAME_MODE_DRAW_THREE) continue;
            }
            if (const int to = targetOf(card); to >= 0)
                out.push_back({Kind::TalonToColumn, static_cast<uint8_t>(i), static_cast<uint8_t>(to), 0});
        }
        for (int suit = 0; suit < kSuits; ++suit) {
            if (p.foundation[suit] <= settled[suit]) continue;
            if (const int to = targetOf(cardOf(p.foundation[suit] - 1, suit)); to >= 0)
                out.push_back({Kind::FoundationToColumn, static_cast<uint8_t>(suit), static_cast<uint8_t>(to), 0});
        }
    }

    static constexpr uint64_t kClockEvery = 1024;

    const Deal& deal_;
    SolverLimits limits_;
    Weights weights_;
    Clock::time_point start_;
    VisitedSet seen_;
    uint64_t states_ = 0;
    uint64_t nextClockCheck_ = 0;
    bool timeUp_ = false;
    std::vector<Move> moves_;
    mutable Reach reach_;
    // The depth-first search's table and what it takes to walk back up.
    Position table_;
    std::vector<Played> played_;
    std::vector<Scored> tried_;
    std::vector<Candidate> children_;
    struct Pending {
        Child child;
        Key key;
        bool passes = false;
    };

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
    std::vector<Pending> pending_;
    Child won_;
    std::vector<Frame> frames_;
    std::vector<Move> path_;
};

}  // namespace

SolverAnswer KlondikeSolver::solve(const std::vector<CardList>& piles, int gameMode, SolverLimits limits) {
    const Clock::time_point start = Clock::now();
    SolverAnswer answer;
    Table table;
    if (!readTable(piles, gameMode, table)) {
        answer.result = SolveResult::InvalidPosition;
        return answer;
    }
    std::vector<Move> opening;
    Position root = table.position;
    playSafeCardsUp(root, table.deal, [&](Move move) {
        opening.push_back(move);
        apply(root, table.deal, move);
    });

    // Most wins turn up within some thousands of tables best first, by one
    // measure of progress or another, and deals that one measure leads astray
    // often fall to another within a few hundred: cards up alone, or stock
    // and waste alone (ties go to the newest table, so these run nearly depth
    // first). A best-first search's open list costs memory, so past these a
    // depth-first search starts afresh, which keeps only what it has seen.
    struct Pass {
        Search::Weights weights;
        uint64_t states;
    };
    constexpr Pass kPasses[] = {{{6, 2, 1}, 20000}, {{0, 1, 0}, 10000}, {{0, 0, 1}, 10000}, {{1, 0, 0}, 30000}};
    std::vector<Move> line;
    for (const Pass& pass : kPasses) {
        if (!limits.bestFirstPasses) break;
        const SolverLimits some{std::min(pass.states, limits.maxStates - std::min(limits.maxStates, answer.statesVisited)),
                                limits.maxSeconds - secondsSince(start)};
        Search first(table.deal, some, pass.weights);
        answer.result = first.runBestFirst(root);
        answer.statesVisited += first.states();
        line = first.path();
        if (answer.result != SolveResult::Undecided) break;
    }
    if (answer.result == SolveResult::Undecided) {
        const SolverLimits rest{limits.maxStates - std::min(limits.maxStates, answer.statesVisited),
                                limits.maxSeconds - secondsSince(start)};
        Search full(table.deal, rest, {0, 0, 0});
        answer.result = full.run(root);
        answer.statesVisited += full.states();
        line = full.path();
    }
    if (answer.result == SolveResult::Winnable) {
        LineWriter writer(table);
        for (const Move move : opening) writer.play(move);
        Position replay = root;
        for (const Move move : line) {
            writer.play(move);
            apply(replay, table.deal, move);
            playSafeCardsUp(replay, table.deal, [&](Move follow) {
                writer.play(follow);
                apply(replay, table.deal, follow);
            });
        }
        answer.line = writer.take();
    }
    answer.seconds = secondsSince(start);
    return answer;
}

std::vector<MoveKlondike> KlondikeSolver::legalMoves(const std::vector<CardList>& piles, int gameMode) {
    std::vector<MoveKlondike> moves;
    Table table;
    if (!readTable(piles, gameMode, table)) return moves;
    const Position& p = table.position;
    const FoundationPiles& foundations = table.piles;
    auto freeFoundations = [&](int except) {
        std::vector<int> free;
        for (int pile = PILE_FOUNDATION_FIRST; pile <= PILE_FOUNDATION_LAST; ++pile) {
            if (pile != except && foundations.isFree(pile)) free.push_back(pile);
        }
        return free;
    };
    auto addToColumns = [&](int from, int card, bool isUpLast) {
        for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
            if (to != from && acceptsOnColumn(p.columns[to], card)) moves.push_back({from, to, {card, true}, isUpLast});
        }
    };
    auto addToFoundations = [&](int from, int card, bool isUpLast) {
        if (!fitsOnFoundation(p, card)) return;
        if (rankOf(card) > 0) {
            moves.push_back({from, foundations.pileOfSuit[suitOf(card)], {card, true}, isUpLast});
            return;
        }
        for (const int pile : freeFoundations(-1)) moves.push_back({from, pile, {card, true}, isUpLast});
    };

    for (int c = 0; c < kColumns; ++c) {
        const Column& column = p.columns[c];
        for (int j = 0; j < column.up; ++j) {
            const bool isUpLast = j > 0 || column.down == 0;
            addToColumns(c, column.cards[j], isUpLast);
            if (j == column.up - 1) addToFoundations(c, column.cards[j], isUpLast);
        }
    }
    const int wasteTop = wasteTopIndex(p);
    if (wasteTop >= 0) {
        addToColumns(PILE_WASTE, table.deal.talon[wasteTop], false);
        addToFoundations(PILE_WASTE, table.deal.talon[wasteTop], false);
    }
    for (int suit = 0; suit < kSuits; ++suit) {
        if (p.foundation[suit] == 0) continue;
        const int from = foundations.pileOfSuit[suit];
        const int card = cardOf(p.foundation[suit] - 1, suit);
        addToColumns(from, card, false);
        if (rankOf(card) == 0) {
            for (const int pile : freeFoundations(from)) moves.push_back({from, pile, {card, true}, false});
        }
    }
    const int stockTop = stockTopIndex(p);
    if (stockTop >= 0)
        moves.push_back({PILE_STOCK, PILE_WASTE, {table.deal.talon[stockTop], false}, false});
    else if (wasteTop >= 0)
        moves.push_back({PILE_WASTE, PILE_STOCK, {table.deal.talon[wasteTop], true}, false});
    return moves;
}
