// Every button, switch and choice a finger has to hit, measured on two phones
// as the player holds them: each at least 9 mm each way, none overlapping a
// neighbour shown at the same time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Director.h"
#include "game/play/SolverLink.h"
#include "game/screens/MenuKlondike.h"

using namespace engine;

namespace screens_test {
namespace {

// A screen in pixels with the physical size of one pixel, from which design units become
// millimetres. The second phone's pixel comes from its diagonal: 152.4 mm over about 2203 pixels
// is 0.069 mm.
struct Phone {
    const char* name;
    Size frame;
    double mmPerPixel;
};

// 390 x 844 CSS pixels of 0.164 mm; 1080 x 1920 pixels on a 6-inch diagonal.
const Phone kPhones[] = {
    {"390 x 844", {390, 844}, 0.164},
    {"1080 x 1920, 6 inch", {1080, 1920}, 6 * 25.4 / std::hypot(1080.0, 1920.0)},
};
constexpr double kFingerMm = 9.0;

struct Target {
    std::string name;
    Rect world;  // design units
};

// Maps two opposite corners and sorts them, so a mirrored widget still gives a positive size. This
// is exact as long as the widget's sides stay parallel to the screen's.
Rect worldRect(Widget* w) {
    const Size s = w->getContentSize();
    const Vec2 a = w->convertToWorldSpace({0, 0}), b = w->convertToWorldSpace({s.width, s.height});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0 to
// 100 and one from 100 to 200 are clear of each other.
bool overlap(const Rect& a, const Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

class TouchTargetTest : public GameScreenTest {
protected:
    // The solver link outlives the fixture, so it is emptied here, or the next test would build
    // its options with this one's solver. restart() runs this override too.
    void TearDown() override {
        solverlink::install({});
        GameScreenTest::TearDown();
    }

    // What is on screen in each state the player meets, by name.
    std::vector<std::pair<const char*, std::vector<std::pair<const char*, Widget*>>>> states() const {
        // The lists copy the menu's pointers, so start() must have run. The play popup leaves the
        // bar in reach, so its state holds both sets of buttons; the options state holds the
        // popup's own widgets only.
        const std::vector<std::pair<const char*, Widget*>> bar = {
            {"options", menu->btnOption}, {"play", menu->btnPlay}, {"hint", menu->btnHint},
            {"undo", menu->btnUndo},      {"info", menu->btnInfo}, {"back", menu->btnBack}};
        auto withBar = bar;
        for (auto b : std::vector<std::pair<const char*, Widget*>>{{"new game", menu->btnNewGame},
                                                                   {"replay", menu->btnReplay},
                                                                   {"more games", menu->btnMoreGames},
                                                                   {"statistics", menu->btnStatistics}})
            withBar.push_back(b);
        return {{"bar", bar},
                {"play popup", withBar},
                {"options",
                 {{"close", menu->btnCloseOption},
                  {"table 1", menu->btnBg1},
                  {"table 2", menu->btnBg2},
                  {"table 3", menu->btnBg3},
                  {"winnable deals", menu->checkBoxWinnableDeals},
                  {"sound", menu->checkBoxSound},
                  {"left handed", menu->checkBoxLeftHanded},
                  {"time/moves", menu->checkBoxTimeMoves},
                  {"draw 3", menu->checkBoxDraw}}}};
    }
};

TEST_F(TouchTargetTest, EveryTargetIsAFingerWideAndClearOfItsNeighbours) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        frameSize = phone.frame;
        // This removes any solver through TearDown, so the solver has to be installed after it,
        // and before start() builds the options.
        restart();
        // With a solver, so that the options show their fifth row too.
        solverlink::install({[] {}, [](bool) {}});
        start();
        // Millimetres per pixel times pixels per design unit, for a design scaled to the screen's
        // width. On the 390 pixel phone, a design 1080 wide would give 0.059 mm per unit, so 9 mm
        // would take about 152 units.
        const double mmPerUnit = phone.mmPerPixel * phone.frame.width / Director::getInstance()->getWinSize().width;
        harness->tap(bareTable());
        harness->tap(bareTable());
        advance(0.3);
        for (const auto& [state, widgets] : states()) {
            SCOPED_TRACE(state);
            if (std::string(state) == "play popup") tapWidget(menu->btnPlay);
            if (std::string(state) == "options") tapWidget(menu->btnOption);
            advance(0.3);
            std::vector<Target> shown;
            for (const auto& [name, widget] : widgets) {
                // A missing or hidden widget ends the test, because its rectangle would mean
                // nothing. The size and overlap checks only record a failure, so one run reports
                // all the targets that are too small.
                ASSERT_NE(widget, nullptr) << name;
                ASSERT_TRUE(widget->isVisibleInTree()) << name;
                const Rect r = worldRect(widget);
                EXPECT_GE(r.size.width * mmPerUnit, kFingerMm) << name << " wide";
                EXPECT_GE(r.size.height * mmPerUnit, kFingerMm) << name << " tall";
                const Size screen = Director::getInstance()->getVisibleSize();
                EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= screen.width &&
                            r.origin.y + r.size.height <= screen.height)
                    << name << " on the screen";
                // Comparing with the targets already seen covers each pair once.
                for (const Target& other : shown)
                    EXPECT_FALSE(overlap(r, other.world)) << name << " overlaps " << other.name;
                shown.push_back({name, r});
            }
            // Back to the bare table for the next state.
            if (std::string(state) == "options") tapWidget(menu->btnCloseOption);
            if (std::string(state) == "play popup") harness->tap(bareTable());
            advance(0.3);
            // A touch on the bare table also toggles the bar, so the one that closed the popup may
            // have hidden it; the next state needs it shown.
            if (!menu->isMenuShown) harness->tap(bareTable());
            advance(0.3);
        }
    }
}

}  // namespace
}  // namespace screens_test
