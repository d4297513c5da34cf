#pragma once

// The stocks of draw one's tables kept for each state of the columns and
// foundations (see Search::isStockDominated): one flat table rather than a
// map of lists, since a search of a second holds some hundred thousand
// states, and freeing a list for each took some ten milliseconds past the
// deadline.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {

// Open addressing, where the stocks of one state take a slot each, found
// from the state's hash. A stock dropped leaves a mark that keeps later
// slots of the run reachable.
class StockSets {
public:
    StockSets() : slots_(kInitialSlots) {}

    // True when a stock holding more than `stock` is kept for `state`;
    // otherwise keeps `stock` and drops those it holds (the same one too).
    bool isHeldWithinAnother(uint64_t state, uint32_t stock) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        std::size_t free = kNoSlot;
        std::size_t i = mix(state) & mask;
        for (; slots_[i].state != kEmpty; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.state == kDropped) {
                if (free == kNoSlot) free = i;
                continue;
            }
            if (slot.state != state) continue;
            if ((stock & ~slot.stock) == 0 && stock != slot.stock) return true;
            if ((slot.stock & ~stock) == 0) {
                slot.state = kDropped;
                if (free == kNoSlot) free = i;
            }
        }
        if (free == kNoSlot) {
            free = i;
            ++used_;
        }
        slots_[free] = {state, stock};
        return false;
    }

private:
    struct Slot {
        uint64_t state = kEmpty;
        uint32_t stock = 0;
    };
    // A state is the key without its talon bits and waste length: it never
    // fills all 64 bits.
    static constexpr uint64_t kEmpty = ~0ull;
    static constexpr uint64_t kDropped = ~0ull - 1;
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    static constexpr std::size_t kInitialSlots = 1u << 10;

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.state == kEmpty || slot.state == kDropped) continue;
            std::size_t i = mix(slot.state) & mask;
            while (slots_[i].state != kEmpty) i = (i + 1) & mask;
            slots_[i] = slot;
            ++used_;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;  // slots holding a stock or a mark
};

}  // namespace klondike_solver
