// The solver's two background threads beside the frame loop: the worker that
// answers W and the pool that makes winnable deals. These are the tests the
// ThreadSanitizer build (scripts/tsan) runs; each needs a process of its own,
// since install() hooks the first director it sees for good.
#include <chrono>
#include <string>
#include <thread>

#include "app/desktop/Winnability.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/rules/KlondikeSolver.h"
#include "tests/winnability/AnsweringBoardFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a slow build under a sanitizer; the threads are waited on,
// not timed.
constexpr auto kPatience = std::chrono::seconds(120);

engine::sdl::KeyEventInfo releasedW(bool shift, bool ctrl) {
    engine::sdl::KeyEventInfo key;
    key.key = engine::KeyCode::KEY_W;
    key.shift = shift;
    key.ctrl = ctrl;
    return key;
}

class WinnabilityWorker : public winnability_test::AnsweringBoardTest {
protected:
    void SetUp() override {
        AnsweringBoardTest::SetUp();
        winnability::install();
    }

    const std::vector<engine::headless::HeadlessBackend::MessageBox>& boxes() {
        return harness->backend().messageBoxes;
    }

    // Frames go on while the worker thinks; W is asked again each frame, which
    // the watcher ignores while a question is pending.
    bool stepUntilABoxWhileAsking(bool shift) {
        const auto deadline = Clock::now() + kPatience;
        while (dialogs.empty() && Clock::now() < deadline) {
            winnability::handleKey(releasedW(shift, false));
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !dialogs.empty();
    }
};

// The worker solves a copy while the player keeps playing on the real table:
// an answer the draw made stale is dropped, and one answer is shown.
TEST_F(WinnabilityWorker, AnswersComeBackThroughTheFrameLoopWhilePlayGoesOn) {
    ASSERT_TRUE(winnability::handleKey(releasedW(false, false)));
    tap(pilePoint(PILE_STOCK));
    ASSERT_EQ(model()->listMoveUndo.size(), 1u);
    ASSERT_TRUE(stepUntilABoxWhileAsking(false));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][0], "Quillmoor Desk");
    EXPECT_FALSE(dialogs[0][1].empty());
    EXPECT_EQ(model()->listMoveUndo.size(), 1u) << "W only asks; it never changes the game";
}

// While the option is on, the pool's thread fills it and a new deal takes one
// of its orders, which the solver proves winnable; switched off, it serves none.
TEST_F(WinnabilityWorker, WinnableDealsComeFromThePoolOnlyWhileItIsOn) {
    settings()->gameMode = GAME_MODE_DRAW_ONE;
    ASSERT_TRUE(winnability::handleKey(releasedW(false, true)));
    EXPECT_TRUE(engine::Store::getInstance()->getBoolForKey(winnability::kWinnableDealsKey, false));

    CardList order;
    const auto deadline = Clock::now() + kPatience;
    bool served = false;
    while (!(served = KlondikeManager::newDealSource(order)) && Clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(served) << "the pool made no winnable deal in time";
    KlondikeManager dealt;
    dealt.DoDealCard(order);
    EXPECT_EQ(KlondikeSolver::solve(dealt.listPile, GAME_MODE_DRAW_ONE, {20'000'000, 60.0}).result,
              SolveResult::Winnable);

    ASSERT_TRUE(winnability::handleKey(releasedW(false, true)));
    EXPECT_FALSE(engine::Store::getInstance()->getBoolForKey(winnability::kWinnableDealsKey, true));
    EXPECT_FALSE(KlondikeManager::newDealSource(order));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].message, "Winnable deals: off.");
}

}  // namespace
