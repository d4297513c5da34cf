#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Delivers touches and keys to listeners bound to nodes of the running scene.
// Touches go first to the listener whose node is drawn on top; a listener
// that claims and swallows a touch hides it from those below.
class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void clear();

    void dispatchTouchBegan(Vec2 location);
    void dispatchTouchMoved(Vec2 location);
    void dispatchTouchEnded(Vec2 location);
    void dispatchTouchCancelled(Vec2 location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

private:
    std::vector<RefPtr<EventListener>> listenersInTouchOrder() const;
    template <typename Fn>
    void forClaimed(Fn fn);

    std::vector<RefPtr<EventListener>> m_listeners;
    std::vector<RefPtr<EventListenerTouchOneByOne>> m_claimed;
    Touch m_touch;
    bool m_touchActive = false;
    int m_nextTouchId = 0;
};

}  // namespace engine
