#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

// EXACT_FIT scales each axis on its own and may distort; the other policies use one scale for
// both.
enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

// The drawing surface: its size in screen pixels and the design resolution
// that the game lays itself out in.
class View : public Ref {
public:
    static View* create(const std::string& name, Size frameSize);

    const std::string& getViewName() const { return m_name; }
    Size getFrameSize() const { return m_frameSize; }
    void setFrameSize(Size s);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Under the fixed-width fit, a frame wider than this (width over height)
    // is fitted as if it were only this wide, and shows the design between
    // bars: a window can be far wider than any phone, and a table laid out
    // in a strip too short for it is unplayable. 0 (the default): the frame's
    // own shape, however wide.
    void setWidestAspect(float widthOverHeight);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    Vec2 getVisibleOrigin() const;
    Size getVisibleSize() const;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

private:
    View(std::string name, Size frame) : m_name(std::move(name)), m_frameSize(frame) {}
    void recompute();

    std::string m_name;
    Size m_frameSize;
    Size m_requestedDesign;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::FIXED_WIDTH;
    float m_scaleX = 1, m_scaleY = 1;
    float m_widestAspect = 0;
};

}  // namespace engine
