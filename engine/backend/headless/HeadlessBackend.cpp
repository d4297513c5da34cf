/*
 * Answers the engine's render calls without a screen. Loading a texture reads only its PNG header
 * and ties a new handle to the file path, so that later draws can be recorded by path. Draw calls
 * gather in m_current from beginFrame on, and endFrame publishes them as lastFrame, so a reader
 * never sees a half-built frame there.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <cmath>
#include <fstream>

namespace engine::headless {
namespace {

// Width and height from a PNG's IHDR chunk; no pixels are decoded.
bool readPngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    // The 24 bytes are the 8-byte signature, the chunk's length and type at 4 bytes each, then
    // width and height. A shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (header[i] != sig[i]) return false;
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return false;
    // PNG stores numbers high byte first: 00 00 04 38 gives 1080. A value with its top bit set
    // turns negative and fails the range check below.
    auto be32 = [&](int at) {
        return static_cast<int>((uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
                                (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]));
    };
    w = be32(16);
    h = be32(20);
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

HeadlessBackend::DrawCall makeCall(HeadlessBackend::DrawCall::Kind kind, std::string name, Size quad,
                                   const Transform& world, uint8_t opacity) {
    // Size is the length of the transformed edges, so rotation leaves it alone: a 100x50 quad
    // scaled by 2 and turned a quarter records 200x100.
    Vec2 c = world.apply({quad.width / 2, quad.height / 2});
    Vec2 x = world.apply({quad.width, 0}) - world.apply({0, 0});
    Vec2 y = world.apply({0, quad.height}) - world.apply({0, 0});
    return {kind, std::move(name), c, Size(std::hypot(x.x, x.y), std::hypot(y.x, y.y)), opacity};
}

}  // namespace

bool HeadlessBackend::loadTexture(const std::string& fullPath, TextureInfo& out) {
    int w = 0, h = 0;
    if (!readPngSize(fullPath, w, h)) return false;
    // Handles count up from 1 and are not reused after a release, so a stale one finds no path and
    // is drawn with an empty name.
    out.handle = m_nextHandle++;
    out.width = w;
    out.height = h;
    m_textures[out.handle] = fullPath;
    return true;
}

void HeadlessBackend::releaseTexture(uintptr_t handle) {
    m_textures.erase(handle);
}

Size HeadlessBackend::measureText(const TextStyle& style, const std::string& text) {
    return m_text.measure(style.fontPath, static_cast<int>(std::lround(style.fontSize)), text);
}

void HeadlessBackend::beginFrame() {
    m_current.clear();
}

void HeadlessBackend::drawTexture(uintptr_t handle, const Rect&, Size quad, const Transform& world, Color3B,
                                  uint8_t opacity) {
    auto it = m_textures.find(handle);
    m_current.push_back(
        makeCall(DrawCall::Kind::Texture, it == m_textures.end() ? std::string() : it->second, quad, world, opacity));
}

void HeadlessBackend::drawText(const TextStyle&, const std::string& text, Size quad, const Transform& world,
                               uint8_t opacity) {
    m_current.push_back(makeCall(DrawCall::Kind::Text, text, quad, world, opacity));
}

void HeadlessBackend::fillRect(const Rect& rect, Color4B color) {
    m_current.push_back({DrawCall::Kind::Rect, "", {rect.getMidX(), rect.getMidY()}, rect.size, color.a});
}

void HeadlessBackend::endFrame() {
    // The swap leaves the older frame in m_current until the next beginFrame clears it.
    lastFrame.swap(m_current);
    ++framesDrawn;
}

}  // namespace engine::headless
