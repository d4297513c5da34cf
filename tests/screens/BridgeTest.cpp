/*
 * Checks how a question to the player travels out to the Java activity and how the answer finds
 * its way back. openMessageDialog hands four texts to the activity and keeps the handler as the
 * single pending one; onMessageBoxResult later gives the answer to that handler and frees it. A
 * different handler that arrives first replaces the pending one, which is then freed without an
 * answer. The last two tests send answers through the same path to the game's own handlers for
 * rating and quitting.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Store.h"
#include "game/bridge/CloseGameCallback.h"
#include "game/bridge/MyExtDialog.h"
#include "game/bridge/RateGameCallback.h"

using namespace engine;

namespace screens_test {
namespace {

// Logs its answers and its end under a name, so a test sees which handler
// heard what and that each is freed exactly once (ASan sees the rest).
struct Probe : MyExt::MessageBoxCallback {
    Probe(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Probe() override { log.push_back(name + " deleted"); }
    void onResult(MyExt::_msgBoxResultType result) override {
        log.push_back(name + " got " + std::to_string(static_cast<int>(result)));
        // Runs while this probe is still alive and after its answer is logged, so whatever it
        // triggers shows up later in the log. Left empty, the probe only logs.
        if (onAnswer) onAnswer();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onAnswer;
};

MyExt::_msgBox box(const char* title) {
    return {title, "message", "yes", "no"};
}

// The log outlives the test body, so handlers still pending at tear-down can
// write to it.
class BridgeTest : public EngineTest {
protected:
    std::vector<std::string> log;
};

TEST_F(BridgeTest, DialogHandsTheFourTextsToTheActivityInOrder) {
    installActivity();
    MyExt::Dialog::openMessageDialog({"T", "M", "P", "N"}, new Probe(log, "a"));
    ASSERT_EQ(activity.dialogs.size(), 1u);
    EXPECT_EQ(activity.dialogs[0], (std::vector<std::string>{"T", "M", "P", "N"}));
    EXPECT_TRUE(MyExt::hasPendingMessageBoxCallback());
    // A missing text reaches Java as an empty string, not as a crash.
    MyExt::_msgBox partial{"T", nullptr, "P", nullptr};
    // The first probe was never answered, so this call also frees it.
    MyExt::Dialog::openMessageDialog(partial, new Probe(log, "b"));
    EXPECT_EQ(activity.dialogs[1], (std::vector<std::string>{"T", "", "P", ""}));
}

TEST_F(BridgeTest, EachAnswerGoesToTheHandlerPendingThenAndFreesIt) {
    struct Case {
        const char* what;
        int requests;
        std::vector<int> answers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one prompt, one answer", 1, {1}, {"h0 got 1", "h0 deleted"}},
        {"two prompts before an answer: the first is dropped unheard, the second hears the first answer",
         2,
         {1, 0},
         {"h0 deleted", "h1 got 1", "h1 deleted"}},
        {"an answer with nothing pending is ignored", 0, {1, 0}, {}},
        {"a second answer to one prompt finds none", 1, {0, 1}, {"h0 got 0", "h0 deleted"}},
    };
    // Nothing is restarted between cases. Each must end with no handler pending, or the next log
    // would begin with the deletion of a leftover.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installActivity();
        log.clear();
        for (int i = 0; i < c.requests; ++i)
            MyExt::Dialog::openMessageDialog(box("t"), new Probe(log, "h" + std::to_string(i)));
        for (int a : c.answers) MyExt::onMessageBoxResult(a);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(MyExt::hasPendingMessageBoxCallback());
    }
}

// The handler is kept even though no dialog could be shown, so from the game's side a missing
// method looks like a player who has not answered yet.
TEST_F(BridgeTest, WithoutTheActivityMethodTheHandlerWaitsUntilReplaced) {
    installActivity(/*withDialog=*/false);
    MyExt::Dialog::openMessageDialog(box("first"), new Probe(log, "a"));
    EXPECT_TRUE(MyExt::hasPendingMessageBoxCallback());
    EXPECT_TRUE(log.empty());
    // The pointer is kept so that it can be passed in twice. Replacing must compare handlers
    // first: freeing the old one blindly would leave the same, dead object pending.
    auto* second = new Probe(log, "b");
    MyExt::Dialog::openMessageDialog(box("second"), second);
    EXPECT_EQ(log, (std::vector<std::string>{"a deleted"}));
    // Reopening with the handler that is already pending keeps it.
    MyExt::Dialog::openMessageDialog(box("again"), second);
    EXPECT_EQ(log, (std::vector<std::string>{"a deleted"}));
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"a deleted", "b got 1", "b deleted"}));
}

TEST_F(BridgeTest, AHandlerMayOpenTheNextDialogFromItsAnswer) {
    installActivity();
    auto* first = new Probe(log, "first");
    // Opening a dialog frees whichever handler is pending. The answered one must therefore have
    // left that place before onResult runs, or it would be deleted in the middle of its own call.
    first->onAnswer = [this] { MyExt::Dialog::openMessageDialog(box("next"), new Probe(log, "second")); };
    MyExt::Dialog::openMessageDialog(box("t"), first);
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"first got 1", "first deleted"}));
    ASSERT_TRUE(MyExt::hasPendingMessageBoxCallback());
    EXPECT_EQ(activity.dialogs.size(), 2u);
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
    EXPECT_EQ(log.back(), "second deleted");
}

TEST_F(BridgeTest, RateAnswer) {
    struct Case {
        int answer;
        bool rated;
    };
    // 7 is neither of the two known answers and must count as a no.
    for (Case c : {Case{MyExt::MSGBOX_RESULT_OK, true}, Case{MyExt::MSGBOX_RESULT_CANCEL, false}, Case{7, false}}) {
        SCOPED_TRACE(c.answer);
        // The first case stores a rating and the next expects none, so each needs a fresh start.
        restart();
        installActivity();
        MyExt::Dialog::openMessageDialog(box("rate"), new RateGameCallback());
        MyExt::onMessageBoxResult(c.answer);
        EXPECT_EQ(Store::getInstance()->getBoolForKey("KEYISUSERRATEDGAME", false), c.rated);
        EXPECT_EQ(settings()->isUserRatedGame, c.rated);
        // Flushed at once: the file on disk already says so.
        EXPECT_EQ(storedBool("KEYISUSERRATEDGAME", false), c.rated);
        EXPECT_EQ(
            harness->backend().openedUrls,
            c.rated ? std::vector<std::string>{"market://details?id=org.quillmoor.desk"} : std::vector<std::string>{});
        EXPECT_TRUE(sounds().empty());
    }
}

TEST_F(BridgeTest, QuitAnswer) {
    for (int answer : {MyExt::MSGBOX_RESULT_CANCEL, MyExt::MSGBOX_RESULT_OK}) {
        SCOPED_TRACE(answer);
        restart();
        // No activity is installed by this test; the handler becomes pending regardless, so the
        // answer still reaches it.
        MyExt::Dialog::openMessageDialog(box("quit"), new CloseGameCallback());
        MyExt::onMessageBoxResult(answer);
        EXPECT_EQ(Director::getInstance()->isEndRequested(), answer == MyExt::MSGBOX_RESULT_OK);
    }
}

}  // namespace
}  // namespace screens_test
