// plain-search --draw 1|3 --max-states N  < layout
//
// An exhaustive search of one deal, written apart from the solver and sharing
// none of its code, to check its "lost" answers on whole deals: it reads the
// layout `solver --show` prints (columns bottom first, face-down cards in
// brackets, then the stock from its top) and prints "won", "lost" or
// "too large" after the number of positions it kept.
//
// It makes every move the rules allow, with two shortcuts only, both safe
// with cards coming back from the foundations: a foundation card that no
// card could ever need to rest on (both cards of the other colour one rank
// lower are up, and in turn settled) goes up at once and never comes down;
// and columns are compared as a set, since their order changes nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Card {
    int id;  // rank * 4 + suit; suits 0, 1 black, 2, 3 red
    bool up;
};

int rankOf(int id) {
    return id >> 2;
}
int suitOf(int id) {
    return id & 3;
}
bool isRed(int id) {
    return suitOf(id) >= 2;
}

struct Table {
    std::array<std::vector<Card>, 7> columns;
    std::vector<int> stock;  // top last
    std::vector<int> waste;  // top last
    std::array<int, 4> foundation{};
};

struct Key {
    uint64_t a, b;
    bool operator==(const Key& other) const { return a == other.a && b == other.b; }
};
struct KeyHash {
    std::size_t operator()(const Key& key) const { return key.a; }
};

uint64_t scramble(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// Two independent 64-bit hashes of the whole table: a false match needs both
// to collide, which over some millions of positions does not happen.
Key keyOf(const Table& t) {
    std::vector<std::string> columns;
    for (const std::vector<Card>& column : t.columns) {
        std::string text;
        for (const Card& card : column) text += static_cast<char>(card.id * 2 + (card.up ? 1 : 0));
        columns.push_back(text);
    }
    std::sort(columns.begin(), columns.end());
    std::string text;
    for (const std::string& column : columns) text += column + '|';
    for (int id : t.stock) text += static_cast<char>(id);
    text += '|';
    for (int id : t.waste) text += static_cast<char>(id);
    text += '|';
    for (int count : t.foundation) text += static_cast<char>(count);
    uint64_t a = 1469598103934665603ull, b = 7;
    for (unsigned char c : text) {
        a = (a ^ c) * 1099511628211ull;
        b = scramble(b + c);
    }
    return {a, b};
}

bool fitsOnColumn(int id, const std::vector<Card>& column) {
    if (column.empty()) return rankOf(id) == 12;
    const Card& top = column.back();
    return top.up && rankOf(top.id) == rankOf(id) + 1 && isRed(top.id) != isRed(id);
}

bool fitsOnFoundation(const Table& t, int id) {
    return t.foundation[suitOf(id)] == rankOf(id);
}

// How many cards of `suit` lie up for good.
int settledCount(const std::array<int, 4>& foundation, int suit) {
    std::array<int, 4> settled = foundation;
    for (bool changed = true; changed;) {
        changed = false;
        for (int s = 0; s < 4; ++s) {
            const int cap = (s >= 2 ? std::min(settled[0], settled[1]) : std::min(settled[2], settled[3])) + 1;
            if (settled[s] > cap) {
                settled[s] = cap;
                changed = true;
            }
        }
    }
    return settled[suit];
}

void turnUpTop(std::vector<Card>& column) {
    if (!column.empty()) column.back().up = true;
}

void playSettledCardsUp(Table& t) {
    for (bool moved = true; moved;) {
        moved = false;
        auto tryUp = [&](int id) {
            if (!fitsOnFoundation(t, id)) return false;
            std::array<int, 4> after = t.foundation;
            ++after[suitOf(id)];
            return after[suitOf(id)] <= settledCount(after, suitOf(id));
        };
        for (std::vector<Card>& column : t.columns) {
            if (!column.empty() && tryUp(column.back().id)) {
                ++t.foundation[suitOf(column.back().id)];
                column.pop_back();
                turnUpTop(column);
                moved = true;
            }
        }
        if (!t.waste.empty() && tryUp(t.waste.back())) {
            ++t.foundation[suitOf(t.waste.back())];
            t.waste.pop_back();
            moved = true;
        }
    }
}

bool readCard(std::string text, Card& card) {
    static const char ranks[] = "A23456789TJQK";
    static const char suits[] = "SCDH";
    card.up = true;
    if (!text.empty() && text[0] == '[') {
        card.up = false;
        text = text.substr(1, 2);
    }
    if (text.size() < 2) return false;
    const char* rank = std::strchr(ranks, text[0]);
    const char* suit = std::strchr(suits, text[1]);
    if (!rank || !suit || !*rank || !*suit) return false;
    card.id = static_cast<int>(rank - ranks) * 4 + static_cast<int>(suit - suits);
    return true;
}

bool readTable(std::istream& in, Table& t) {
    std::string line;
    int cards = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, text;
        words >> word;
        Card card{};
        if (word == "column") {
            words >> text;
            const int c = std::atoi(text.c_str()) - 1;
            if (c < 0 || c >= 7) return false;
            while (words >> text) {
                if (!readCard(text, card)) return false;
                t.columns[c].push_back(card);
                ++cards;
            }
        } else if (word == "stock:") {
            while (words >> text) {
                if (!readCard(text, card)) return false;
                t.stock.insert(t.stock.begin(), card.id);
                ++cards;
            }
        }
    }
    return cards == 52;
}

}  // namespace

