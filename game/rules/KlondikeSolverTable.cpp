/*
 * Reads the game's piles into the solver's table and turns the moves of a search back into records
 * of the model. Reading refuses a deal that breaks the rules the solver counts on, such as a
 * missing card or a broken run. Writing replays the moves on a copy of the position, since each
 * record is worked out from the state just before its move. Tableau pile numbers serve directly as
 * column indices.
 */
#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {
namespace {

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
    // A factor in keysFit's product: six hidden cards give 8 states, which add 3 bits to the key.
    table.deal.columnStates[index] = static_cast<uint32_t>(hidden) + 2;
    for (std::size_t i = hidden; i < pile.size(); ++i) {
        if (!pile[i].isUp) return false;
        if (i > hidden && !fitsOnColumnCard(pile[i].cardId, pile[i - 1].cardId)) return false;
        push(column, pile[i].cardId);
    }
    return true;
}

// A foundation must hold one suit from rank 0 upward without a gap, so its size alone describes
// it: three cards mean ranks 0, 1 and 2. An empty one notes no pile number.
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
    // One set bit for each card: five cards give 31. With two of them in the waste, wasteEnd is 2,
    // and index 2 is the next to draw.
    table.position.talonLeft = n ? (1u << n) - 1u : 0u;
    table.position.wasteEnd = static_cast<uint8_t>(waste.size());
    return true;
}

// With ids in range and no repeats, a count of NUM_CARDS means that no card is missing. The range
// is tested first because the id then indexes seen.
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

// Turns the search's moves into the records of the model, playing them on a
// copy of the table and spelling out the draws and turns a talon move folds in.
class LineWriter {
public:
    explicit LineWriter(const Table& table) : deal_(table.deal), position_(table.position), piles_(table.piles) {}

    void play(Move move) {
        // A shift is a move of the table like any other.
        if (move.shiftFrom >= 0) {
            // The shift becomes a record of its own, ahead of the main move; clearing shiftFrom
            // then leaves just the main move for the code below.
            play({Kind::ColumnToColumn, static_cast<uint8_t>(move.shiftFrom), move.shiftTo, move.shiftIndex});
            move.shiftFrom = -1;
        }
        switch (move.kind) {
            case Kind::ColumnToColumn: {
                const Column& source = position_.columns[move.from];
                // False when the whole face-up run leaves and bares a hidden card: index 0 with
                // down 3 gives false, while index 1 or down 0 gives true.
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
                // This may add several records and change wasteEnd, so it must come before the
                // card's own record.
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
                // When its last card leaves, the suit gives up its pile number, but only after the
                // record above has used it.
                if (position_.foundation[suit] == 1) piles_.pileOfSuit[suit] = -1;
                break;
            }
        }
        apply(position_, deal_, move);
    }

    std::vector<MoveKlondike> take() { return std::move(line_); }

private:
    // Draws, or turns the waste over once the stock is empty, until the wanted card tops the
    // waste, with one record for each step. If three cards are left, all in the waste, and one is
    // drawn at a time, reaching the first takes a turn and a draw.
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

    // Held by reference, so the table must outlive the writer; the position and the piles are
    // copies that play can change.
    const Deal& deal_;
    Position position_;
    FoundationPiles piles_;
    std::vector<MoveKlondike> line_;
};

}  // namespace

// Expects a fresh table, as empty foundations leave their entries untouched, and its contents
// count only after a true return. The ids are checked before the readers run because they index
// arrays; keysFit comes last because it needs the column states and talon size.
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

// The opening is written as it stands, while moves of the line can bring safe cards up that the
// line itself leaves out. The replay starts at root, so root has to be the position the opening
// leads to.
std::vector<MoveKlondike> writeLine(const Table& table, const std::vector<Move>& opening, const Position& root,
                                    const std::vector<Move>& line) {
    LineWriter writer(table);
    for (const Move move : opening) writer.play(move);
    Position replay = root;
    for (const Move move : line) {
        writer.play(move);
        apply(replay, table.deal, move);
        // After other moves the safe cards are worked out from the replay; the callback plays each
        // on both the writer and the replay to keep them in step.
        if (move.leadsOn) continue;
        playSafeCardsUp(replay, table.deal, [&](Move follow) {
            writer.play(follow);
            apply(replay, table.deal, follow);
        });
    }
    return writer.take();
}

}  // namespace klondike_solver
