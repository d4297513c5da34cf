/*
 * Keeps a tree of reference-counted nodes and carries enter, exit, clean-up, transforms and
 * drawing down through it. A parent retains its children while each child holds a plain pointer
 * back, so the unlinking code clears that pointer before letting go. Adding a child or changing
 * its z only marks the list unsorted; sorting waits until the list is read through getChildren or
 * walked for drawing. Actions and per-frame updates are kept by the Director's services and end on
 * cleanup.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {
uint64_t g_arrival = 0;
}

Node* Node::create() {
    return createAndInit<Node>();
}

Node::Node() : m_arrival(++g_arrival) {}

Node::~Node() {
    // The scheduler holds plain pointers, so a destroyed node must leave it here even if cleanup
    // never ran. A child that someone else retains lives on, hence the null parent below; this
    // path gives it no onExit or cleanup.
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleUpdate(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
}

Rect Node::getBoundingBox() const {
    // Two opposite corners are enough because the transform only scales and moves. With size
    // 10x20, anchor (0.5, 0.5), position (100, 100) and scale 2 they land at (90, 80) and (110,
    // 120), a 20x40 box; min and abs cover negative scales, which swap the corners.
    Transform t = getNodeToParentTransform();
    Vec2 p0 = t.apply({0, 0}), p1 = t.apply({m_contentSize.width, m_contentSize.height});
    return Rect(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y));
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZ) return;
    m_localZ = z;
    if (m_parent) m_parent->m_childrenSorted = false;
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_localZ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    if (child->m_parent) return;  // a node has one parent
    child->retain();
    child->m_parent = this;
    child->m_localZ = z;
    // A fresh number puts the child after siblings of equal z, even if it was removed and is now
    // added again.
    child->m_arrival = ++g_arrival;
    m_children.push_back(child);
    m_childrenSorted = false;
    // Entering comes last, so onEnter already finds the parent and the place in the list.
    if (m_running) child->onEnter();
}

void Node::sortChildren() const {
    if (m_childrenSorted) return;
    // Arrival numbers are unique, so equal z falls back to the order of adding: z values 0, -1, 0
    // become -1, then the first 0, then the second.
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZ != b->m_localZ) return a->m_localZ < b->m_localZ;
        return a->m_arrival < b->m_arrival;
    });
    m_childrenSorted = true;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return m_children;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    // onExit and cleanup still see the parent, although its list no longer holds the child. The
    // release comes last because it may delete the child.
    if (child->m_running) child->onExit();
    if (cleanupChild) child->cleanup();
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    std::vector<Node*> old;
    // After the swap, callbacks find an empty list, and children they add go into the new list and
    // stay.
    old.swap(m_children);
    for (Node* child : old) {
        if (child->m_running) child->onExit();
        if (cleanupChildren) child->cleanup();
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    if (m_parent) m_parent->removeChild(this, cleanupSelf);
}

void Node::onEnter() {
    m_running = true;
    // Children may change while entering (an enter step can add nodes).
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    // A child removed during the loop fails the parent check; one removed and added again was
    // already entered by insertChild, since m_running is set above.
    for (auto& c : snapshot)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onExit() {
    m_running = false;
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot)
        if (c->m_running) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    std::vector<RefPtr<Node>> snapshot(m_children.begin(), m_children.end());
    for (auto& c : snapshot) c->cleanup();
}

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActions(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsByTag(tag, this);
}

void Node::scheduleUpdate() {
    m_updateScheduled = true;
    Director::getInstance()->getScheduler()->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (!m_updateScheduled) return;
    m_updateScheduled = false;
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

Transform Node::getNodeToParentTransform() const {
    // The product below works from right to left: the anchor moves to the origin, scaling happens
    // around it, then the position is added. Scaling therefore leaves the anchor point where it
    // is.
    Vec2 anchorInPoints(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
    return Transform::translation(m_position.x, m_position.y) * Transform::scaling(m_scaleX, m_scaleY) *
           Transform::translation(-anchorInPoints.x, -anchorInPoints.y);
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 p) const {
    return getNodeToWorldTransform().apply(p);
}
Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

void Node::visit(RenderBackend& renderer, const Transform& parentWorld, uint8_t parentOpacity) {
    if (!m_visible) return;
    Transform world = parentWorld * getNodeToParentTransform();
    // Adding 127 rounds to the nearest value: 128 under a parent of 128 gives 16511 / 255 = 64,
    // and a parent at 255 leaves the value unchanged.
    auto opacity = static_cast<uint8_t>((static_cast<unsigned>(m_opacity) * parentOpacity + 127) / 255);
    // The two loops rely on this order: children with negative z form the front of the list and
    // are drawn behind the node itself.
    sortChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i) m_children[i]->visit(renderer, world, opacity);
    draw(renderer, world, opacity);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world, opacity);
}

void Node::visitInDrawOrder(const std::function<void(Node*)>& fn) {
    // Same order as visit, but hidden nodes are passed to fn too.
    sortChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i) m_children[i]->visitInDrawOrder(fn);
    fn(this);
    for (; i < m_children.size(); ++i) m_children[i]->visitInDrawOrder(fn);
}

}  // namespace engine
