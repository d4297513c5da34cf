/*
 * Defines what input handlers receive and the listeners that hold those handlers. A Touch carries
 * positions, an Event carries the stop flag and current target, and listeners store callbacks for
 * a dispatcher to call. Nothing here delivers input itself.
 */
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Node;

// One finger on the screen, in design coordinates.
class Touch {
public:
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }

    // All three positions start equal, so the delta is zero until the first move.
    void begin(int id, Vec2 p) {
        m_id = id;
        m_start = m_previous = m_location = p;
    }
    // Only the last step is remembered: begun at (10, 10) and moved to (14, 12), the delta is (4,
    // 2) while the start stays (10, 10).
    void moveTo(Vec2 p) {
        m_previous = m_location;
        m_location = p;
    }

private:
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

// Stopping only sets a flag that whoever delivers the event has to test, and it cannot be unset.
// The target is a plain pointer and does not keep the node alive.
class Event {
public:
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    Node* getCurrentTarget() const { return m_target; }
    void setCurrentTarget(Node* n) { m_target = n; }

private:
    bool m_stopped = false;
    Node* m_target = nullptr;
};

enum class KeyCode {
    KEY_NONE,
    KEY_BACK,  // the device's back key; Escape on a desktop
    KEY_MENU,
    KEY_ENTER,
    KEY_SPACE,
    KEY_BACKSPACE,
    // The letters run without gaps, so KEY_A plus 2 is KEY_C; a value inserted among them would
    // break such arithmetic.
    KEY_A,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
};

class EventListener : public Ref {
public:
    void setEnabled(bool e) { m_enabled = e; }
    bool isEnabled() const { return m_enabled; }
    Node* getNode() const { return m_node; }

protected:
    EventListener() = default;

private:
    // The node and the registered flag have no setters, leaving them to the dispatcher.
    friend class EventDispatcher;
    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_registered = false;
};

// Hears one touch at a time: moved, ended and cancelled reach it only when its
// began handler claimed the touch by returning true.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool s) { m_swallow = s; }
    bool isSwallowTouches() const { return m_swallow; }

    // Handlers start out empty, and calling an empty std::function throws, so test each before the
    // call.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool m_swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
