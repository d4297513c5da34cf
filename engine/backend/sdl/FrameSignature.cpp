#include "engine/backend/sdl/FrameSignature.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {
namespace {

// splitmix64's finaliser: every input bit reaches every output bit, so values
// that differ in one low bit (a sprite moved by one ulp) still differ.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

enum Call : uint64_t { kTexture = 1, kText = 2, kRect = 3 };

}  // namespace

void FrameSignature::Hasher::add(uint64_t v) {
    m_h = mix(m_h ^ mix(v + 0x9e3779b97f4a7c15ull));
}

void FrameSignature::Hasher::add(float v) {
    v += 0.0f;  // -0 and +0 draw alike
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    add(static_cast<uint64_t>(bits));
}

void FrameSignature::Hasher::add(const std::string& s) {
    // FNV-1a over the bytes, then the length, so "ab"+"c" and "a"+"bc" differ.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    add(h);
    add(static_cast<uint64_t>(s.size()));
}

void FrameSignature::Hasher::add(const Transform& t) {
    add(t.a);
    add(t.b);
    add(t.c);
    add(t.d);
    add(t.tx);
    add(t.ty);
}

void FrameSignature::beginFrame() {
    m_current = Hasher();
    m_currentCalls.clear();
}

namespace {

// Every output pixel the quad (0,0)-(w,h) of `t` may touch, `margin` pixels
// wider on each side than its corners say.
PixelBox quadBox(const Transform& t, Size quad, float marginX, float marginY) {
    const Vec2 c[4] = {t.apply({0, 0}), t.apply({quad.width, 0}), t.apply({quad.width, quad.height}),
                       t.apply({0, quad.height})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Far outside any output: clamp, so the casts below stay defined.
    auto clampCoord = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0e8f, 1.0e8f) : 0.0f; };
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return {-100000000, -100000000, 100000000, 100000000};
    return {static_cast<int>(std::floor(clampCoord(minX - marginX))),
            static_cast<int>(std::floor(clampCoord(minY - marginY))),
            static_cast<int>(std::ceil(clampCoord(maxX + marginX))),
            static_cast<int>(std::ceil(clampCoord(maxY + marginY)))};
}

uint64_t rgba(Color4B c) {
    return (uint64_t(c.r) << 24) | (uint64_t(c.g) << 16) | (uint64_t(c.b) << 8) | c.a;
}

void addStyle(FrameSignature::Hasher& h, const TextStyle& style) {
    h.add(style.fontPath);
    h.add(style.fontSize);
    h.add(rgba(style.color));
    h.add(static_cast<uint64_t>(style.shadow));
    if (style.shadow) {
        h.add(rgba(style.shadowColor));
        h.add(style.shadowOffset.x);
        h.add(style.shadowOffset.y);
    }
}

// Text is drawn at its raster size, centred on the quad, when the two are
// within 4 % or 2 pixels of each other; the shadow is the same box moved.
PixelBox textBox(const Transform& toOutput, const TextStyle& style, Size quad) {
    PixelBox box = quadBox(toOutput, quad, 0, 0);
    if (style.shadow)
        box = box.united(
            quadBox(toOutput * Transform::translation(style.shadowOffset.x, style.shadowOffset.y), quad, 0, 0));
    const float mx = 0.05f * static_cast<float>(box.x1 - box.x0) + 3,
                my = 0.05f * static_cast<float>(box.y1 - box.y0) + 3;
    return {static_cast<int>(std::floor(static_cast<float>(box.x0) - mx)),
            static_cast<int>(std::floor(static_cast<float>(box.y0) - my)),
            static_cast<int>(std::ceil(static_cast<float>(box.x1) + mx)),
            static_cast<int>(std::ceil(static_cast<float>(box.y1) + my))};
}

}  // namespace

void FrameSignature::record(const Hasher& call, const PixelBox& box) {
    m_current.add(call.value());
    m_currentCalls.push_back({call.value(), box});
}

void FrameSignature::drawTexture(uintptr_t handle, const Rect& source, Size quad, const Transform& world, Color3B tint,
                                 uint8_t opacity) {
    // What the real backend skips does not count: an invisible change needs no frame.
    if (opacity == 0) return;
    Hasher h;
    h.add(static_cast<uint64_t>(kTexture));
    h.add(static_cast<uint64_t>(handle));
    h.add(source.origin.x);
    h.add(source.origin.y);
    h.add(source.size.width);
    h.add(source.size.height);
    h.add(quad.width);
    h.add(quad.height);
    h.add(world);
    h.add(rgba({tint.r, tint.g, tint.b, opacity}));
    // Whole-pixel snapping moves an edge by half a pixel at most.
    record(h, quadBox(m_toOutput * world, quad, 1, 1));
}

void FrameSignature::drawText(const TextStyle& style, const std::string& text, Size quad, const Transform& world,
                              uint8_t opacity) {
    if (text.empty() || opacity == 0) return;
    Hasher h;
    h.add(static_cast<uint64_t>(kText));
    h.add(text);
    addStyle(h, style);
    h.add(quad.width);
    h.add(quad.height);
    h.add(world);
    h.add(static_cast<uint64_t>(opacity));
    record(h, textBox(m_toOutput * world, style, quad));
}

void FrameSignature::fillRect(const Rect& rect, Color4B color) {
    if (color.a == 0) return;
    Hasher h;
    h.add(static_cast<uint64_t>(kRect));
    h.add(rect.origin.x);
    h.add(rect.origin.y);
    h.add(rect.size.width);
    h.add(rect.size.height);
    h.add(rgba(color));
    record(h, quadBox(m_toOutput * Transform::translation(rect.origin.x, rect.origin.y), rect.size, 1, 1));
}

void FrameSignature::endFrame() {
    m_current.add(static_cast<uint64_t>(m_currentCalls.size()));
    m_value = m_current.value();
    m_calls.swap(m_currentCalls);
}

}  // namespace engine::sdl
