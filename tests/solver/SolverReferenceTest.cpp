#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/rules/RulesFixture.h"
#include "tests/solver/SolverTestSupport.h"

namespace solver_test {
namespace {

enum class Plain { Won, Lost, TooLarge };

std::string keyOf(const KlondikeManager& m) {
    std::string key;
    for (const CardList& pile : m.listPile) {
        for (const CardDataKlondike& card : pile) key += static_cast<char>(card.cardId * 2 + (card.isUp ? 1 : 0));
        key += '|';
    }
    return key;
}

// Foundation cards that no card could ever need to rest on: both cards of
// the other colour one rank lower are up and, in turn, settled.
bool isSettled(const KlondikeManager& m, int pile) {
    std::array<int, 4> count{}, settled{};
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        if (!m.listPile[f].empty()) count[m.listPile[f].front().cardId & 3] = static_cast<int>(m.listPile[f].size());
    }
    settled = count;
    for (bool changed = true; changed;) {
        changed = false;
        for (int suit = 0; suit < 4; ++suit) {
            const int limit = suit > 1 ? std::min(settled[0], settled[1]) + 1 : std::min(settled[2], settled[3]) + 1;
            if (settled[suit] > limit) {
                settled[suit] = limit;
                changed = true;
            }
        }
    }
    const int suit = m.listPile[pile].front().cardId & 3;
    return settled[suit] == count[suit];
}

// Every table the model's own moves reach, with none of the solver's
// shortcuts but one (settled foundation cards stay up, without which an end
// game's tables are past counting): the answer the solver's prunings must
// never change. Moves up are tried first, so that wins turn up soon.
Plain plainSearch(const KlondikeManager& start, std::size_t limit) {
    std::unordered_set<std::string> seen{keyOf(start)};
    std::vector<KlondikeManager> open{start};
    while (!open.empty()) {
        KlondikeManager m = std::move(open.back());
        open.pop_back();
        if (m.checkGameComplete()) return Plain::Won;
        std::vector<MoveKlondike> moves = modelMoves(m);
        std::stable_partition(moves.begin(), moves.end(),
                              [](const MoveKlondike& move) { return !isFoundationPile(move.toPile); });
        for (const MoveKlondike& move : moves) {
            if (isFoundationPile(move.fromPile) && isTableauPile(move.toPile) && isSettled(m, move.fromPile)) continue;
            KlondikeManager next = m;
            if (!playAsTable(next, move)) continue;
            next.listMoveUndo.clear();  // the history changes no move
            if (!seen.insert(keyOf(next)).second) continue;
            if (seen.size() > limit) return Plain::TooLarge;
            open.push_back(std::move(next));
        }
    }
    return Plain::Lost;
}

// An end game: the top 1 to `mostTaken` cards of each suit taken off the foundations
// and dealt into columns (face down under one face-up card) and into the
// stock and waste, which get between `fewest` and `most` of them.
void layOutEndGame(KlondikeManager& m, std::mt19937& random, int fewest, int most, int mostTaken) {
    m.listPile.assign(NUM_PILES, CardList{});
    CardList out;
    for (int suit = 0; suit < 4; ++suit) {
        const int taken = std::uniform_int_distribution<int>(1, mostTaken)(random);
        for (int rank = 0; rank < 13 - taken; ++rank)
            m.listPile[PILE_FOUNDATION_FIRST + suit].push_back({rank * 4 + suit, true});
        for (int rank = 13 - taken; rank < 13; ++rank) out.push_back({rank * 4 + suit, false});
    }
    std::shuffle(out.begin(), out.end(), random);
    const int size = static_cast<int>(out.size());
    const int talon = std::uniform_int_distribution<int>(std::min(fewest, size), std::min(most, size))(random);
    const int waste = std::uniform_int_distribution<int>(0, talon)(random);
    for (int i = 0; i < talon; ++i) {
        CardDataKlondike card = out.back();
        out.pop_back();
        card.isUp = i < waste;
        m.listPile[i < waste ? PILE_WASTE : PILE_STOCK].push_back(card);
    }
    // Few columns, so that cards lie deep and some block others for good.
    const int columns = std::uniform_int_distribution<int>(2, 4)(random);
    for (const CardDataKlondike& card : out)
        m.listPile[std::uniform_int_distribution<int>(0, columns - 1)(random)].push_back(card);
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) {
        if (!m.listPile[column].empty()) m.listPile[column].back().isUp = true;
    }
    m.numOfCardIsUp = rules_test::countFaceUpInPlay(m);
}

