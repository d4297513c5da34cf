/*
 * Flattens a question for the solver into integers and rebuilds it, checking each value on the
 * way. Both directions walk the same order: mode, milliseconds, number of positions, then each
 * position's pile count and each pile's card count and cards. A change to one needs the same
 * change in the other.
 */
#include "app/web/WorkerProtocol.h"

#include <cstring>

namespace webworker {

std::vector<int32_t> encodeAnalyse(const AnalyseRequest& request) {
    std::vector<int32_t> out{request.mode, request.milliseconds, static_cast<int32_t>(request.positions.size())};
    for (const std::vector<CardList>& piles : request.positions) {
        out.push_back(static_cast<int32_t>(piles.size()));
        for (const CardList& pile : piles) {
            out.push_back(static_cast<int32_t>(pile.size()));
            for (const CardDataKlondike& c : pile) out.push_back(encodeCard(c));
        }
    }
    return out;
}

// On false `out` may be partly filled and must not be used.
bool decodeAnalyse(const char* data, int size, AnalyseRequest& out) {
    if (!data || size < 0 || size % static_cast<int>(sizeof(int32_t)) != 0) return false;
    std::vector<int32_t> v(static_cast<size_t>(size) / sizeof(int32_t));
    if (!v.empty()) std::memcpy(v.data(), data, v.size() * sizeof(int32_t));
    size_t at = 0;
    auto next = [&](int32_t& x) {
        if (at >= v.size()) return false;
        x = v[at++];
        return true;
    };
    int32_t count = 0;
    if (!next(out.mode) || !next(out.milliseconds) || !next(count) || count < 0) return false;
    out.positions.clear();
    for (int32_t p = 0; p < count; ++p) {
        int32_t piles = 0;
        if (!next(piles) || piles != 13) return false;
        std::vector<CardList> table(13);
        for (CardList& pile : table) {
            int32_t n = 0;
            if (!next(n) || n < 0 || n > 52) return false;
            for (int32_t i = 0; i < n; ++i) {
                int32_t code = 0;
                // Code 69 is 64 + 5: card 5, face up. Ids 52 to 63 fit the six bits but name no
                // card, and a negative code fails the first mask.
                if (!next(code) || (code & ~127) != 0 || (code & 63) >= 52) return false;
                pile.push_back({code & 63, (code & 64) != 0});
            }
        }
        out.positions.push_back(std::move(table));
    }
    // Integers left over mean that the two sides disagree on the layout, so they fail the message
    // too.
    return at == v.size();
}

}  // namespace webworker
