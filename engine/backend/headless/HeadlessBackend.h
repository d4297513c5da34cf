#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/backend/headless/TextMeasure.h"
#include "engine/core/RenderBackend.h"

namespace engine::headless {

// Draws nothing: it reads image sizes from the files, measures text with the
// real font, and records what a frame would have shown.
class HeadlessBackend final : public RenderBackend, public PlatformBackend {
public:
    struct DrawCall {
        enum class Kind { Texture, Text, Rect } kind = Kind::Texture;
        std::string name;  // texture path or text
        Vec2 centre;       // world centre of the quad
        Size size;         // world size of the quad
        uint8_t opacity = 255;
    };
    struct MessageBox {
        std::string message, title;
    };

    bool loadTexture(const std::string& fullPath, TextureInfo& out) override;
    void releaseTexture(uintptr_t handle) override;
    Size measureText(const TextStyle& style, const std::string& text) override;
    void beginFrame() override;
    void drawTexture(uintptr_t handle, const Rect& source, Size quad, const Transform& world, Color3B tint,
                     uint8_t opacity) override;
    void drawText(const TextStyle& style, const std::string& text, Size quad, const Transform& world,
                  uint8_t opacity) override;
    void fillRect(const Rect& rect, Color4B color) override;
    void endFrame() override;

    void setKeepScreenOn(bool on) override { keepScreenOn = on; }
    bool openURL(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    void messageBox(const std::string& message, const std::string& title) override {
        messageBoxes.push_back({message, title});
    }

    // The calls of the last frame drawn, in drawing order.
    std::vector<DrawCall> lastFrame;
    uint64_t framesDrawn = 0;
    bool keepScreenOn = false;
    std::vector<std::string> openedUrls;
    std::vector<MessageBox> messageBoxes;

private:
    std::vector<DrawCall> m_current;
    std::map<uintptr_t, std::string> m_textures;
    uintptr_t m_nextHandle = 1;
    TextMeasure m_text;
};

}  // namespace engine::headless
