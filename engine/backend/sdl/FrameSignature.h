#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/sdl/Damage.h"
#include "engine/core/RenderBackend.h"

namespace engine::sdl {

// A render backend that draws nothing: it folds every draw call of a frame
// (texture handle, source rectangle, quad, world transform, tint, opacity,
// text and its style, filled rectangles) into one 64-bit value, in drawing
// order. Two frames with the same value look the same, so the runner presents
// a frame only when the value moved. Loading and measuring go to `target`,
// so game code that creates sprites or labels mid-frame sees the real backend.
class FrameSignature final : public RenderBackend {
public:
    explicit FrameSignature(RenderBackend& target) : m_target(target) {}

    bool loadTexture(const std::string& fullPath, TextureInfo& out) override {
        return m_target.loadTexture(fullPath, out);
    }
    void releaseTexture(uintptr_t handle) override { m_target.releaseTexture(handle); }
    Size measureText(const TextStyle& style, const std::string& text) override {
        return m_target.measureText(style, text);
    }

    void beginFrame() override;
    void drawTexture(uintptr_t handle, const Rect& source, Size quad, const Transform& world, Color3B tint,
                     uint8_t opacity) override;
    void drawText(const TextStyle& style, const std::string& text, Size quad, const Transform& world,
                  uint8_t opacity) override;
    void fillRect(const Rect& rect, Color4B color) override;
    void endFrame() override;
    bool coversFramesItself() const override { return m_target.coversFramesItself(); }

    // The value of the last finished frame; 0 before any.
    uint64_t value() const { return m_value; }
    // Draw calls in the last finished frame.
    size_t callCount() const { return m_calls.size(); }
    // The last finished frame's calls, each with every output pixel it may
    // touch under the mapping set below (the backend snaps quads to whole
    // pixels and centres text rasterised at its own size: the boxes allow for both).
    const std::vector<DrawnCall>& calls() const { return m_calls; }
    // Design space to output pixels, for the boxes; takes effect at the next frame.
    void setOutputMapping(const Transform& designToOutput) { m_toOutput = designToOutput; }

    // The same folding, for state drawn outside the walk (the dialog, the output size).
    class Hasher {
    public:
        void add(uint64_t v);
        void add(float v);
        void add(const std::string& s);
        void add(const Transform& t);
        uint64_t value() const { return m_h; }

    private:
        uint64_t m_h = 0x6a09e667f3bcc908ull;
    };

private:
    void record(const Hasher& call, const PixelBox& box);

    RenderBackend& m_target;
    Transform m_toOutput;
    Hasher m_current;
    std::vector<DrawnCall> m_currentCalls;
    uint64_t m_value = 0;
    std::vector<DrawnCall> m_calls;
};

}  // namespace engine::sdl