class SolverReferenceTest : public rules_test::RulesTest {
protected:
    struct Checked {
        int won = 0, lost = 0;
    };

    // Lays out end games from seeds 1..seeds (stock and waste as
    // layOutEndGame takes them) in the draw mode `gameModeOf` gives, and
    // checks the solver's answer on each that the plain search can decide.
    template <typename GameMode>
    Checked compareWithPlainSearch(unsigned seeds, GameMode&& gameModeOf, int fewest, int most, int mostTaken) {
        constexpr std::size_t kLimit = 20000;
        Checked checked;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            std::mt19937 random(seed);
            const int gameMode = gameModeOf(seed);
            settings().gameMode = gameMode;
            layOutEndGame(model, random, fewest, most, mostTaken);
            const Plain plain = plainSearch(model, kLimit);
            if (plain == Plain::TooLarge) continue;
            SCOPED_TRACE("seed " + std::to_string(seed) + " draw " + (gameMode ? "three" : "one"));
            plain == Plain::Won ? ++checked.won : ++checked.lost;
            // As the solver runs, and with its best-first passes left out, so
            // that the depth-first search decides these too.
            SolverLimits quick;
            quick.bestFirstPasses = false;
            for (const SolverLimits limits : {SolverLimits{}, quick}) {
                SCOPED_TRACE(limits.bestFirstPasses ? "as it runs" : "depth-first only");
                const SolverAnswer answer = KlondikeSolver::solve(model.listPile, gameMode, limits);
                if (plain == Plain::Won) {
                    EXPECT_EQ(answer.result, SolveResult::Winnable);
                    if (answer.result == SolveResult::Winnable) expectLineWins(model, answer.line);
                } else {
                    EXPECT_EQ(answer.result, SolveResult::Unwinnable);
                }
            }
        }
        return checked;
    }
};

TEST_F(SolverReferenceTest, AgreesWithAPlainSearchOnEndGames) {
    const Checked checked = compareWithPlainSearch(
        160, [](unsigned seed) { return seed % 2 ? GAME_MODE_DRAW_THREE : GAME_MODE_DRAW_ONE; }, 0, 6, 5);
    // Both answers must have been put to the test.
    EXPECT_GT(checked.won, 20);
    EXPECT_GT(checked.lost, 5);
}

// Long stocks in draw three, where which cards a pass shows hangs on which
// cards have left the stock before and after them.
TEST_F(SolverReferenceTest, AgreesWithAPlainSearchOnLongDrawThreeStocks) {
    const Checked checked = compareWithPlainSearch(
        120, [](unsigned) { return GAME_MODE_DRAW_THREE; }, 9, 18, 7);
    EXPECT_GT(checked.won, 10);
    EXPECT_GT(checked.lost, 5);
}

// Long stocks in draw one, where the search lays a stock card only in the
// move that needs it, chains of them from a King down, and leaves out a
// table whose stock holds less than one seen with the same columns.
TEST_F(SolverReferenceTest, AgreesWithAPlainSearchOnLongDrawOneStocks) {
    const Checked checked = compareWithPlainSearch(
        60, [](unsigned) { return GAME_MODE_DRAW_ONE; }, 9, 18, 7);
    // With that much stock hardly any is lost: what is put to the test is
    // that no win is missed.
    EXPECT_GT(checked.won, 10);
}

}  // namespace
}  // namespace solver_test
