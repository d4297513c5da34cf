#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/RenderBackend.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

// One line of TrueType text. Its content size is the text's advance width by
// the font's line height, measured with the real font.
class Label : public Node {
public:
    Label();
    // A missing font is reported once and gives an empty label, never null.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::LEFT);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setTextColor(Color4B color) { m_style.color = color; }
    Color4B getTextColor() const { return m_style.color; }
    // Blur is accepted for the interface's sake; shadows are always sharp.
    void enableShadow(Color4B color = Color4B::black(), Size offset = Size(2, -2), int blurRadius = 0);
    void disableShadow() { m_style.shadow = false; }
    bool isShadowEnabled() const { return m_style.shadow; }
    Vec2 getShadowOffset() const { return m_style.shadowOffset; }
    Color4B getShadowColor() const { return m_style.shadowColor; }
    void setHorizontalAlignment(TextHAlignment a) { m_alignment = a; }
    TextHAlignment getHorizontalAlignment() const { return m_alignment; }
    float getFontSize() const { return m_style.fontSize; }
    const std::string& getFontFile() const { return m_fontFile; }

    void draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) override;

protected:
private:
    void measure();

    std::string m_text;
    std::string m_fontFile;
    TextStyle m_style;
    TextHAlignment m_alignment = TextHAlignment::LEFT;
};

}  // namespace engine
