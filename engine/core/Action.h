/*
 * Declares changes to a node that play out over time, as one small interface shared by single
 * effects and by containers that combine them. Whoever runs an action starts it on a node, steps
 * it with frame times until it reports done, and then stops it. Intervals turn time into progress,
 * instants act once, and containers hold other actions and are stepped in the same way, so they
 * nest freely. Objects come from the static create functions, which return them autoreleased.
 */
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Node;

// An action changes its target over time. Time is stepped in whole frames; a
// finished action reports the part of the frame it did not use, so that the
// actions of a sequence add up exactly.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Finishing tolerance: sums of frame times are never exact in binary.
    static constexpr double kEpsilon = 1e-6;

    // Gives a fresh copy that has not been started: the overrides pass on the settings but not the
    // progress, target or tag.
    virtual Action* clone() const = 0;
    // May be called again to restart. Overrides call the base version first, because it sets
    // m_target.
    virtual void startWithTarget(Node* target);
    // Containers also call this on a child that finished normally, so an override cannot take it
    // to mean cancelled.
    virtual void stop();
    // Advances by dt seconds; returns the unused time once the action is done.
    virtual double stepBy(double dt) = 0;
    virtual bool isDone() const = 0;
    // Stays 0 for instants and for RepeatForever, which has no finite length.
    virtual double getDuration() const { return 0; }

    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    // Bookkeeping of the action manager.
    bool isRemoved() const { return m_removed; }
    // The mark cannot be taken back, so a removed action cannot be reused; a clone starts without
    // it.
    void markRemoved() { m_removed = true; }

protected:
    Action() = default;
    // A plain pointer that keeps no reference, so the node has to outlive the stepping. Null until
    // the first start.
    Node* m_target = nullptr;

private:
    int m_tag = INVALID_TAG;
    bool m_removed = false;
};

// An action with a duration; `update(t)` maps progress 0..1 onto the target.
class ActionInterval : public Action {
public:
    double getDuration() const override { return m_duration; }
    void startWithTarget(Node* target) override;
    double stepBy(double dt) override;
    bool isDone() const override { return m_done; }
    double getElapsed() const { return m_elapsed; }
    // The last call of a run gets exactly 1. A long first frame can go straight there, so
    // overrides cannot count on seeing values in between.
    virtual void update(float t) = 0;

protected:
    // Negative durations become 0, which finishes on the first step.
    explicit ActionInterval(double duration) : m_duration(duration < 0 ? 0 : duration) {}
    double m_duration;
    double m_elapsed = 0;
    // Kept apart from the elapsed time so that a zero duration still gets its one update(1) before
    // it counts as done.
    bool m_done = false;
};

// Happens at once when reached.
class ActionInstant : public Action {
public:
    void startWithTarget(Node* target) override;
    double stepBy(double dt) override;
    bool isDone() const override { return m_done; }
    // Runs once per start, on the first step after it, whatever the step's length.
    virtual void execute() = 0;

private:
    bool m_done = false;
};

