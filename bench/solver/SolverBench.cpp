// solver --draw 1|3 --deals N --seed S [--max-states K] [--max-seconds T] [--threads N] [--replay]
//
// --replay plays every line of a win through the model, as the table would,
// and counts the lines that do not end in a won game.
//
// Solves N seeded deals, each on one thread (one at a time unless --threads
// says more), and prints how many can be won. Deal i is the deck shuffled by a std::mt19937 seeded with S + i,
// with the same algorithm as a new game, and dealt by the model.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeSolver.h"
#include "game/rules/PlayAsTable.h"

namespace {

struct Options {
    int draw = 0;
    long long deals = -1;
    long long seed = -1;
    SolverLimits limits;
    bool verbose = false;
    bool show = false;
    bool replay = false;
    int threads = 1;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "solver: %s\n"
                 "usage: solver --draw 1|3 --deals N --seed S [--max-states K] [--max-seconds T] [--threads N] "
                 "[--verbose] [--show] [--replay]\n",
                 problem);
    std::exit(2);
}

bool parseNumber(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--verbose" || name == "--show" || name == "--replay") {
            (name == "--verbose" ? options.verbose : name == "--show" ? options.show : options.replay) = true;
            continue;
        }
        if (i + 1 >= argc) usage(("missing value after " + name).c_str());
        const char* value = argv[++i];
        long long number = 0;
        if (name == "--max-seconds") {
            char* end = nullptr;
            options.limits.maxSeconds = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(options.limits.maxSeconds > 0)) usage("bad --max-seconds");
            continue;
        }
        if (!parseNumber(value, number) || number < 0) usage(("bad value for " + name).c_str());
        if (name == "--draw" && (number == 1 || number == 3))
            options.draw = static_cast<int>(number);
        else if (name == "--deals")
            options.deals = number;
        else if (name == "--seed" && number <= 0xffffffffLL)
            options.seed = number;
        else if (name == "--threads" && number >= 1 && number <= 64)
            options.threads = static_cast<int>(number);
        else if (name == "--max-states" && number > 0)
            options.limits.maxStates = static_cast<uint64_t>(number);
        else
            usage(("bad option " + name + " " + value).c_str());
    }
    if (options.draw == 0 || options.deals <= 0 || options.seed < 0) usage("--draw, --deals and --seed are required");
    return options;
}

// The shuffle of a new game, driven by a given generator.
CardList shuffledDeck(const KlondikeManager& model, std::mt19937& generator) {
    CardList deck = model.listCardDeck;
    KlondikeManager::shuffleDeck(deck, generator);
    return deck;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Columns bottom first (face-down cards in brackets), then the stock from its top.
void showDeal(const std::vector<CardList>& piles) {
    auto name = [](const CardDataKlondike& card) {
        static const char ranks[] = "A23456789TJQK";
        static const char suits[] = "SCDH";
        std::string text{ranks[card.cardId >> 2], suits[card.cardId & 3]};
        return card.isUp ? text : "[" + text + "]";
    };
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        std::printf("column %d:", c + 1);
        for (const CardDataKlondike& card : piles[c]) std::printf(" %s", name(card).c_str());
        std::printf("\n");
    }
    std::printf("stock:");
    for (auto it = piles[PILE_STOCK].rbegin(); it != piles[PILE_STOCK].rend(); ++it)
        std::printf(" %s", name({it->cardId, true}).c_str());
    std::printf("\n");
}

bool lineWins(KlondikeManager model, const std::vector<MoveKlondike>& line) {
    for (const MoveKlondike& move : line) {
        if (!playAsTable(model, move)) return false;
    }
    return model.checkGameComplete();
}

