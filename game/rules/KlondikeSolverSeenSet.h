#pragma once

// The seen set: its slots and its look-ups, inline (they are the search's
// hot path); the slots' memory is in KlondikeSolverSeen.cpp.

#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {

// Slots for the seen set. A set of some million keys is spread over far
// more 4 KiB pages than the processor can map at once, so that nearly every
// look-up also misses in the address translation; where the system offers
// large pages, a set that large asks for them.
class SlotStore {
public:
    explicit SlotStore(std::size_t count);
    ~SlotStore();
    SlotStore(const SlotStore&) = delete;
    SlotStore& operator=(const SlotStore&) = delete;

    std::size_t size() const { return size_; }
    uint64_t* data() { return slots_; }
    const uint64_t* data() const { return slots_; }
    void swap(SlotStore& other) {
        std::swap(slots_, other.slots_);
        std::swap(size_, other.size_);
    }

private:
    uint64_t* slots_ = nullptr;
    std::size_t size_ = 0;
};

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
        const uint64_t* slots = slots_.data();
        for (std::size_t i = key.hash() & mask;; i = (i + 1) & mask) {
            const Key slot{slots[i]};
            if (slot.bits == Key::kNone) return false;
            if (slot.isAlike(key)) return true;
        }
    }

    void prefetch(Key key) const { __builtin_prefetch(&slots_.data()[key.hash() & (slots_.size() - 1)]); }

    // Whether entering `keys` more could double the set, and how long the
    // next doubling is expected to take: about twice the last (the set
    // doubles), with as much again to spare.
    bool growsWithin(std::size_t keys) const { return (count_ + keys + 1) * 2 > slots_.size(); }
    Clock::duration nextGrowTime() const { return lastGrow_ * 3; }

private:
    static constexpr std::size_t kInitialSlots = 1u << 12;

    enum class Placed { New, Shorter, Known };

    static Placed place(SlotStore& store, Key key) {
        const std::size_t mask = store.size() - 1;
        uint64_t* slots = store.data();
        for (std::size_t i = key.hash() & mask;; i = (i + 1) & mask) {
            uint64_t& slot = slots[i];
            if (slot == Key::kNone) {
                slot = key.bits;
                return Placed::New;
            }
            if (Key{slot}.isAlike(key)) {
                if (Key{slot}.wasteLength() <= key.wasteLength()) return Placed::Known;
                slot = key.bits;
                return Placed::Shorter;
            }
        }
    }

    void grow() {
        const Clock::time_point start = Clock::now();
        SlotStore larger(slots_.size() * 2);
        const uint64_t* slots = slots_.data();
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots[i] != Key::kNone) place(larger, Key{slots[i]});
        }
        slots_.swap(larger);
        lastGrow_ = Clock::now() - start;
    }

    SlotStore slots_;
    std::size_t count_ = 0;
    Clock::duration lastGrow_{};
};

}  // namespace klondike_solver
