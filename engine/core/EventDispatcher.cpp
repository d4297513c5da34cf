/*
 * Keeps a list of listeners bound to nodes and calls their handlers for touches and keys. Each
 * dispatch that looks for new receivers asks the running scene for its draw order and ranks the
 * listeners by it. A touch is a small state machine: began sets the active flag and collects the
 * listeners that claim it, moved goes to those claimants, and ended or cancelled informs them and
 * resets the state. The registered flag on a listener ties the lists together, since loops work on
 * copies and skip whatever a handler has removed meanwhile.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is refused, so it stands in the list once and keeps
    // its first node until it is removed.
    if (!listener || !node || listener->m_registered) return;
    listener->m_node = node;
    listener->m_registered = true;
    m_listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // The claimed list is left alone here. The cleared flag is what makes forClaimed and running
    // dispatch loops pass over the listener.
    listener->m_registered = false;
    std::erase_if(m_listeners, [&](const auto& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (auto& l : m_listeners)
        if (l->m_node == node) {
            l->m_registered = false;
            l->m_node = nullptr;
        }
    std::erase_if(m_listeners, [](const auto& l) { return !l->m_registered; });
    std::erase_if(m_claimed, [](const auto& l) { return !l->m_registered; });
}

void EventDispatcher::clear() {
    for (auto& l : m_listeners) l->m_registered = false;
    m_listeners.clear();
    m_claimed.clear();
    m_touchActive = false;
}

// Ranks listeners by the position of their node in the draw order, highest first: nodes drawn as
// 0, 1 and 2 are heard as 2, 1, 0. Listeners whose node is not visited or not running are left
// out, and without a scene the result is empty. The returned references keep listeners alive while
// handlers change m_listeners.
std::vector<RefPtr<EventListener>> EventDispatcher::listenersInTouchOrder() const {
    std::vector<RefPtr<EventListener>> out;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return out;
    std::unordered_map<const Node*, size_t> drawIndex;
    size_t next = 0;
    scene->visitInDrawOrder([&](Node* n) { drawIndex[n] = next++; });
    std::vector<std::pair<size_t, RefPtr<EventListener>>> ranked;
    for (const auto& l : m_listeners) {
        auto it = drawIndex.find(l->m_node);
        if (it != drawIndex.end() && l->m_node->isRunning()) ranked.emplace_back(it->second, l);
    }
    // What draws last is on top and hears first; several listeners of one
    // node keep the order they were added in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& r : ranked) out.push_back(r.second);
    return out;
}

void EventDispatcher::dispatchTouchBegan(Vec2 location) {
    // One touch is tracked at a time, so a touch still active is cancelled at its last location
    // before its state is overwritten.
    if (m_touchActive) dispatchTouchCancelled(m_touch.getLocation());
    m_touch.begin(++m_nextTouchId, location);
    m_touchActive = true;
    m_claimed.clear();
    for (auto& l : listenersInTouchOrder()) {
        auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l.get());
        // The flag is tested again for each listener because a handler called earlier in this loop
        // may have removed it.
        if (!t || !t->m_registered || !t->isEnabled() || !t->onTouchBegan) continue;
        Event e;
        e.setCurrentTarget(t->m_node);
        if (t->onTouchBegan(&m_touch, &e)) {
            m_claimed.emplace_back(t);
            // Swallowing counts only after a claim; a listener that declines lets the touch pass
            // on to those below.
            if (t->isSwallowTouches()) break;
        }
    }
}

template <typename Fn>
void EventDispatcher::forClaimed(Fn fn) {
    auto claimed = m_claimed;  // handlers may remove listeners
    for (auto& t : claimed) {
        if (!t->m_registered) continue;
        Event e;
        e.setCurrentTarget(t->m_node);
        fn(t.get(), e);
    }
}

void EventDispatcher::dispatchTouchMoved(Vec2 location) {
    if (!m_touchActive) return;
    m_touch.moveTo(location);
    forClaimed([&](EventListenerTouchOneByOne* t, Event& e) {
        if (t->onTouchMoved) t->onTouchMoved(&m_touch, &e);
    });
}

void EventDispatcher::dispatchTouchEnded(Vec2 location) {
    if (!m_touchActive) return;
    m_touch.moveTo(location);
    forClaimed([&](EventListenerTouchOneByOne* t, Event& e) {
        if (t->onTouchEnded) t->onTouchEnded(&m_touch, &e);
    });
    m_claimed.clear();
    m_touchActive = false;
}

void EventDispatcher::dispatchTouchCancelled(Vec2 location) {
    if (!m_touchActive) return;
    m_touch.moveTo(location);
    forClaimed([&](EventListenerTouchOneByOne* t, Event& e) {
        if (t->onTouchCancelled) t->onTouchCancelled(&m_touch, &e);
    });
    m_claimed.clear();
    m_touchActive = false;
}

// Keys have no claim or swallow step: every enabled keyboard listener in the ranking is called,
// topmost first.
void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    for (auto& l : listenersInTouchOrder())
        if (auto* k = dynamic_cast<EventListenerKeyboard*>(l.get());
            k && k->m_registered && k->isEnabled() && k->onKeyPressed) {
            Event e;
            e.setCurrentTarget(k->m_node);
            k->onKeyPressed(key, &e);
        }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    for (auto& l : listenersInTouchOrder())
        if (auto* k = dynamic_cast<EventListenerKeyboard*>(l.get());
            k && k->m_registered && k->isEnabled() && k->onKeyReleased) {
            Event e;
            e.setCurrentTarget(k->m_node);
            k->onKeyReleased(key, &e);
        }
}

}  // namespace engine
