/*
 * Checks what the win layer shows and what it writes while it is being created. The win() helper
 * fills the settings record and then creates the layer, so by the time it returns the rows exist,
 * a new best time is stored and a due rating prompt has been raised. The tests then read the
 * layer's labels in child order, the settings, the store and the dialogs the activity recorded.
 * The prompt tests need installActivity() before win(), and answer through MyExt as the platform
 * would.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/screens/WinLayerKlondike.h"

using namespace engine;

namespace screens_test {
namespace {

class WinLayerTest : public EngineTest {
protected:
    struct Stats {
        int time, best, moves, score, totalScore, totalWin;
    };
    // The record has to be filled before create(), because the layer reads it during creation. A
    // best time beaten by this win is overwritten there, so highTime afterwards may differ from
    // s.best.
    WinLayerKlondike* win(const Stats& s) {
        SettingsKlondike* st = settings();
        st->currentTime = s.time;
        st->highTime = s.best;
        st->currentMove = s.moves;
        st->currentScore = s.score;
        st->totalScoreStandard = s.totalScore;
        st->totalWinStandard = s.totalWin;
        WinLayerKlondike* layer = WinLayerKlondike::create();
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    // Keeps child order, which is the order the rows were added: headline first, then title and
    // value in turn. Children that are not labels are skipped.
    static std::vector<std::string> texts(Node* layer) {
        std::vector<std::string> out;
        for (Node* n : layer->getChildren())
            if (auto* l = dynamic_cast<Label*>(n)) out.push_back(l->getString());
        return out;
    }
};

TEST_F(WinLayerTest, RowsForEachKindOfWin) {
    struct Case {
        const char* what;
        Stats stats;
        bool newBest;
        std::vector<std::string> rows;
        int bestAfter;
    };
    // A new best needs a time above 0 and below the stored one: 609 beats 610, 100 does not beat
    // 100, and 0 beats nothing because the clock never ran. A stored 99999 stands for no best yet
    // and is shown as dashes. On a new best the second row shows the old value, so 610 appears as
    // 10:10 while 609 is what remains stored.
    const Case cases[] = {
        {"first win ever, in 95 s",
         {95, 99999, 57, 645, 645, 1},
         true,
         {"YOU WIN!", "New Best Time:", "01:35", "Previous Best Time:", "--:--", "Moves: ", "57", "Score: ", "645",
          "Total Score: ", "645", "Total Win: ", "1"},
         95},
        {"slower than the best",
         {754, 100, 130, 520, 9000, 12},
         false,
         {"YOU WIN!", "Time: ", "12:34", "Best Time: ", "01:40", "Moves: ", "130", "Score: ", "520",
          "Total Score: ", "9000", "Total Win: ", "12"},
         100},
        {"the clock never ran",
         {0, 100, 90, 700, 1400, 2},
         false,
         {"YOU WIN!", "Time: ", "00:00", "Best Time: ", "01:40", "Moves: ", "90", "Score: ", "700",
          "Total Score: ", "1400", "Total Win: ", "2"},
         100},
        {"no clock and no best yet",
         {0, 99999, 90, 700, 700, 1},
         false,
         {"YOU WIN!", "Time: ", "00:00", "Best Time: ", "--:--", "Moves: ", "90", "Score: ", "700",
          "Total Score: ", "700", "Total Win: ", "1"},
         99999},
        {"equal to the best",
         {100, 100, 80, 600, 1800, 3},
         false,
         {"YOU WIN!", "Time: ", "01:40", "Best Time: ", "01:40", "Moves: ", "80", "Score: ", "600",
          "Total Score: ", "1800", "Total Win: ", "3"},
         100},
        {"a second under the best, past ten minutes",
         {609, 610, 200, 300, 300, 4},
         true,
         {"YOU WIN!", "New Best Time:", "10:09", "Previous Best Time:", "10:10", "Moves: ", "200", "Score: ", "300",
          "Total Score: ", "300", "Total Win: ", "4"},
         609},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinLayerKlondike* layer = win(c.stats);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(texts(layer), c.rows);
        EXPECT_EQ(settings()->highTime, c.bestAfter);
        // Just one of the two time labels exists, and the other pointer stays null; code using
        // them has to check which kind of win it was.
        EXPECT_EQ(layer->labelNewBestTime != nullptr, c.newBest);
        EXPECT_EQ(layer->labelTime != nullptr, !c.newBest);
        for (Label* l :
             {layer->labelBestTime, layer->labelMoves, layer->labelScore, layer->labelTotalScore, layer->labelTotalWin})
            EXPECT_NE(l, nullptr);
    }
}

TEST_F(WinLayerTest, GeometryOfTheHeadlineAndTheRows) {
    WinLayerKlondike* layer = win({95, 99999, 57, 645, 645, 1});
    ASSERT_NE(layer, nullptr);
    const Size v = Director::getInstance()->getVisibleSize();
    const Vec2 o = Director::getInstance()->getVisibleOrigin();
    std::vector<Label*> labels;
    for (Node* n : layer->getChildren()) labels.push_back(dynamic_cast<Label*>(n));
    // One headline and six rows of two labels make 13. The row arithmetic below relies on this
    // order and on every child being a label.
    ASSERT_EQ(labels.size(), 13u);

    Label* headline = labels[0];
    EXPECT_EQ(headline->getFontSize(), 100);
    EXPECT_EQ(headline->getShadowOffset(), Vec2(4, -4));
    EXPECT_EQ(headline->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(headline->getPosition(), Vec2(o.x + 0.5f * v.width, o.y + 0.53f * v.height));

    // The first row hangs from the headline: down half the headline's height to its lower edge,
    // then one and a half row heights further.
    float expectedY =
        headline->getPositionY() - 0.5f * headline->getContentSize().height - 1.5f * labels[1]->getContentSize().height;
    for (size_t row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        Label* title = labels[1 + 2 * row];
        Label* value = labels[2 + 2 * row];
        // Each later row sits one title height below the title before it. For row 2 that title is
        // labels[3], since titles have the odd indexes.
        if (row > 0) expectedY = o.y + labels[2 * row - 1]->getPositionY() - title->getContentSize().height;
        EXPECT_FLOAT_EQ(title->getPositionY(), expectedY);
        EXPECT_FLOAT_EQ(title->getPositionX(), o.x + 0.12f * v.width);
        EXPECT_EQ(title->getAnchorPoint(), Vec2(0, 0.5f));
        // Values are anchored at their right edge, 12% in from the side like the titles, so a
        // longer number grows inward.
        EXPECT_FLOAT_EQ(value->getPositionX(), o.x + 0.88f * v.width);
        EXPECT_FLOAT_EQ(value->getPositionY(), title->getPositionY());
        EXPECT_EQ(value->getAnchorPoint(), Vec2(1, 0.5f));
        for (Label* l : {title, value}) {
            EXPECT_EQ(l->getFontSize(), 80);
            EXPECT_EQ(l->getFontFile(), "fonts/arial.ttf");
            EXPECT_EQ(l->getTextColor(), Color4B::white());
            EXPECT_EQ(l->getShadowOffset(), Vec2(1, -1));
        }
        EXPECT_GT(title->getContentSize().height, 0) << "measured with the real font";
    }
}

TEST_F(WinLayerTest, RatePromptEveryTwentyFifthWinUntilAccepted) {
    struct Case {
        const char* what;
        int totalWin;
        // An absent key is a separate case from a stored false, because a new player has never
        // written it; both must lead to the prompt.
        int storedRated;  // -1 absent, 0 false, 1 true
        bool ratedInSettings;
        bool asks;
    };
    const Case cases[] = {
        {"25th win, key absent", 25, -1, false, true},
        {"26th win", 26, -1, false, false},
        {"50th win after declining", 50, 0, false, true},
        {"50th win after accepting", 50, 1, true, false},
        {"the store decides, not the record", 75, -1, true, true},
        {"24th win", 24, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dialogs are counted per case, so the state is reset first. The stored key must be
        // written after the reset and before win(), which reads it.
        restart();
        installActivity();
        if (c.storedRated >= 0) Store::getInstance()->setBoolForKey("KEYISUSERRATEDGAME", c.storedRated == 1);
        settings()->isUserRatedGame = c.ratedInSettings;
        win({120, 99999, 100, 500, 5000, c.totalWin});
        ASSERT_EQ(activity.dialogs.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(MyExt::hasPendingMessageBoxCallback(), c.asks);
        // The cases that do not ask have no dialog to compare and no handler waiting for an
        // answer.
        if (!c.asks) continue;
        EXPECT_EQ(
            activity.dialogs[0],
            (std::vector<std::string>{
                "Quillmoor Desk",
                "If you enjoy Quillmoor Desk! Would you mind taking a moment to rate it?. Thanks for your support!",
                "OK", "Cancel"}));
        // The handler is the rate answer: OK records the rating and opens the page.
        MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
        EXPECT_TRUE(storedBool("KEYISUSERRATEDGAME", false));
        EXPECT_EQ(harness->backend().openedUrls, std::vector<std::string>{"market://details?id=org.quillmoor.desk"});
    }
}

TEST_F(WinLayerTest, DecliningAtTheTwentyFifthAsksAgainAtTheFiftieth) {
    installActivity();
    win({120, 99999, 100, 500, 5000, 25});
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
    // Cancel must not store true, or the fiftieth win would stay silent.
    EXPECT_FALSE(Store::getInstance()->getBoolForKey("KEYISUSERRATEDGAME", false));
    win({120, 120, 100, 500, 5000, 26});
    win({120, 120, 100, 500, 5000, 50});
    // Three wins, two dialogs: the 25th and the 50th ask, the 26th does not.
    EXPECT_EQ(activity.dialogs.size(), 2u);
}

}  // namespace
}  // namespace screens_test
