#pragma once

#include <algorithm>

#include "engine/core/Widget.h"

// A finger needs some 9 mm. The narrowest phone we lay out for shows the 1280
// design units of the table's width in about 64 mm (390 CSS pixels of 0.164
// mm), so 9 mm is 181 units there; a little more keeps every target clear of
// rounding.
constexpr float kMinTouchSide = 184.0f;

// Grows a widget's touch area (its content size) to at least `side` design
// units each way, in its own scale, and keeps its pictures centred in it: the
// widget's anchor is its centre, so its position and what it shows stay put.
inline void padTouchArea(engine::Widget* widget, float side = kMinTouchSide) {
    if (!widget) return;
    const float sx = std::max(0.01f, widget->getScaleX()), sy = std::max(0.01f, widget->getScaleY());
    const engine::Size was = widget->getContentSize();
    const engine::Size now(std::max(was.width, side / sx), std::max(was.height, side / sy));
    const engine::Vec2 shift((now.width - was.width) / 2, (now.height - was.height) / 2);
    for (engine::Node* child : widget->getChildren()) child->setPosition(child->getPosition() + shift);
    widget->setContentSize(now);
}
