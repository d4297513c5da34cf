#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/KlondikeManager.h"

// The messages between the page's game and its solver worker: arrays of
// 32-bit integers. Both sides are built from this header, but a message is
// still checked when read, since a worker script could be stale.
namespace webworker {

enum Verdict : int32_t { kStillWinnable = 0, kWinnableAfterUndos = 1, kNeverWinnable = 2, kNoAnswer = 3 };

struct AnalyseRequest {
    int32_t mode = 0;
    int32_t milliseconds = 0;
    std::vector<std::vector<CardList>> positions;  // newest first
};

// A card as one integer: its id, and 64 when it lies face up.
inline int32_t encodeCard(const CardDataKlondike& c) {
    return c.cardId | (c.isUp ? 64 : 0);
}

std::vector<int32_t> encodeAnalyse(const AnalyseRequest& request);
bool decodeAnalyse(const char* data, int size, AnalyseRequest& out);

}  // namespace webworker