int main(int argc, char** argv) {
    int draw = 0;
    long long limit = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--draw") == 0) draw = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--max-states") == 0) limit = std::atoll(argv[i + 1]);
    }
    Table start;
    if ((draw != 1 && draw != 3) || limit <= 0 || !readTable(std::cin, start)) {
        std::fprintf(stderr, "usage: plain-search --draw 1|3 --max-states N < layout (as solver --show prints it)\n");
        return 2;
    }
    // Tables are kept with their settled cards up, so that two tables that
    // differ only in those are one.
    playSettledCardsUp(start);
    std::unordered_set<Key, KeyHash> seen;
    std::vector<Table> open{start};
    seen.insert(keyOf(start));
    while (!open.empty()) {
        const Table t = std::move(open.back());
        open.pop_back();
        if (t.foundation[0] + t.foundation[1] + t.foundation[2] + t.foundation[3] == 52) {
            std::printf("won after %zu\n", seen.size());
            return 0;
        }
        std::vector<Table> next;
        auto offer = [&](Table&& child) {
            playSettledCardsUp(child);
            if (seen.insert(keyOf(child)).second) next.push_back(std::move(child));
        };
        for (int c = 0; c < 7; ++c) {
            const std::vector<Card>& column = t.columns[c];
            if (!column.empty() && fitsOnFoundation(t, column.back().id)) {
                Table child = t;
                ++child.foundation[suitOf(column.back().id)];
                child.columns[c].pop_back();
                turnUpTop(child.columns[c]);
                offer(std::move(child));
            }
        }
        if (!t.waste.empty() && fitsOnFoundation(t, t.waste.back())) {
            Table child = t;
            ++child.foundation[suitOf(t.waste.back())];
            child.waste.pop_back();
            offer(std::move(child));
        }
        for (int c = 0; c < 7; ++c) {
            const std::vector<Card>& column = t.columns[c];
            // Every face-up card heading a run of alternating colours.
            for (int i = static_cast<int>(column.size()) - 1; i >= 0 && column[i].up; --i) {
                if (i + 1 < static_cast<int>(column.size())) {
                    const int above = column[i + 1].id, below = column[i].id;
                    if (rankOf(below) != rankOf(above) + 1 || isRed(below) == isRed(above)) break;
                }
                for (int to = 0; to < 7; ++to) {
                    if (to == c || !fitsOnColumn(column[i].id, t.columns[to])) continue;
                    Table child = t;
                    child.columns[to].insert(child.columns[to].end(), child.columns[c].begin() + i,
                                             child.columns[c].end());
                    child.columns[c].resize(i);
                    turnUpTop(child.columns[c]);
                    offer(std::move(child));
                }
            }
        }
        if (!t.waste.empty()) {
            for (int to = 0; to < 7; ++to) {
                if (!fitsOnColumn(t.waste.back(), t.columns[to])) continue;
                Table child = t;
                child.columns[to].push_back({t.waste.back(), true});
                child.waste.pop_back();
                offer(std::move(child));
            }
        }
        for (int suit = 0; suit < 4; ++suit) {
            if (t.foundation[suit] == 0 || t.foundation[suit] <= settledCount(t.foundation, suit)) continue;
            const int id = (t.foundation[suit] - 1) * 4 + suit;
            for (int to = 0; to < 7; ++to) {
                if (t.columns[to].empty() || !fitsOnColumn(id, t.columns[to])) continue;
                Table child = t;
                --child.foundation[suit];
                child.columns[to].push_back({id, true});
                offer(std::move(child));
            }
        }
        if (!t.stock.empty()) {
            Table child = t;
            for (int k = 0; k < draw && !child.stock.empty(); ++k) {
                child.waste.push_back(child.stock.back());
                child.stock.pop_back();
            }
            offer(std::move(child));
        } else if (!t.waste.empty()) {
            Table child = t;
            child.stock.assign(child.waste.rbegin(), child.waste.rend());
            child.waste.clear();
            offer(std::move(child));
        }
        if (static_cast<long long>(seen.size()) > limit) {
            std::printf("too large after %zu\n", seen.size());
            return 0;
        }
        // Moves up first: they were offered first, so they go on top last.
        for (auto it = next.rbegin(); it != next.rend(); ++it) open.push_back(std::move(*it));
    }
    std::printf("lost after %zu\n", seen.size());
    return 0;
}
