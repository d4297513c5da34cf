/*
 * Keeps the list of nodes to update, each at most once, in the order they were added.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* node) {
    if (!isScheduled(node)) m_nodes.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    std::erase(m_nodes, node);
}

bool Scheduler::isScheduled(const Node* node) const {
    return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

void Scheduler::update(float dt) {
    // The snapshot holds references, so an update may release or unschedule other nodes;
    // unscheduled ones are skipped, and newly scheduled ones wait for the next call.
    std::vector<RefPtr<Node>> snapshot(m_nodes.begin(), m_nodes.end());
    for (auto& node : snapshot)
        if (isScheduled(node.get())) node->update(dt);
}

}  // namespace engine
