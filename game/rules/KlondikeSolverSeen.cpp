#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define QD_SOLVER_LARGE_PAGES 1
#endif

#include "game/rules/KlondikeSolverDetail.h"
#include "game/rules/KlondikeSolverSeenSet.h"

namespace klondike_solver {

// Whether every key of the deal fits the 64 bits. It always does for a
// table the game reaches (at most about 61 bits), since a column with hidden
// cards also holds a face-up one.
bool keysFit(const Deal& deal) {
    double states = 1.0;
    for (int c = 0; c < kColumns; ++c) states *= deal.columnStates[c];
    return std::log2(states) + 4 * kSuits + deal.talonSize + 5 < 63.0;
}

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kCacheLine = 64;

}  // namespace

SlotStore::SlotStore(std::size_t count) : size_(count) {
    const std::size_t bytes = count * sizeof(uint64_t);
    // Smaller sets fit the processor's page map as they are, and where no
    // large pages are to be had, aligning to one would only waste memory.
#ifdef QD_SOLVER_LARGE_PAGES
    const std::size_t alignment = bytes >= kLargePage ? kLargePage : kCacheLine;
#else
    const std::size_t alignment = kCacheLine;
#endif
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    // posix_memalign rather than aligned_alloc: older phone systems lack the
    // latter.
    void* memory = nullptr;
    if (posix_memalign(&memory, alignment, rounded) != 0) throw std::bad_alloc();
    slots_ = static_cast<uint64_t*>(memory);
#ifdef QD_SOLVER_LARGE_PAGES
    // Only advice: without large pages the set works the same, only slower.
    if (alignment == kLargePage) madvise(slots_, rounded, MADV_HUGEPAGE);
#endif
    std::memset(slots_, 0xFF, bytes);  // every slot Key::kNone
}

SlotStore::~SlotStore() {
    std::free(slots_);
}

}  // namespace klondike_solver
