#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace engine {

class Scene;
class TransitionFade;
class View;

// Runs the frame: scene changes, scheduled updates, actions, drawing, and the
// autorelease pool. A backend (or a test) calls step(dt) once per frame.
class Director {
public:
    static Director* getInstance();

    void setView(View* view);
    View* getView() const { return m_view.get(); }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_interval; }

    // Design resolution and the part of it that is on screen.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Scenes change at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running.get(); }

    // Asks the main loop to finish; the app closes.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }

    // Runs fn on the main loop, first thing in the next frame that runs. The
    // one call that any thread may make: a platform may deliver its answers on
    // a thread of its own, and the engine is for the main thread only.
    void runOnMainLoop(std::function<void()> fn);

    // One frame of dt seconds. Does nothing while the animation is stopped.
    void step(float dt);
    // Whether step() ends with the draw walk (it does unless turned off). A
    // backend that decides for itself when to look at the scene turns it off
    // around step() and calls drawScene() when it wants a picture.
    void setDrawInStep(bool on) { m_drawInStep = on; }
    bool isDrawInStep() const { return m_drawInStep; }
    void drawScene();
    uint64_t getTotalFrames() const { return m_frames; }
    double getTotalTime() const { return m_time; }

    Scheduler* getScheduler() { return &m_scheduler; }
    ActionManager* getActionManager() { return &m_actions; }
    EventDispatcher* getEventDispatcher() { return &m_events; }

    // Drops every scene, action, schedule and listener: a clean director for
    // the next test or the end of the program.
    void reset();
    // reset(), then the view and every cached sprite frame and texture let go:
    // what both the program's end and a test's teardown need.
    void releaseAll();

    void finishTransition(TransitionFade* transition);

private:
    Director() = default;
    void applyNextScene();
    void runQueued();

    RefPtr<View> m_view;
    RefPtr<Scene> m_running;
    RefPtr<Scene> m_next;
    Scheduler m_scheduler;
    ActionManager m_actions;
    EventDispatcher m_events;
    double m_interval = 1.0 / 60;
    bool m_displayStats = false;
    bool m_endRequested = false;
    bool m_animating = true;
    bool m_drawInStep = true;
    uint64_t m_frames = 0;
    double m_time = 0;
    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queued;
};

}  // namespace engine
