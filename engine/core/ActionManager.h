#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

// Steps every running action once per frame, targets in the order they first
// got an action (so a seeded run replays identically). A target is retained
// while it has actions.
class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActions(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(int tag, const Node* target) const;
    // Actions added while this runs are first stepped in the next frame.
    void update(double dt);
    void clear();
    // True when some action was stepped in the last update.
    bool ranLastUpdate() const { return m_ranLastUpdate; }

private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void prune();

    std::vector<Entry> m_entries;
    bool m_ranLastUpdate = false;
    bool m_updating = false;
};

}  // namespace engine
