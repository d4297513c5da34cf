/*
 * Drives one frame at a time through step(): queued functions, a pending scene change, scheduled
 * updates, actions, drawing, then the autorelease pool. Scene requests only fill m_next, and the
 * swap happens at that fixed point in the frame, so a scene is not replaced in the middle of its
 * own update. A fade runs as the current scene until finishTransition() puts its incoming scene in
 * its place.
 */
#include "engine/core/Director.h"

#include <utility>

#include "engine/core/RenderBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes may be released during static destruction.
    static Director* s_director = new Director();
    return s_director;
}

void Director::setView(View* view) {
    m_view = view;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) m_interval = seconds;
}

Size Director::getWinSize() const {
    return m_view ? m_view->getDesignResolutionSize() : Size(1280, 1920);
}
Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : getWinSize();
}
Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2();
}

void Director::runWithScene(Scene* scene) {
    if (!m_running && !m_next)
        m_next = scene;
    else
        replaceScene(scene);
}

// A second request before the next frame replaces the first, and null is ignored.
void Director::replaceScene(Scene* scene) {
    if (scene) m_next = scene;
}

void Director::applyNextScene() {
    if (!m_next) return;
    // The slot is emptied before any scene callback runs, so a replaceScene() made from onEnter()
    // or onExit() is kept for the next frame.
    RefPtr<Scene> next = m_next;
    m_next.reset();
    // A transition still running is finished before the next change.
    if (auto* t = dynamic_cast<TransitionFade*>(m_running.get())) finishTransition(t);
    if (auto* t = dynamic_cast<TransitionFade*>(next.get())) {
        // Handed over before m_running is overwritten, and without onExit(): the old scene is
        // exited in finishTransition().
        t->setOutScene(m_running.get());
        m_running = next;
        t->onEnter();
        return;
    }
    if (m_running) {
        m_running->onExit();
        m_running->cleanup();
    }
    m_running = next;
    m_running->onEnter();
}

void Director::finishTransition(TransitionFade* t) {
    if (m_running.get() != t) return;
    // Assigning m_running below may drop the last other reference to the transition, and its
    // cleanup may let go of the incoming scene, so both are held here.
    RefPtr<TransitionFade> keep(t);
    RefPtr<Scene> in(t->getInScene());
    if (t->m_out) {
        if (t->m_out->isRunning()) t->m_out->onExit();
        t->m_out->cleanup();
        t->m_out.reset();
    }
    t->onExit();
    t->cleanup();
    m_running = in;
    if (in && !in->isRunning()) in->onEnter();
}

void Director::runOnMainLoop(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queued.push_back(std::move(fn));
}

// Taken out under the lock and run outside it: what runs may queue more, for
// the next frame.
void Director::runQueued() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        due.swap(m_queued);
    }
    for (auto& fn : due) fn();
}

// Returning before runQueued() means queued functions wait, and frame count and time stand still,
// while the animation is stopped.
void Director::step(float dt) {
    if (!m_animating) return;
    runQueued();
    applyNextScene();
    m_scheduler.update(dt);
    m_actions.update(dt);
    if (m_drawInStep) drawScene();
    AutoreleasePool::drain();
    ++m_frames;
    m_time += dt;
}

void Director::drawScene() {
    RenderBackend* r = renderBackend();
    if (!r) return;
    r->beginFrame();
    if (m_running) m_running->visit(*r, Transform(), 255);
    r->endFrame();
}

// Scenes exit before the managers are cleared, so whatever their exit code schedules is dropped
// too. The view, the interval and the draw setting are kept.
void Director::reset() {
    m_next.reset();
    if (m_running) {
        if (auto* t = dynamic_cast<TransitionFade*>(m_running.get())) finishTransition(t);
        if (m_running->isRunning()) m_running->onExit();
        m_running->cleanup();
        m_running.reset();
    }
    m_actions.clear();
    m_scheduler.clear();
    m_events.clear();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queued.clear();
    }
    AutoreleasePool::drain();
    m_endRequested = false;
    m_animating = true;
    m_frames = 0;
    m_time = 0;
}

// Scenes go first so that their references are gone when the caches are emptied.
void Director::releaseAll() {
    reset();
    setView(nullptr);
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::drain();
}

}  // namespace engine
