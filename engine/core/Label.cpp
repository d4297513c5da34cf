/*
 * Holds one text with its style and keeps the node's content size equal to the measured text.
 * Creation and setString measure through the render backend, and draw hands the text, style and
 * size to the renderer.
 */
#include "engine/core/Label.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Texture.h"

namespace engine {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size,
                            TextHAlignment hAlignment) {
    auto* label = createAndInit<Label>();
    label->m_fontFile = fontFile;
    label->m_style.fontPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (label->m_style.fontPath.empty()) reportMissingResource("font", fontFile);
    label->m_style.fontSize = fontSize;
    label->m_alignment = hAlignment;
    label->m_text = text;
    // Has to follow the font path, size and text, since all three go into the measurement.
    label->measure();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    measure();
}

void Label::enableShadow(Color4B color, Size offset, int) {
    m_style.shadow = true;
    m_style.shadowColor = color;
    m_style.shadowOffset = {offset.width, offset.height};
}

void Label::measure() {
    RenderBackend* r = renderBackend();
    if (m_style.fontPath.empty() || !r) {
        setContentSize({});
        return;
    }
    setContentSize(r->measureText(m_style, m_text));
}

void Label::draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) {
    if (m_style.fontPath.empty() || m_text.empty() || opacity == 0) return;
    // A copy, so the stored alpha is not reduced again each frame. Alpha 200 at opacity 128 gives
    // 25600 / 255, so 100.
    TextStyle style = m_style;
    style.color.a = static_cast<uint8_t>(style.color.a * opacity / 255);
    renderer.drawText(style, m_text, getContentSize(), world, opacity);
}

}  // namespace engine
