/*
 * Turns touches into presses, taps and changes of image. A touch the listener claims runs from
 * began through moves to ended or cancelled, with m_highlighted recording whether the finger is
 * inside. Changes of that state go to the onPressStateChanged hook, where Button swaps its images.
 * A release inside goes to onTapEnded, where CheckBox toggles, before the touch callback hears of
 * it.
 */
#include "engine/core/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {

Sprite* makeImage(const std::string& name, TextureResType type) {
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}  // namespace

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
}

bool Widget::init() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Widget::setEnabled(bool e) {
    m_enabled = e;
    onPressStateChanged();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    Size s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool Widget::onTouchBegan(Touch* touch) {
    // A widget that is disabled, hidden or missed declines the touch before it changes state or
    // reports anything.
    if (!m_enabled || !m_touchEnabled || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    m_highlighted = true;
    onPressStateChanged();
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    bool inside = hitTest(touch->getLocation());
    if (inside != m_highlighted) {
        m_highlighted = inside;
        onPressStateChanged();
    }
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);  // the handler may remove the widget
    // Both the last recorded state and the point of release must be inside. On a 100 by 40 widget,
    // a release at (100, 20) is a tap and one at (101, 20) is CANCELED.
    bool inside = m_highlighted && hitTest(touch->getLocation());
    m_highlighted = false;
    onPressStateChanged();
    if (inside) {
        onTapEnded();
        report(TouchEventType::ENDED);
    } else {
        report(TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled() {
    RefPtr<Widget> keep(this);
    m_highlighted = false;
    onPressStateChanged();
    report(TouchEventType::CANCELED);
}

void Widget::report(TouchEventType type) {
    if (!m_touchCallback) return;
    RefPtr<Widget> keep(this);
    auto cb = m_touchCallback;  // the handler may replace the callback
    cb(this, type);
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* b = new Button();
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    b->m_normal = makeImage(normal, type);
    b->m_pressed = makeImage(pressed.empty() ? normal : pressed, type);
    b->m_disabled = makeImage(disabled.empty() ? normal : disabled, type);
    // The normal image alone sets the size, and with it the area hitTest accepts. If it is 100 by
    // 40, all three images sit at (50, 20).
    Size s = b->m_normal->getContentSize();
    b->setContentSize(s);
    for (Sprite* img : {b->m_normal, b->m_pressed, b->m_disabled}) {
        img->setPosition(s.width / 2, s.height / 2);
        b->addChild(img);
    }
    b->onPressStateChanged();
    return b;
}

// Leaves exactly one image visible. Disabled wins over pressed, so a button switched off under the
// finger shows its disabled image. The null check covers a call made before create has built the
// images.
void Button::onPressStateChanged() {
    if (!m_normal) return;
    bool pressed = isEnabled() && isHighlighted();
    m_normal->setVisible(isEnabled() && !pressed);
    m_pressed->setVisible(pressed);
    m_disabled->setVisible(!isEnabled());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    auto* c = new CheckBox();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    c->m_background = makeImage(background, type);
    c->m_cross = makeImage(cross, type);
    Size s = c->m_background->getContentSize();
    c->setContentSize(s);
    for (Sprite* img : {c->m_background, c->m_cross}) {
        img->setPosition(s.width / 2, s.height / 2);
        c->addChild(img);
    }
    c->setSelected(false);
    return c;
}

// Changes the state without calling the event callback; only a tap does that.
void CheckBox::setSelected(bool s) {
    m_selected = s;
    if (m_cross) m_cross->setVisible(s);
}

// Toggles first, so a handler that asks isSelected() sees the state it is told about. The callback
// is copied because the handler may replace it while it runs.
void CheckBox::onTapEnded() {
    setSelected(!m_selected);
    if (m_eventCallback) {
        auto cb = m_eventCallback;
        cb(this, m_selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

}  // namespace engine
