#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Node;

// Calls `update(dt)` of every scheduled node once per frame, in the order the
// nodes were scheduled. Nodes are not retained: a node unschedules itself when
// it is cleaned up or destroyed.
class Scheduler {
public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isScheduled(const Node* node) const;
    void update(float dt);
    void clear() { m_nodes.clear(); }
    size_t count() const { return m_nodes.size(); }

private:
    std::vector<Node*> m_nodes;
};

}  // namespace engine
