#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/RenderBackend.h"

namespace engine {

namespace {
// Of a frame of 16.7 ms, what making the next scene's pictures may take:
// more where the fade's frames draw nothing themselves.
constexpr double kWarmUpPerFrame = 0.006;
constexpr double kWarmUpPerFrameUnderACover = 0.010;
}  // namespace

Scene* Scene::create() {
    return createAndInit<Scene>();
}
bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() {
    return createAndInit<Layer>();
}
bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    if (!scene) return nullptr;
    auto* t = new TransitionFade(duration, scene, color);
    // createAndInit cannot reach the private constructor, so its steps are done by hand here.
    t->Scene::init();
    t->autorelease();
    return t;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // The incoming scene starts at once, under the fade, as it would on a device.
    if (m_in && !m_in->isRunning()) m_in->onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    Scene::onExit();
    unscheduleUpdate();
}

void TransitionFade::update(float dt) {
    m_elapsed = std::min(m_duration, m_elapsed + dt);
    if (isFinished()) Director::getInstance()->finishTransition(this);
}

Color4B TransitionFade::cover() const {
    const float half = m_duration / 2;
    const float amount = half > 0 ? (inFirstHalf() ? m_elapsed / half : 1 - (m_elapsed - half) / half) : 0;
    return {m_color.r, m_color.g, m_color.b, static_cast<uint8_t>(std::clamp(amount, 0.0f, 1.0f) * 255)};
}

void TransitionFade::warmUp(RenderBackend& renderer) {
    // While the old scene fades, the new one's pictures are made a slice a
    // frame: its first frame would otherwise make them all at once.
    const double slice = renderer.coversFramesItself() ? kWarmUpPerFrameUnderACover : kWarmUpPerFrame;
    if (inFirstHalf() && m_in && renderer.beginWarmUp(slice)) {
        m_in->visit(renderer, Transform(), 255);
        renderer.endWarmUp();
    }
}

void TransitionFade::draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) {
    Scene* shown = inFirstHalf() ? m_out.get() : m_in.get();
    if (shown) shown->visit(renderer, Transform(), 255);
    // Where the colour is laid over the frames for us, a frame of the fade
    // shows the same scene as the one before and needs no drawing at all.
    if (!renderer.coversFramesItself()) {
        Size s = Director::getInstance()->getWinSize();
        renderer.fillRect(Rect(0, 0, s.width, s.height), cover());
    }
    warmUp(renderer);
}

}  // namespace engine
