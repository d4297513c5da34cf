#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::sdl {

// A rectangle of output pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelBox united(const PixelBox& o) const;
    PixelBox intersected(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// One draw call of a frame as the damage planner sees it: what it draws
// (a hash of everything that decides its pixels) and every pixel it may touch.
struct DrawnCall {
    uint64_t key = 0;
    PixelBox box;
    bool operator==(const DrawnCall&) const = default;
};

// The parts of the output that differ between two frames drawn over the same
// output, in drawing order. Outside the boxes it returns, both frames cover
// every pixel with the same calls in the same order, so the old pixels are
// the new ones. The common head and tail are skipped; in between, calls are
// compared place by place when both frames have as many, else all of them
// count. The boxes are disjoint (a pixel must not be drawn twice in one
// frame, or blending would count it twice), at most `maxBoxes`, merged
// where merging costs little.
std::vector<PixelBox> damageBetween(std::span<const DrawnCall> before, std::span<const DrawnCall> now,
                                    size_t maxBoxes = 8);

// Merges boxes until none overlap and there are at most maxBoxes.
std::vector<PixelBox> disjointBoxes(const std::vector<PixelBox>& boxes, size_t maxBoxes);

}  // namespace engine::sdl
