#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Types.h"

namespace engine {

struct TextureInfo {
    uintptr_t handle = 0;
    int width = 0;
    int height = 0;
};

struct TextStyle {
    std::string fontPath;
    float fontSize = 12;
    Color4B color = Color4B::white();
    bool shadow = false;
    Color4B shadowColor = Color4B::black();
    Vec2 shadowOffset;
};

// What a backend must offer the core to load and draw. Everything is in design
// units with y growing upwards; the backend maps it onto its surface.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Reads the image's size (and its pixels, when the backend draws); false
    // when the file is missing or not an image.
    virtual bool loadTexture(const std::string& fullPath, TextureInfo& out) = 0;
    virtual void releaseTexture(uintptr_t handle) = 0;
    // The box a single line of text takes: advance width and the font's line height.
    // Size() when the font cannot be opened.
    virtual Size measureText(const TextStyle& style, const std::string& text) = 0;

    virtual void beginFrame() = 0;
    // Draws the texture's `source` rectangle (pixels, y down from the top of the
    // image) onto the quad (0,0)-(w,h) of `world`.
    virtual void drawTexture(uintptr_t handle, const Rect& source, Size quad, const Transform& world, Color3B tint,
                             uint8_t opacity) = 0;
    // Draws one line of text filling the quad (0,0)-(w,h) of `world`.
    virtual void drawText(const TextStyle& style, const std::string& text, Size quad, const Transform& world,
                          uint8_t opacity) = 0;
    virtual void fillRect(const Rect& rect, Color4B color) = 0;
    virtual void endFrame() = 0;
    // Inside a frame: the draws up to endWarmUp() show nothing, but make what
    // they would need (decoded images, copies, rasterised text) for about
    // `seconds` of work, so that a scene still to come costs its first frame
    // little. False (and nothing to do) where nothing is worth making ahead.
    virtual bool beginWarmUp(double seconds) {
        (void)seconds;
        return false;
    }
    virtual void endWarmUp() {}
    // True where whatever shows the frames lays a uniform colour over them
    // itself (a page composites a layer over its canvas): a fade then hands
    // its colour on instead of blending it into every pixel of every frame.
    virtual bool coversFramesItself() const { return false; }
};

// Device services a backend provides.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual void setKeepScreenOn(bool on) = 0;
    virtual bool openURL(const std::string& url) = 0;
    // The simple native message box: one button, does not return an answer.
    virtual void messageBox(const std::string& message, const std::string& title) = 0;
    // Whether a box of the backend's own covers the scene now.
    virtual bool isMessageBoxOpen() const { return false; }
};

// The installed backends; the core draws nothing and does nothing without them.
RenderBackend* renderBackend();
void setRenderBackend(RenderBackend* backend);
PlatformBackend* platformBackend();
void setPlatformBackend(PlatformBackend* backend);

}  // namespace engine
