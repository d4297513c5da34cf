#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

namespace engine {

// Draws a sprite frame or a whole image, centred on its position by default.
// A missing frame or file gives an empty sprite (reported once), never null.
class Sprite : public Node {
public:
    Sprite();
    static Sprite* create();
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    Texture2D* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    // The frame or file name the sprite was made from (for tests and reports).
    const std::string& getResourceName() const { return m_resourceName; }

    void draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) override;

protected:
private:
    RefPtr<SpriteFrame> m_frame;
    std::string m_resourceName;
};

}  // namespace engine
