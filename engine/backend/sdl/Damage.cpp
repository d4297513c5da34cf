#include "engine/backend/sdl/Damage.h"

#include <algorithm>
#include <limits>

namespace engine::sdl {
namespace {

// Unites `b` with every box of the set it overlaps, taking them out, until
// it overlaps none: what is left of the set stays disjoint from the result.
PixelBox swallowOverlapping(std::vector<PixelBox>& set, PixelBox b) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < set.size(); ++i)
            if (set[i].intersects(b)) {
                b = b.united(set[i]);
                set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
    }
    return b;
}

// Takes out the two boxes whose union wastes least and gives that union.
PixelBox takeCheapestPair(std::vector<PixelBox>& set) {
    size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < set.size(); ++i)
        for (size_t j = i + 1; j < set.size(); ++j) {
            const long long waste = set[i].united(set[j]).area() - set[i].area() - set[j].area();
            if (waste < best) {
                best = waste;
                bi = i;
                bj = j;
            }
        }
    const PixelBox u = set[bi].united(set[bj]);
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(bj));
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(bi));
    return u;
}

// Adds `b` to a set of disjoint boxes, swallowing every box it touches; past
// `maxBoxes` the two boxes whose union wastes least are merged (which may
// swallow others in turn).
void add(std::vector<PixelBox>& set, PixelBox b, size_t maxBoxes) {
    if (b.empty()) return;
    set.push_back(swallowOverlapping(set, b));
    if (set.size() > std::max<size_t>(maxBoxes, 1)) add(set, takeCheapestPair(set), maxBoxes);
}

}  // namespace

PixelBox PixelBox::united(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::intersected(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

std::vector<PixelBox> disjointBoxes(const std::vector<PixelBox>& boxes, size_t maxBoxes) {
    std::vector<PixelBox> set;
    for (const PixelBox& b : boxes) add(set, b, maxBoxes);
    return set;
}

std::vector<PixelBox> damageBetween(std::span<const DrawnCall> before, std::span<const DrawnCall> now,
                                    size_t maxBoxes) {
    size_t head = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const size_t oldEnd = before.size() - tail, newEnd = now.size() - tail;
    std::vector<PixelBox> set;
    if (oldEnd - head == newEnd - head) {
        // Place by place: a pixel no changed call covers is covered by the
        // same calls at the same places in both frames.
        for (size_t i = head; i < oldEnd; ++i)
            if (!(before[i] == now[i])) {
                add(set, before[i].box, maxBoxes);
                add(set, now[i].box, maxBoxes);
            }
    } else {
        for (size_t i = head; i < oldEnd; ++i) add(set, before[i].box, maxBoxes);
        for (size_t i = head; i < newEnd; ++i) add(set, now[i].box, maxBoxes);
    }
    return set;
}

}  // namespace engine::sdl
