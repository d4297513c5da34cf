#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Node.h"

namespace engine {

class Sprite;

enum class TextureResType { LOCAL, PLIST };

// A node that takes taps: it claims a touch that begins inside it while it and
// its ancestors are visible, swallows it, and reports the touch's phases.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    void addTouchEventListener(TouchCallback cb) { m_touchCallback = std::move(cb); }
    void setEnabled(bool e);
    bool isEnabled() const { return m_enabled; }
    void setTouchEnabled(bool e) { m_touchEnabled = e; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    bool isHighlighted() const { return m_highlighted; }
    // Inside the node's rectangle, bounds included, in world coordinates.
    bool hitTest(Vec2 worldPoint) const;

protected:
    Widget();
    bool init() override;
    virtual void onPressStateChanged() {}
    // Called when a tap ends inside, before the ENDED phase is reported.
    virtual void onTapEnded() {}

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    void report(TouchEventType type);

    TouchCallback m_touchCallback;
    bool m_enabled = true;
    bool m_touchEnabled = true;
    bool m_highlighted = false;
};

// A push button with normal, pressed and disabled images.
class Button : public Widget {
public:
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    Sprite* getNormalImage() const { return m_normal; }

protected:
    void onPressStateChanged() override;

private:
    Button() = default;
    Sprite* m_normal = nullptr;
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
};

// A two-state box: a background and a check mark shown while selected.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    void setSelected(bool s);
    bool isSelected() const { return m_selected; }
    void addEventListener(EventCallback cb) { m_eventCallback = std::move(cb); }
    Sprite* getBackgroundImage() const { return m_background; }
    Sprite* getCrossImage() const { return m_cross; }

protected:
    void onTapEnded() override;

private:
    CheckBox() = default;
    Sprite* m_background = nullptr;
    Sprite* m_cross = nullptr;
    bool m_selected = false;
    EventCallback m_eventCallback;
};

}  // namespace engine
