#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Action;
class RenderBackend;

// A node of the scene graph. Positions are in the parent's space: the node's
// anchor point lies at `position`; children are placed from the node's own
// bottom-left corner. Children are retained and kept ordered by (z, arrival).
class Node : public Ref {
public:
    Node();
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Geometry.
    void setPosition(Vec2 p) { m_position = p; }
    void setPosition(float x, float y) { m_position = {x, y}; }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setAnchorPoint(Vec2 a) { m_anchor = a; }
    Vec2 getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(Size s) { m_contentSize = s; }
    Size getContentSize() const { return m_contentSize; }
    void setScale(float s) { m_scaleX = m_scaleY = s; }
    void setScale(float sx, float sy) {
        m_scaleX = sx;
        m_scaleY = sy;
    }
    void setScaleX(float s) { m_scaleX = s; }
    void setScaleY(float s) { m_scaleY = s; }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The node's rectangle in its parent's space.
    Rect getBoundingBox() const;

    // Appearance.
    void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    void setColor(Color3B c) { m_color = c; }
    Color3B getColor() const { return m_color; }
    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }

    // Identity and order.
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZ; }

    // Tree.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // With cleanup, the child's actions and scheduled update stop for good.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    bool isRunning() const { return m_running; }

    // Life cycle: called when the node joins or leaves a running scene.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and scheduled work of this node and its subtree.
    virtual void cleanup();

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // Per-frame update.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return m_updateScheduled; }
    virtual void update(float dt) {}

    // Transforms.
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 p) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Visible when it and every ancestor are visible.
    bool isVisibleInTree() const;

    // Drawing, called by the director in drawing order.
    virtual void draw(RenderBackend& renderer, const Transform& world, uint8_t opacity) {}
    void visit(RenderBackend& renderer, const Transform& parentWorld, uint8_t parentOpacity);
    // Walks the subtree in drawing order (what draws later is on top).
    void visitInDrawOrder(const std::function<void(Node*)>& fn);

    ~Node() override;

protected:
    void sortChildren() const;

private:
    void insertChild(Node* child, int z);

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_visible = true;
    int m_tag = INVALID_TAG;
    std::string m_name;
    int m_localZ = 0;
    uint64_t m_arrival = 0;
    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenSorted = true;
    bool m_running = false;
    bool m_updateScheduled = false;
};

}  // namespace engine
