/*
 * Checks timed actions on a node by stepping a headless harness with fixed frame lengths, then
 * checks that nodes are freed and that children keep their order. Tests on the fixture start their
 * actions first, then call frames(), and read the node or firedAt afterwards. frames() raises the
 * counter before it steps, so a call-back made by mark() records the frame it fired in, counted
 * from 1. The Ownership tests build a harness of their own inside the test body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

struct ActionFixture : ::testing::Test {
    headless::Harness harness;
    RefPtr<Node> node{Node::create()};
    int frame = 0;
    std::vector<int> firedAt;

    CallFunc* mark() {
        return CallFunc::create([this] { firedAt.push_back(frame); });
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            harness.step(dt);
        }
    }
};

TEST_F(ActionFixture, SequenceTimesAddUpExactly) {
    struct Case {
        std::vector<double> delays;
        float dt;
        int expectedFrame;
    };
    // The call-back fires in the frame in which the summed delays have elapsed.
    const Case cases[] = {
        {{0.2}, 0.05f, 4},           {{0.2, 0.2}, 0.05f, 8}, {{0.1, 0.1, 0.1, 0.1}, 0.05f, 8},
        {{0.2, 0.2}, 1.0f / 60, 24}, {{0.0}, 0.05f, 1},      {{0.725}, 0.025f, 29},
        {{0.21}, 0.1f, 3},
    };
    // A delay that is no multiple of the frame ends in the first frame past it: 0.21 s at 0.1 s
    // has only 0.2 s behind it after two frames, so it fires in frame 3. Where it is a multiple,
    // rounding must not cost a frame: 29 steps of 0.025 s make up 0.725 s, and frame 30 would be
    // wrong.
    for (const auto& c : cases) {
        // The cases share one node and one fixture, so the record and the counter start afresh for
        // each.
        firedAt.clear();
        frame = 0;
        std::vector<Action*> steps;
        for (double d : c.delays) steps.push_back(DelayTime::create(d));
        steps.push_back(mark());
        node->runAction(Sequence::create(steps));
        // Three frames more than needed show up a late or a second firing, since the whole list
        // must equal one entry.
        frames(c.expectedFrame + 3, c.dt);
        ASSERT_EQ(firedAt, std::vector<int>{c.expectedFrame}) << "first delay " << c.delays[0] << " dt " << c.dt;
    }
}

TEST_F(ActionFixture, ExcessOfAFrameCarriesIntoTheNextAction) {
    node->setPosition(0, 0);
    // 0.15 s delay then a 0.1 s move: after 0.2 s the move is half done.
    node->runAction(Sequence::create({DelayTime::create(0.15), MoveTo::create(0.1, {100, 0})}));
    frames(2, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    // This frame runs 0.05 s past the end of the move. The node must still stop at 100, and the
    // finished sequence must no longer count as running.
    frames(1, 0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, IntervalActionsReachTheirTargets) {
    node->setPosition(10, 20);
    node->setOpacity(255);
    node->runAction(MoveTo::create(0.2, {110, 220}));
    node->runAction(ScaleTo::create(0.2, 0.05f, 1.0f));
    node->runAction(FadeOut::create(0.1));
    // The three actions run side by side: after 0.1 s the move is halfway from 10 to 110, while
    // the shorter fade is already over.
    frames(1, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(1, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 220));
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.05f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ActionFixture, JumpsArcAndLandOnTheTarget) {
    node->setPosition(0, 0);
    node->runAction(JumpTo::create(0.5, {100, 0}, 40, 1));
    frames(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);  // top of the arc
    frames(1, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    // Four relative jumps of -25 lead from 100 back to 0, and 12 frames of 0.1 s cover their 4 x
    // 0.3 s. Any height left over from one jump would add up in the next.
    node->runAction(Repeat::create(JumpBy::create(0.3, {-25, 0}, 25, 1), 4));
    frames(12, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
}

TEST_F(ActionFixture, SpawnEndsWithItsLongestAction) {
    node->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.5, 2.5f), FadeOut::create(0.4)}), mark()}));
    // Nine frames make 0.45 s: the 0.4 s fade is done but the 0.5 s scaling is not, so the
    // call-back has to wait for frame 10.
    frames(9, 0.05f);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_EQ(node->getOpacity(), 0);
    frames(1, 0.05f);
    EXPECT_EQ(firedAt, std::vector<int>{10});
    EXPECT_FLOAT_EQ(node->getScale(), 2.5f);
}

TEST_F(ActionFixture, RepeatAndRepeatForever) {
    int count = 0;
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++count; })}), 3));
    // Three rounds need 0.3 s. Running for 0.5 s leaves room for a fourth, which would push the
    // count past 3.
    frames(10, 0.05f);
    EXPECT_EQ(count, 3);

    node->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(1, 1.3f), ScaleTo::create(1, 1.0f)})));
    // Ten frames of 0.1 s end exactly on the turn from growing to shrinking, where the scale is at
    // its peak.
    frames(10, 0.1f);
    EXPECT_NEAR(node->getScale(), 1.3f, 1e-4);
    frames(10, 0.1f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    // Five more full cycles of 2 s, after which the action must still be running.
    frames(100, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, TagsStopAndCountActions) {
    // Hands the action back so that it can be tagged inside the runAction() call.
    auto tagged = [](Action* a, int tag) {
        a->setTag(tag);
        return a;
    };
    node->runAction(tagged(DelayTime::create(1), 1008));
    node->runAction(tagged(DelayTime::create(2), 1008));
    node->runAction(tagged(DelayTime::create(1), 1001));
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(1008), 2u);
    node->stopAllActionsByTag(1008);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(1008), 0u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(1001), 1u);
    // 1.05 s is enough for the remaining 1 s delay but not for the 2 s one, so a count of zero
    // also shows that the stopped action is really gone.
    frames(21, 0.05f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, CallBackMayStopItsOwnSequenceAndStartAnother) {
    node->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([this] {
                                          // This stops the very sequence that is making the call,
                                          // so the mark() after it must not fire. The move is
                                          // started afterwards and has to survive.
                                          node->stopAllActions();
                                          node->runAction(MoveTo::create(0.1, {5, 5}));
                                      }),
                                      mark()}));
    frames(5, 0.05f);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
}

TEST_F(ActionFixture, ShowHideAndRemoveSelf) {
    RefPtr<Node> parent(Node::create());
    parent->addChild(node.get());
    node->setVisible(false);
    // Show takes no time and acts in the first frame, in which the delay also begins. The delay
    // ends with the second frame, and Hide acts in that same frame.
    node->runAction(Sequence::create({Show::create(), DelayTime::create(0.1), Hide::create()}));
    frames(1, 0.05f);
    EXPECT_TRUE(node->isVisible());
    frames(1, 0.05f);
    EXPECT_FALSE(node->isVisible());
    node->runAction(RemoveSelf::create());
    frames(1, 0.05f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(Ownership, EverythingIsFreedWhenTheTreeGoes) {
    // Counted before the harness exists. The inner block then destroys root and the harness, in
    // that order, before the count is compared.
    int64_t before = Ref::liveCount();
    {
        headless::Harness harness;
        RefPtr<Node> root(Node::create());
        for (int i = 0; i < 10; ++i) {
            Node* child = Node::create();
            root->addChild(child, i % 3, i);
            // These never finish by themselves, so removing the nodes has to release the running
            // actions too.
            child->runAction(RepeatForever::create(MoveBy::create(0.1, {1, 0})));
        }
        harness.step(0.05f);
        root->removeChildByTag(4);
        EXPECT_EQ(root->getChildrenCount(), 9u);
        root->removeAllChildren();
        harness.step(0.05f);
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Ownership, ChildrenAreOrderedByZThenArrival) {
    headless::Harness harness;
    RefPtr<Node> root(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // Lower z comes first. Nodes a and c tie at 1 and keep the order in which they were added,
    // until a is raised to 2 and moves behind c.
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 1);
    std::vector<Node*> order(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{b, a, c}));
    a->setLocalZOrder(2);
    order.assign(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{b, c, a}));
}

}  // namespace
