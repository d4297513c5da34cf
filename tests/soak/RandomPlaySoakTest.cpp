#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "tests/play/BoardFixture.h"
#include "tests/soak/Deck.h"
#include "tests/soak/RandomPlayer.h"
#include "tests/soak/SoakGame.h"

namespace {

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

struct FinalTable {
    std::vector<CardList> piles;
    int score = 0;
    int moves = 0;
    bool operator==(const FinalTable&) const = default;
};

// FNV-1a over a game's seed, its final piles, score, move count and undo
// history. The digests of the games are summed, so that the one figure does
// not depend on how the seeds were split between processes: scripts/soak adds
// the processes' sums. It shows a change of the move code left every game as
// it was.
class GameDigest {
public:
    explicit GameDigest(uint32_t seed) { add(seed); }
    void add(int64_t value) {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xFFu;
            m_hash *= 0x100000001b3u;
        }
    }
    void add(const CardDataKlondike& card) {
        add(card.cardId);
        add(card.isUp);
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325u;
};

uint64_t digestOf(uint32_t seed, const FinalTable& table, const std::vector<MoveKlondike>& history) {
    GameDigest digest(seed);
    for (const CardList& pile : table.piles) {
        digest.add(static_cast<int64_t>(pile.size()));
        for (const CardDataKlondike& card : pile) digest.add(card);
    }
    digest.add(table.score);
    digest.add(table.moves);
    digest.add(static_cast<int64_t>(history.size()));
    for (const MoveKlondike& move : history) {
        digest.add(move.fromPile);
        digest.add(move.toPile);
        digest.add(move.card);
        digest.add(move.isUpLast);
    }
    return digest.value();
}

// The whole app, launched through KlondikeApplication, under the board
// fixture's checks of the table.
class RandomPlaySoakTest : public play_test::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        game = std::make_unique<soak::SoakGame>(*harness, "");
        game->launch();
        game->finishStartUp();
        ASSERT_NE(game->board, nullptr);
        scene = game->scene;
        board = game->board;
    }
    void TearDown() override {
        game.reset();
        BoardTest::TearDown();
    }

    // The same start for every run of a seed: options from the seed, the menu
    // bar away, no popup open, and a new deal through the play popup.
    std::string startGame(soak::RandomPlayer& player, uint32_t seed) {
        SettingsKlondike* s = settings();
        MenuKlondike* menu = game->menu;
        if (menu->isPopupPlayOpen) menu->inActivePopupPlay();
        if (menu->popupOption->isVisible()) menu->inActivePopupOption();
        if (menu->isMenuShown) menu->updateMenu();
        s->gameMode = static_cast<int>((seed ^ (seed / 10)) % 2);
        if (s->isLeftHanded != ((seed / 2) % 2 == 1)) {
            s->isLeftHanded = !s->isLeftHanded;
            scene->updateForLeftHanded(s->isLeftHanded);
        }
        return player.newGameFromMenu();
    }

    // Plays game `seed` to a win or to its last step, checking every step.
    FinalTable playGame(uint32_t seed, soak::PlayCounts& counts) {
        soak::RandomPlayer player(*game, seed);
        // Most games are short scrambles; every tenth is played to its end, mostly with fair moves.
        const bool toTheEnd = seed % 10 == 0;
        player.smartShare = toTheEnd ? 85 : 30;
        player.allowDeals = !toTheEnd;
        const int steps = toTheEnd ? 600 : 25;
        std::string problem = startGame(player, seed);
        if (!problem.empty()) ADD_FAILURE() << "game " << seed << ", start: " << problem;
        for (int i = 0; i < steps && problem.empty() && !HasFailure() && !player.won(); ++i) {
            problem = player.step();
            if (problem.empty()) problem = soak::deckProblem(*model());
            if (problem.empty() && !player.won()) {
                const std::string score = "Score: " + std::to_string(settings()->currentScore);
                const std::string moves = "Moves: " + std::to_string(settings()->currentMove);
                if (game->hub->labelScore->getString() != score || game->hub->labelMoves->getString() != moves)
                    problem = "the score bar shows " + game->hub->labelScore->getString() + ", " +
                              game->hub->labelMoves->getString() + " for " + score + ", " + moves;
                else
                    expectTableMatchesModel();
            }
            if (!problem.empty() || HasFailure()) ADD_FAILURE() << "game " << seed << ", step " << i << ": " << problem;
        }
        counts.games += 1;
        counts.steps += player.counts.steps;
        counts.saves += player.counts.saves;
        counts.frames += player.counts.frames;
        counts.mismatches += player.counts.mismatches;
        counts.wins += player.won() ? 1 : 0;
        return {model()->listPile, settings()->currentScore, settings()->currentMove};
    }

    std::unique_ptr<soak::SoakGame> game;
};

// Seeded random games on the real game screen: touches, drags, taps, draws,
// undos, hints, the options, the background and the play popup. After every
// step the 52 cards are each in one pile, every sprite rests where the model
// says, and score and moves are what the scoring table makes of the moves
// made and undone. A seed played again gives the same final table.
// QD_SOAK_GAMES sets the number of games, QD_SOAK_FIRST_GAME the first seed.
TEST_F(RandomPlaySoakTest, RandomGamesFollowTheModelAndTheScoringTable) {
    const int games = envInt("QD_SOAK_GAMES", 200);
    const uint32_t first = static_cast<uint32_t>(envInt("QD_SOAK_FIRST_GAME", 1));
    soak::PlayCounts counts;
    // Two short games and the first played to its end are played again at the end.
    std::map<uint32_t, FinalTable> finals;
    uint64_t digest = 0;
    for (int g = 0; g < games && !HasFailure(); ++g) {
        const uint32_t seed = first + static_cast<uint32_t>(g);
        const FinalTable table = playGame(seed, counts);
        digest += digestOf(seed, table, model()->listMoveUndo);
        if (g < 2 || (seed % 10 == 0 && finals.size() < 3)) finals.emplace(seed, table);
    }
    for (const auto& [seed, table] : finals) {
        if (HasFailure()) break;
        SCOPED_TRACE("game " + std::to_string(seed) + " played again");
        soak::PlayCounts again;
        EXPECT_EQ(playGame(seed, again), table);
    }
    std::printf("games played: %ld, steps: %ld, frames: %ld, wins: %ld, saves: %ld, crashes: 0, mismatches: %ld\n",
                counts.games, counts.steps, counts.frames, counts.wins, counts.saves, counts.mismatches);
    std::printf("final tables digest: %016llx over games %u to %u\n", static_cast<unsigned long long>(digest), first,
                first + static_cast<uint32_t>(counts.games) - 1);
    EXPECT_EQ(counts.mismatches, 0);
}

}  // namespace
