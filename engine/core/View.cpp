/*
 * Fits a design resolution to the frame and reports which part of the design is visible. The
 * setters store their input and call recompute, which derives the scales and the effective design
 * size that the getters read. The requested design is kept apart from the effective one, so
 * repeated resizes do not build on earlier results.
 */
#include "engine/core/View.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
GLContextAttrs g_attrs;
}

View* View::create(const std::string& name, Size frameSize) {
    auto* v = new View(name, frameSize);
    v->m_requestedDesign = frameSize;
    v->m_designSize = frameSize;
    v->autorelease();
    return v;
}

void View::setFrameSize(Size s) {
    m_frameSize = s;
    recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    m_requestedDesign = {width, height};
    m_policy = policy;
    recompute();
}

void View::setWidestAspect(float widthOverHeight) {
    m_widestAspect = std::max(0.0f, widthOverHeight);
    recompute();
}

void View::recompute() {
    Size d = m_requestedDesign;
    // A zero-sized frame keeps the last scales and avoids dividing by zero; the stored request
    // applies at the next valid size.
    if (m_frameSize.width <= 0 || m_frameSize.height <= 0 || d.width <= 0 || d.height <= 0) return;
    m_scaleX = m_frameSize.width / d.width;
    m_scaleY = m_frameSize.height / d.height;
    switch (m_policy) {
        case ResolutionPolicy::FIXED_WIDTH: {
            // The width stays; the height follows the screen's aspect.
            const float widest = m_widestAspect > 0 ? m_frameSize.height * m_widestAspect : m_frameSize.width;
            // Frame 2000x1000, design width 1000, widest aspect 1.5: the scale is 1500 / 1000 =
            // 1.5 and the height ceil(1000 / 1.5) = 667.
            m_scaleX = m_scaleY = std::min(m_frameSize.width, widest) / d.width;
            d.height = std::ceil(m_frameSize.height / m_scaleX);
            break;
        }
        case ResolutionPolicy::FIXED_HEIGHT:
            m_scaleX = m_scaleY;
            d.width = std::ceil(m_frameSize.width / m_scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
            break;
        case ResolutionPolicy::NO_BORDER:
            m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
            break;
        case ResolutionPolicy::EXACT_FIT:
            break;
    }
    m_designSize = d;
}

Vec2 View::getVisibleOrigin() const {
    // The larger scale crops one axis, and the origin centres the crop: design 500x1000 in a
    // 1000x1000 frame scales by 2, shows 500x500 and starts at (0, 250).
    if (m_policy == ResolutionPolicy::NO_BORDER)
        return {(m_designSize.width - m_frameSize.width / m_scaleX) / 2,
                (m_designSize.height - m_frameSize.height / m_scaleY) / 2};
    return {0, 0};
}

Size View::getVisibleSize() const {
    if (m_policy == ResolutionPolicy::NO_BORDER) return {m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY};
    return m_designSize;
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_attrs = attrs;
}
GLContextAttrs View::getGLContextAttrs() {
    return g_attrs;
}

}  // namespace engine
