/*
 * Carries out the stepping of actions: starting one records the target's current state, and each
 * step turns elapsed time into a new state and returns the time left over. Containers drive their
 * children through the same start, step and stop calls and pass leftover time along, so no time is
 * lost between children. An action has to be started before it is stepped, since the start sets
 * the target and resets progress. A child's step can run outside code, so containers check whether
 * they were removed before going on.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
}
void Action::stop() {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_done = false;
}

// With duration 0.5, elapsed 0.4 and dt 0.25, need is 0.1 and 0.15 is returned. A duration of 0
// finishes on the first step, so the division further down never sees it.
double ActionInterval::stepBy(double dt) {
    if (m_done) return dt;
    double need = m_duration - m_elapsed;
    if (dt >= need - kEpsilon) {
        m_elapsed = m_duration;
        m_done = true;
        update(1.0f);
        // Within the tolerance dt can be slightly less than need, and the clamp keeps the leftover
        // from going negative.
        return std::max(0.0, dt - need);
    }
    m_elapsed += dt;
    update(static_cast<float>(m_elapsed / m_duration));
    return 0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

double ActionInstant::stepBy(double dt) {
    if (!m_done) {
        // Set before execute(), so a nested step cannot run it twice. An instant uses no time, so
        // all of dt is returned.
        m_done = true;
        execute();
    }
    return dt;
}

// The pool takes the creator's reference; run or retain the action to keep it.
template <typename T>
static T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// MoveTo / MoveBy

MoveTo* MoveTo::create(double d, Vec2 p) {
    return autoreleased(new MoveTo(d, p));
}
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read at the start and not at creation, so in a sequence the move begins where the previous
    // action left the node.
    m_start = t->getPosition();
}
void MoveTo::update(float t) {
    m_target->setPosition(m_start + (m_end - m_start) * t);
}

MoveBy* MoveBy::create(double d, Vec2 delta) {
    return autoreleased(new MoveBy(d, delta));
}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_start = t->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the start position and not added to the current one, so rounding does not
    // build up. Two moves run together on one node overwrite each other instead of adding.
    m_target->setPosition(m_start + m_delta * t);
}

// Jumps

JumpBy* JumpBy::create(double d, Vec2 delta, float h, int j) {
    return autoreleased(new JumpBy(d, delta, h, j));
}
void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_start = t->getPosition();
}
void JumpBy::update(float t) {
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) peaks at 1 halfway.
    // With 2 jumps of height 40, t = 0.25 gives frac 0.5 and a lift of 40, and t = 0.5 gives frac
    // 0 and a lift of 0. At t = 1 the lift is 0 again, so the node lands on start plus delta.
    float frac = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    m_target->setPosition(m_start + Vec2(m_delta.x * t, y));
}

JumpTo* JumpTo::create(double d, Vec2 p, float h, int j) {
    return autoreleased(new JumpTo(d, p, h, j));
}
void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    // Needs m_start, which the base call has just read. From here on JumpBy::update does the work.
    m_delta = m_end - m_start;
}

// Scale and fade

ScaleTo* ScaleTo::create(double d, float s) {
    return autoreleased(new ScaleTo(d, s, s));
}
ScaleTo* ScaleTo::create(double d, float sx, float sy) {
    return autoreleased(new ScaleTo(d, sx, sy));
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_startX = t->getScaleX();
    m_startY = t->getScaleY();
}
void ScaleTo::update(float t) {
    m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

FadeTo* FadeTo::create(double d, uint8_t o) {
    return autoreleased(new FadeTo(d, o));
}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_start = t->getOpacity();
}
void FadeTo::update(float t) {
    float o = static_cast<float>(m_start) + (static_cast<float>(m_end) - static_cast<float>(m_start)) * t;
    // Rounds to nearest with halves going up: from 200 to 50 at t = 0.25 the value is 162.5, which
    // becomes 163.
    m_target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(o, 0.0f, 255.0f))));
}
FadeIn* FadeIn::create(double d) {
    return autoreleased(new FadeIn(d));
}
FadeOut* FadeOut::create(double d) {
    return autoreleased(new FadeOut(d));
}

DelayTime* DelayTime::create(double d) {
    return autoreleased(new DelayTime(d));
}

// Sequence

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = autoreleased(new Sequence());
    for (Action* a : actions)
        if (a) s->m_actions.emplace_back(a);
    return s;
}
Sequence* Sequence::clone() const {
    std::vector<Action*> copies;
    // Children are cloned too, because each holds its own progress and target and cannot serve two
    // sequences.
    for (const auto& a : m_actions) copies.push_back(a->clone());
    return create(copies);
}
double Sequence::getDuration() const {
    double d = 0;
    for (const auto& a : m_actions) d += a->getDuration();
    return d;
}
void Sequence::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    m_index = 0;
    // Only the first child starts now. The others start when reached, so they read the state their
    // predecessors left.
    if (!m_actions.empty()) m_actions[0]->startWithTarget(t);
}
void Sequence::stop() {
    // Earlier children were already stopped as they finished, and later ones have not started.
    if (m_index < m_actions.size()) m_actions[m_index]->stop();
}
// Children of 0.3 and 0.5 stepped by 0.4: the first returns 0.1, and the second starts and uses
// that 0.1 in the same frame.
double Sequence::stepBy(double dt) {
    double remaining = dt;
    while (m_index < m_actions.size()) {
        Action* current = m_actions[m_index].get();
        remaining = current->stepBy(remaining);
        // A call-back may have stopped this very sequence.
        if (isRemoved()) return 0;
        if (!current->isDone()) return 0;
        current->stop();
        if (++m_index < m_actions.size()) m_actions[m_index]->startWithTarget(m_target);
    }
    return remaining;
}

// Spawn

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}
Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* s = autoreleased(new Spawn());
    for (Action* a : actions)
        if (a) s->m_actions.emplace_back(a);
    return s;
}
Spawn* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const auto& a : m_actions) copies.push_back(a->clone());
    return create(copies);
}
double Spawn::getDuration() const {
    double d = 0;
    for (const auto& a : m_actions) d = std::max(d, a->getDuration());
    return d;
}
void Spawn::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    // An empty group is done from the start.
    m_done = m_actions.empty();
    for (auto& a : m_actions) a->startWithTarget(t);
}
void Spawn::stop() {
    for (auto& a : m_actions)
        if (!a->isDone()) a->stop();
}
double Spawn::stepBy(double dt) {
    if (m_done) return dt;
    double leftover = dt;
    bool all = true;
    for (auto& a : m_actions) {
        // Finished children were stopped in an earlier step and must not limit this step's
        // leftover.
        if (a->isDone()) continue;
        double rest = a->stepBy(dt);
        if (isRemoved()) return 0;
        if (a->isDone()) {
            a->stop();
            leftover = std::min(leftover, rest);
        } else {
            all = false;
        }
    }
    m_done = all;
    return all ? leftover : 0;
}

// Repeats

Repeat* Repeat::create(Action* a, unsigned int times) {
    return autoreleased(new Repeat(a, times));
}
void Repeat::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    m_count = 0;
    // With zero times the inner action is never started, and isDone() is already true.
    if (m_times > 0) m_inner->startWithTarget(t);
}
void Repeat::stop() {
    if (m_count < m_times) m_inner->stop();
}
// An inner action of 0.2 repeated 3 times and stepped by 0.5 completes two rounds and puts the
// last 0.1 into the third.
double Repeat::stepBy(double dt) {
    double remaining = dt;
    while (m_count < m_times) {
        remaining = m_inner->stepBy(remaining);
        if (isRemoved()) return 0;
        if (!m_inner->isDone()) return 0;
        m_inner->stop();
        // Restarting reads the target afresh, so a repeated MoveBy travels further each round.
        if (++m_count < m_times) m_inner->startWithTarget(m_target);
    }
    return remaining;
}

RepeatForever* RepeatForever::create(Action* a) {
    return autoreleased(new RepeatForever(a));
}
void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    m_inner->startWithTarget(t);
}
void RepeatForever::stop() {
    m_inner->stop();
}
double RepeatForever::stepBy(double dt) {
    double remaining = dt;
    // An inner action without duration would loop for ever within one frame.
    bool instantaneous = m_inner->getDuration() <= Action::kEpsilon;
    // Leftover time flows into the next round, so the rhythm does not drift with the frame rate.
    // An inner action without duration gets one round per step.
    do {
        remaining = m_inner->stepBy(remaining);
        if (isRemoved()) return 0;
        if (!m_inner->isDone()) return 0;
        m_inner->stop();
        // Restarted before the loop test, so the inner action is ready for the next frame even
        // when the loop ends here.
        m_inner->startWithTarget(m_target);
    } while (remaining > Action::kEpsilon && !instantaneous);
    return 0;
}

// Instants

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}
void CallFunc::execute() {
    if (m_fn) m_fn();
}
Show* Show::create() {
    return autoreleased(new Show());
}
void Show::execute() {
    m_target->setVisible(true);
}
Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::execute() {
    m_target->setVisible(false);
}
RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
void RemoveSelf::execute() {
    // ActionInstant::stepBy does not use the target again after this call.
    m_target->removeFromParentAndCleanup(true);
}

}  // namespace engine