const char* nameOf(SolveResult result) {
    switch (result) {
        case SolveResult::Winnable:
            return "winnable";
        case SolveResult::Unwinnable:
            return "unwinnable";
        case SolveResult::Undecided:
            return "undecided";
        case SolveResult::InvalidPosition:
            return "invalid";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const int gameMode = options.draw == 3 ? GAME_MODE_DRAW_THREE : GAME_MODE_DRAW_ONE;
    // The model reads the draw mode from the settings when a line is replayed.
    settingsKlondike()->gameMode = gameMode;
    long long replayed = 0, replayFailed = 0;
    struct Outcome {
        SolveResult result = SolveResult::Undecided;
        uint64_t states = 0;
        double millis = 0.0;
        std::size_t moves = 0;
    };
    const std::size_t total = static_cast<std::size_t>(options.deals);
    std::vector<Outcome> outcomes(total);
    // Each thread takes the next deal and solves it alone; the report comes
    // out in deal order whatever the number of threads.
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    std::size_t reported = 0;
    auto report = [&] {
        // Called with `reporting` held: prints every deal solved in order so far.
        while (reported < total && outcomes[reported].millis > 0.0) {
            const Outcome& o = outcomes[reported];
            if (options.verbose)
                std::printf("deal %zu seed %lld: %s, %llu states, %.3f ms, %zu moves\n", reported,
                            options.seed + static_cast<long long>(reported), nameOf(o.result),
                            static_cast<unsigned long long>(o.states), o.millis, o.moves);
            ++reported;
            // A long run shows where it stands now and then.
            if (reported % 10000 == 0 && reported < total) {
                long long counts[3] = {0, 0, 0};
                for (std::size_t k = 0; k < reported; ++k)
                    ++counts[outcomes[k].result == SolveResult::Winnable     ? 0
                             : outcomes[k].result == SolveResult::Unwinnable ? 1
                                                                             : 2];
                std::printf("after %zu deals: winnable %lld, unwinnable %lld, undecided %lld\n", reported, counts[0],
                            counts[1], counts[2]);
            }
        }
        std::fflush(stdout);
    };
    auto work = [&] {
        for (std::size_t i = next++; i < total; i = next++) {
            std::mt19937 generator(static_cast<uint32_t>(options.seed + static_cast<long long>(i)));
            KlondikeManager model;
            model.DoDealCard(shuffledDeck(model, generator));
            // Timed from outside: what a caller waits for, the answer's own
            // clock aside (it starts after the call has begun and stops
            // before the answer is handed back).
            const auto called = std::chrono::steady_clock::now();
            const SolverAnswer answer = KlondikeSolver::solve(model.listPile, gameMode, options.limits);
            const double millis =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - called).count();
            std::lock_guard<std::mutex> lock(reporting);
            // Replayed one at a time: the model's moves ask for sounds.
            if (options.replay && answer.result == SolveResult::Winnable) {
                ++replayed;
                if (!lineWins(model, answer.line)) {
                    ++replayFailed;
                    std::printf("seed %lld: the line does not win through the model\n",
                                options.seed + static_cast<long long>(i));
                }
            }
            if (options.show) {
                std::printf("deal %zu seed %lld\n", i, options.seed + static_cast<long long>(i));
                showDeal(model.listPile);
            }
            // A solve always takes some time, so millis > 0 marks it done.
            outcomes[i] = {answer.result, answer.statesVisited, std::max(millis, 1e-6), answer.line.size()};
            report();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < options.threads; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    long long won = 0, lost = 0, open = 0;
    uint64_t states = 0, mostStates = 0;
    std::vector<double> millis;
    millis.reserve(total);
    for (const Outcome& o : outcomes) {
        millis.push_back(o.millis);
        states += o.states;
        mostStates = std::max(mostStates, o.states);
        if (o.result == SolveResult::Winnable)
            ++won;
        else if (o.result == SolveResult::Unwinnable)
            ++lost;
        else
            ++open;
    }
    const double n = static_cast<double>(options.deals);
    std::printf("draw %d, seeds %lld..%lld, max states %llu, max seconds %g, threads %d\n", options.draw, options.seed,
                options.seed + options.deals - 1, static_cast<unsigned long long>(options.limits.maxStates),
                options.limits.maxSeconds, options.threads);
    std::printf("states: mean %.0f, most %llu; max %.1f ms\n", static_cast<double>(states) / n,
                static_cast<unsigned long long>(mostStates), percentile(millis, 1.0));
    std::printf("winnable %lld of %lld (%.2f %%), unwinnable %lld, undecided %lld, median %.3f ms, p99 %.2f ms\n", won,
                options.deals, 100.0 * static_cast<double>(won) / n, lost, open, percentile(millis, 0.5),
                percentile(millis, 0.99));
    // A solve is deterministic but for where time cuts it off, so a deal
    // decided within t seconds here is decided with a budget of t.
    long long quick = 0;
    for (const Outcome& o : outcomes) quick += o.result != SolveResult::Undecided && o.millis <= 100.0;
    std::printf("decided %.2f %% (within 0.1 s %.2f %%), p99.9 %.2f ms\n", 100.0 * static_cast<double>(won + lost) / n,
                100.0 * static_cast<double>(quick) / n, percentile(millis, 0.999));
    if (options.replay) std::printf("lines replayed %lld, not winning %lld\n", replayed, replayFailed);
    return 0;
}
