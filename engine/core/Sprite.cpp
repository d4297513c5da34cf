/*
 * Turns whole images and atlas frames into a node that draws them. The factories that take a
 * source build an empty sprite first and then try to give it a frame. Setting a frame also sets
 * the content size, and draw does nothing while there is none. A sprite made from a file or frame
 * name keeps that name even when the lookup fails.
 */
#include "engine/core/Sprite.h"

#include "engine/core/RenderBackend.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return createAndInit<Sprite>();
}

Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* s = create();
    if (Texture2D* t = TextureCache::getInstance()->addImage(imageFile)) {
        Size size = t->getContentSize();
        s->setSpriteFrame(SpriteFrame::create(t, Rect(0, 0, size.width, size.height), false, {}, size));
    }
    s->m_resourceName = imageFile;
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s = create();
    s->setSpriteFrame(frameName);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    if (texture) {
        Size size = texture->getContentSize();
        s->setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height), false, {}, size));
        s->m_resourceName = texture->getPath();
    }
    return s;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // RefPtr retains the new frame before it releases the old one, so setting the current frame
    // again keeps it alive.
    m_frame = frame;
    // The original size makes a trimmed frame take the same room in a layout as the full image.
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    m_resourceName = frameName;
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) reportMissingResource("sprite frame", frameName);
    setSpriteFrame(f);
}

void Sprite::draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) {
    if (!m_frame || !m_frame->getTexture() || opacity == 0) return;
    const Rect& r = m_frame->getRect();
    Size orig = m_frame->getOriginalSize();
    Size quad = m_frame->isRotated() ? Size(r.size.height, r.size.width) : r.size;
    // An untrimmed frame fills its original size; a trimmed one sits at its offset.
    Vec2 at((orig.width - quad.width) / 2 + m_frame->getOffset().x,
            (orig.height - quad.height) / 2 + m_frame->getOffset().y);
    // The frame's centre sits at the original's centre plus the offset: an unrotated 30x20 frame
    // from a 40x40 original with offset (2, -3) starts at (5 + 2, 10 - 3) = (7, 7).
    Transform t = world * Transform::translation(at.x, at.y);
    if (m_frame->isRotated()) {
        // Stored turned a quarter clockwise in the atlas: turn it back.
        t = t * Transform{0, 1, -1, 0, quad.width, 0};
        renderer.drawTexture(m_frame->getTexture()->getHandle(), r, r.size, t, getColor(), opacity);
        return;
    }
    renderer.drawTexture(m_frame->getTexture()->getHandle(), r, quad, t, getColor(), opacity);
}

}  // namespace engine
