/*
 * Checks how touches and keys travel from the harness through the dispatcher to layers, buttons
 * and check boxes. EventFixture brings an empty scene on stage and ButtonFixture adds a button to
 * it; the tests then play taps, drags and key releases. Layers from listeningLayer() write into
 * one shared Recorder, so the order of its entries is the order of delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Widget.h"

using namespace engine;

namespace {

struct Recorder {
    std::vector<std::string> log;
};

// A layer whose listener logs every phase under its name.
Layer* listeningLayer(Recorder& rec, const std::string& name, bool claim, bool swallow) {
    Layer* layer = Layer::create();
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The listener outlives this call, so name and claim are copied, while rec is a reference and
    // must live as long as the layer. The returned value claims the touch: a listener that gives
    // false hears nothing more of it.
    l->onTouchBegan = [&rec, name, claim](Touch*, Event*) {
        rec.log.push_back(name + ":began");
        return claim;
    };
    l->onTouchMoved = [&rec, name](Touch* t, Event*) {
        rec.log.push_back(name + ":moved " + std::to_string(static_cast<int>(t->getDelta().x)));
    };
    l->onTouchEnded = [&rec, name](Touch*, Event*) { rec.log.push_back(name + ":ended"); };
    // The listener is tied to the layer before the layer has a parent. Its turn depends on where
    // the layer is drawn once it is in the scene.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    return layer;
}

struct EventFixture : ::testing::Test {
    headless::Harness harness;
    Recorder rec;
    Scene* scene = nullptr;

    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // The scene takes the stage only in a step; without this one, touches would arrive before
        // it is running.
        harness.step();
    }
};

TEST_F(EventFixture, TopmostListenerHearsFirstAndSwallows) {
    struct Case {
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing works only together with a claim: in the last case the top layer is set to
    // swallow but refuses the touch, so the bottom layer gets it. The 5 is the way from x 10 to x
    // 15.
    const Case cases[] = {
        {true, true, {"top:began", "top:moved 5", "top:ended"}},
        {true, false, {"top:began", "bottom:began", "top:moved 5", "bottom:moved 5", "top:ended", "bottom:ended"}},
        {false, true, {"top:began", "bottom:began", "bottom:moved 5", "bottom:ended"}},
    };
    for (const auto& c : cases) {
        // Layers of the case before would otherwise still be listening.
        scene->removeAllChildren();
        rec.log.clear();
        // Added first but with the higher z: it draws on top.
        scene->addChild(listeningLayer(rec, "top", c.topClaims, c.topSwallows), 2);
        scene->addChild(listeningLayer(rec, "bottom", true, true), 1);
        harness.touchDown({10, 10});
        harness.touchMove({15, 10});
        harness.touchUp({15, 10});
        EXPECT_EQ(rec.log, c.expected);
    }
}

TEST_F(EventFixture, ChildrenDrawnAboveTheirParentHearFirst) {
    Layer* parent = listeningLayer(rec, "parent", true, true);
    // The child swallows but does not claim, so the touch goes on to the parent, which alone hears
    // it end.
    parent->addChild(listeningLayer(rec, "child", false, true));
    scene->addChild(parent);
    harness.tap({1, 1});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"child:began", "parent:began", "parent:ended"}));
}

TEST_F(EventFixture, ListenersOfRemovedNodesHearNothing) {
    Layer* layer = listeningLayer(rec, "gone", true, true);
    scene->addChild(layer);
    // The listener is not taken off by hand. Removing its layer has to be enough to silence it.
    scene->removeChild(layer);
    harness.tap({1, 1});
    EXPECT_TRUE(rec.log.empty());
}

struct ButtonFixture : EventFixture {
    std::vector<int> phases;
    Button* button = nullptr;
    void SetUp() override {
        // The base class goes first, because the button needs the scene it creates.
        EventFixture::SetUp();
        // A missing image still gives a button; give it a size by hand.
        button = Button::create("no-such-image.png");
        // Placed at (200, 200), the button covers x 150 to 250 and y 175 to 225, which the
        // positions in the tests below build on.
        button->setContentSize({100, 50});
        button->setPosition(200, 200);
        button->addTouchEventListener(
            [this](Ref*, Widget::TouchEventType t) { phases.push_back(static_cast<int>(t)); });
        scene->addChild(button);
    }
};

TEST_F(ButtonFixture, ReportsTouchPhasesInsideAndOutside) {
    // The numbers are the event types: 0 for the press, 1 for a move, 2 for a release inside and 3
    // for a release outside.
    harness.drag({200, 200}, {210, 205}, 1);
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2}));
    phases.clear();
    harness.drag({200, 200}, {400, 400}, 1);
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 3}));
    phases.clear();
    harness.tap({300, 300});  // outside: not claimed
    EXPECT_TRUE(phases.empty());
    harness.tap({250, 225});  // on the corner: bounds count as inside
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
}

TEST_F(ButtonFixture, HiddenOrDisabledButtonsLetTouchesThrough) {
    Layer* below = listeningLayer(rec, "table", true, true);
    // Lies under the button and takes whatever the button lets pass.
    scene->addChild(below, -1);
    button->setVisible(false);
    harness.tap({200, 200});
    button->setVisible(true);
    button->setEnabled(false);
    harness.tap({200, 200});
    EXPECT_TRUE(phases.empty());
    // Two taps, one with the button hidden and one with it disabled, each heard as began and
    // ended.
    EXPECT_EQ(rec.log.size(), 4u);
}

TEST_F(ButtonFixture, HandlerMayRemoveItsButton) {
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType t) {
        // The button goes while it is still reporting its own touch, so it must stay usable until
        // this call has returned.
        if (t == Widget::TouchEventType::ENDED) button->removeFromParent();
    });
    harness.tap({200, 200});
    harness.step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EventFixture, CheckBoxTogglesOnEachTap) {
    CheckBox* box = CheckBox::create("a.png", "b.png");
    box->setContentSize({80, 40});
    box->setPosition(100, 100);
    std::vector<int> events;
    box->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(static_cast<int>(t)); });
    scene->addChild(box);
    EXPECT_FALSE(box->isSelected());
    harness.tap({100, 100});
    harness.tap({100, 100});
    // The first tap selects and reports 0, the second clears and reports 1, which leaves the box
    // as it began.
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    EXPECT_FALSE(box->isSelected());
}

TEST_F(EventFixture, KeyReleaseReachesKeyboardListeners) {
    Layer* layer = Layer::create();
    std::vector<KeyCode> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(k); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    scene->addChild(layer);
    harness.keyRelease(KeyCode::KEY_BACK);
    EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::KEY_BACK});
}

}  // namespace
