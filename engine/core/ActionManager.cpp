/*
 * Keeps one entry per target, holding the list of that target's actions, and steps them from
 * update(). Entries own references, so a target and its actions stay alive while listed. Removal
 * marks an action before dropping it; update() walks a copy of the lists and reads that mark to
 * skip actions an earlier callback took out. Entries left empty are erased by prune(), which does
 * nothing while an update is running.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

// The pointer leads into m_entries and goes stale once an entry is added or erased, so it must not
// be held across a call that may do either.
ActionManager::Entry* ActionManager::find(const Node* target) {
    for (auto& e : m_entries)
        if (e.target.get() == target) return &e;
    return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& e : m_entries)
        if (e.target.get() == target) return &e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        m_entries.push_back({RefPtr<Node>(target), {}});
        e = &m_entries.back();
    }
    e->actions.emplace_back(action);
    // Started only after it is stored, and e is not touched again: if starting adds an action for
    // a new target, m_entries may reallocate.
    action->startWithTarget(target);
}

// The mark comes before the erase because the erase may free the action. With onlyFirst, two
// actions sharing a tag lose just the earlier one.
static void removeWhere(std::vector<RefPtr<Action>>& actions, auto pred, bool onlyFirst = false) {
    for (auto it = actions.begin(); it != actions.end();) {
        if (pred(it->get())) {
            (*it)->markRemoved();
            it = actions.erase(it);
            if (onlyFirst) return;
        } else {
            ++it;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Entry* e = find(target)) removeWhere(e->actions, [](Action*) { return true; });
    prune();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : m_entries)
        removeWhere(
            e.actions, [&](Action* a) { return a == action; }, true);
    prune();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Entry* e = find(target))
        removeWhere(
            e->actions, [&](Action* a) { return a->getTag() == tag; }, true);
    prune();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (Entry* e = find(target)) removeWhere(e->actions, [&](Action* a) { return a->getTag() == tag; });
    prune();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* e = find(target))
        for (const auto& a : e->actions)
            if (a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(const Node* target) const {
    const Entry* e = find(target);
    return e ? e->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActionsByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [&](const auto& a) { return a->getTag() == tag; }));
}

void ActionManager::update(double dt) {
    m_ranLastUpdate = false;
    m_updating = true;
    // Snapshot: call-backs may add or remove actions and targets while we walk.
    std::vector<std::pair<RefPtr<Node>, std::vector<RefPtr<Action>>>> snapshot;
    snapshot.reserve(m_entries.size());
    for (const auto& e : m_entries)
        if (!e.actions.empty()) snapshot.emplace_back(e.target, e.actions);
    for (auto& [target, actions] : snapshot) {
        for (auto& action : actions) {
            if (action->isRemoved()) continue;
            m_ranLastUpdate = true;
            action->stepBy(dt);
            if (action->isRemoved() || !action->isDone()) continue;
            action->stop();
            // Looked up afresh, since stepping or stopping may have added entries and moved the
            // vector.
            if (Entry* e = find(target.get()))
                removeWhere(
                    e->actions, [&](Action* a) { return a == action.get(); }, true);
        }
    }
    m_updating = false;
    prune();
}

void ActionManager::prune() {
    // Entries are erased only between updates: the update walks them by pointer.
    if (m_updating) return;
    std::erase_if(m_entries, [](const Entry& e) { return e.actions.empty(); });
}

// When called from within an update, the marks keep the rest of the snapshot from being stepped.
void ActionManager::clear() {
    std::vector<Entry> old;
    old.swap(m_entries);
    for (auto& e : old)
        for (auto& a : e.actions) a->markRemoved();
}

}  // namespace engine