// Moves in a straight line to a fixed position. Repeated, later rounds start at the end point and
// go nowhere.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, Vec2 position);
    MoveTo* clone() const override { return create(m_duration, m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(double d, Vec2 end) : ActionInterval(d), m_end(end) {}
    // m_start is filled in by startWithTarget; only m_end is a setting.
    Vec2 m_start, m_end;
};

// Moves by an offset from wherever the node is at the start, so the same action can be reused from
// different places.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, Vec2 delta);
    MoveBy* clone() const override { return create(m_duration, m_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(double d, Vec2 delta) : ActionInterval(d), m_delta(delta) {}
    Vec2 m_start, m_delta;
};

// Parabolic hops: `jumps` arcs of `height` while travelling by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(double duration, Vec2 delta, float height, int jumps);
    JumpBy* clone() const override { return create(m_duration, m_delta, m_height, m_jumps); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(double d, Vec2 delta, float h, int j) : ActionInterval(d), m_delta(delta), m_height(h), m_jumps(j) {}
    Vec2 m_start, m_delta;
    float m_height;
    // With 0 jumps the arc term vanishes and the node travels in a straight line.
    int m_jumps;
};

// Hops to a fixed position by working out the offset at each start and leaving the motion to
// JumpBy.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(double duration, Vec2 position, float height, int jumps);
    // Copies the end point and not m_delta, which depends on where this one started.
    JumpTo* clone() const override { return create(m_duration, m_end, m_height, m_jumps); }
    void startWithTarget(Node* target) override;

private:
    // The empty offset is a placeholder until startWithTarget replaces it.
    JumpTo(double d, Vec2 end, float h, int j) : JumpBy(d, {}, h, j), m_end(end) {}
    Vec2 m_end;
};

// Goes from the scale found at the start to the given one, each axis on its own.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    ScaleTo* clone() const override { return create(m_duration, m_endX, m_endY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

// Opacity from its value when the action starts to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    FadeTo* clone() const override { return create(m_duration, m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(double d, uint8_t end) : ActionInterval(d), m_end(end) {}
    uint8_t m_start = 255, m_end;
};

// Begins at the node's current opacity and not at 0, so a node that is already opaque shows no
// change.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
    FadeIn* clone() const override { return create(m_duration); }

private:
    explicit FadeIn(double d) : FadeTo(d, 255) {}
};

// Ends at opacity 0 but does not hide or remove the node; follow it with Hide or RemoveSelf for
// that.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
    FadeOut* clone() const override { return create(m_duration); }

private:
    explicit FadeOut(double d) : FadeTo(d, 0) {}
};

// Changes nothing itself. ActionInterval's stepping uses up the time, which holds back the next
// action of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    DelayTime* clone() const override { return create(m_duration); }
    void update(float) override {}

private:
    explicit DelayTime(double d) : ActionInterval(d) {}
};

// Runs its actions one after another; the time one leaves over goes to the next.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double stepBy(double dt) override;
    bool isDone() const override { return m_index >= m_actions.size(); }
    double getDuration() const override;

private:
    Sequence() = default;
    std::vector<RefPtr<Action>> m_actions;
    // The child now running; equal to the number of children once all are finished.
    size_t m_index = 0;
};

// Runs its actions together; done when the longest is.
class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double stepBy(double dt) override;
    bool isDone() const override { return m_done; }
    double getDuration() const override;

private:
    Spawn() = default;
    std::vector<RefPtr<Action>> m_actions;
    // Set by startWithTarget or stepBy, so even an empty group is not done before it is started.
    bool m_done = false;
};

// Plays one inner action several times by restarting the same object, so the inner action must not
// be running elsewhere meanwhile.
class Repeat : public Action {
public:
    // The action must not be null, because the methods use it directly.
    static Repeat* create(Action* action, unsigned int times);
    Repeat* clone() const override { return create(m_inner->clone(), m_times); }
    void startWithTarget(Node* target) override;
    void stop() override;
    double stepBy(double dt) override;
    bool isDone() const override { return m_count >= m_times; }
    double getDuration() const override { return m_inner->getDuration() * m_times; }

private:
    Repeat(Action* a, unsigned int t) : m_inner(a), m_times(t) {}
    RefPtr<Action> m_inner;
    unsigned int m_times;
    // Rounds completed since the start, not the round in progress.
    unsigned int m_count = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    RepeatForever* clone() const override { return create(m_inner->clone()); }
    void startWithTarget(Node* target) override;
    void stop() override;
    double stepBy(double dt) override;
    // Actions placed after this one in a sequence are never reached, and a Spawn that holds it
    // never finishes.
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(Action* a) : m_inner(a) {}
    RefPtr<Action> m_inner;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    // Copies the function object, so values captured by copy are duplicated while captured
    // references still point to the same things.
    CallFunc* clone() const override { return create(m_fn); }
    void execute() override;

private:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return create(); }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }
    void execute() override;
};

// Usually belongs last in a sequence, since later actions would work on a node already taken out
// of its parent.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override { return create(); }
    void execute() override;
};

}  // namespace engine
