/*
 * Drives the SDL runner's modal dialog with synthetic keys and clicks, and checks both its answers
 * and what the game behind it hears. Each test opens a dialog through the runner, through the
 * engine's messageBox or directly, sends input through the scene, and reads an Answers record and
 * the InputLog. An open dialog takes all input; an answer closes it first and then calls its
 * handler once, with 1 for the positive button and 0 for the negative one. Button positions come
 * from the dialog's own layout, so the clicks follow any change in its measurements.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SdlTestSupport.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

using engine::Director;
using engine::KeyCode;
using engine::ResolutionPolicy;
using engine::Size;
using engine::sdl::Dialog;

namespace {

// Both vectors grow by one per handler call, so comparing a whole vector also proves the number of
// calls.
struct Answers {
    std::vector<int> results;
    std::vector<bool> openDuringCall;
};

// A 300 x 480 window showing 300 x 480 design units one to one.
class SdlDialogTest : public ::testing::Test {
public:
    SdlDialogTest() : scene(300, 480, Size(300, 480), ResolutionPolicy::FIXED_WIDTH) {}

    // The font is set before any dialog opens, since the layout measures text with it. The logging
    // scene plays the game and records whatever gets past the dialog.
    void SetUp() override {
        ASSERT_TRUE(scene.ok()) << scene.failure();
        ASSERT_FALSE(sdltest::testFont().empty());
        scene.backend().setDialogFontPath(sdltest::testFont());
        sdltest::runLoggingScene(log);
    }

    // The handler keeps a reference to the record, which therefore has to outlive the dialog. It
    // samples isOpen() during the call, the one moment that shows whether closing came first.
    Dialog::ResultHandler recordInto(Answers& a) {
        return [this, &a](int r) {
            a.results.push_back(r);
            a.openDuringCall.push_back(dialog().isOpen());
        };
    }
    Dialog& dialog() { return scene.runner().dialog(); }
    void askQuit(Answers& a) {
        scene.runner().showDialog("Quillmoor Desk", "Are you sure you want to close the game?", "OK", "Cancel",
                                  recordInto(a));
    }
    // Centre of a button in window coordinates.
    std::pair<int, int> centre(const SDL_FRect& r) {
        // Layout rectangles are in output pixels while mouse events carry window coordinates, so
        // the middle is converted before it is used for a click.
        engine::Vec2 w = scene.runner().outputToWindow(r.x + r.w / 2, r.y + r.h / 2);
        return {static_cast<int>(w.x), static_cast<int>(w.y)};
    }
    Dialog::Layout layout() { return dialog().layout(300, 480); }

    sdltest::SdlScene scene;
    sdltest::InputLog log;
};

TEST_F(SdlDialogTest, AnswersOnceByKeyOrClickAfterClosingAndTheGameHearsNothing) {
    struct Case {
        const char* how;
        // Actions run later and take the fixture as argument, so a button's place is worked out
        // when the click is made, from the dialog that was opened for that case.
        std::function<void(SdlDialogTest&)> act;
        int want;
    } cases[] = {
        {"Enter", [](SdlDialogTest& t) { t.scene.tapKey(SDLK_RETURN); }, 1},
        {"keypad Enter", [](SdlDialogTest& t) { t.scene.tapKey(SDLK_KP_ENTER); }, 1},
        {"Escape", [](SdlDialogTest& t) { t.scene.tapKey(SDLK_ESCAPE); }, 0},
        {"Android back", [](SdlDialogTest& t) { t.scene.tapKey(SDLK_AC_BACK); }, 0},
        {"click OK",
         [](SdlDialogTest& t) {
             auto [x, y] = t.centre(t.layout().positive);
             t.scene.click(x, y);
         },
         1},
        {"click Cancel",
         [](SdlDialogTest& t) {
             auto [x, y] = t.centre(t.layout().negative);
             t.scene.click(x, y);
         },
         0},
    };
    for (const Case& c : cases) {
        Answers a;
        askQuit(a);
        ASSERT_TRUE(dialog().isOpen()) << c.how;
        c.act(*this);
        EXPECT_EQ(a.results, std::vector<int>{c.want}) << c.how;
        EXPECT_EQ(a.openDuringCall, std::vector<bool>{false}) << c.how << ": closed before the answer is delivered";
        EXPECT_FALSE(dialog().isOpen()) << c.how;
        c.act(*this);  // the same input again finds no dialog and no handler
        EXPECT_EQ(a.results.size(), 1u) << c.how;
    }
    // Only the repeated inputs, made with no dialog up, reached the game.
    EXPECT_EQ(log.phases(), (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(SdlDialogTest, TouchesUnderTheDialogNeverReachTheGame) {
    Answers a;
    askQuit(a);
    Dialog::Layout l = layout();
    auto [px, py] = centre(l.positive);
    auto [nx, ny] = centre(l.negative);
    scene.click(150, 20);                                                           // the dimmed table above the panel
    scene.click(static_cast<int>(l.panel.x + 3), static_cast<int>(l.panel.y + 3));  // the panel, off the buttons
    // A button answers only when press and release fall on the same one.
    scene.mouseDown(px, py);  // pressed on OK, released on Cancel: no answer
    scene.mouseMove(nx, ny);
    scene.mouseUp(nx, ny);
    scene.tapKey(SDLK_n);
    EXPECT_TRUE(a.results.empty());
    EXPECT_TRUE(dialog().isOpen());
    EXPECT_TRUE(log.touches.empty());
    EXPECT_TRUE(log.keys.empty());
    // The ignored input must leave the dialog able to answer.
    scene.tapKey(SDLK_RETURN);
    EXPECT_EQ(a.results, std::vector<int>{1});
}

TEST_F(SdlDialogTest, ANewerRequestReplacesTheOpenDialogAndDropsItsHandler) {
    Answers first, second;
    askQuit(first);
    scene.runner().showDialog("Rate", "Enjoying the game?", "Rate", "Later", recordInto(second));
    EXPECT_EQ(dialog().title(), "Rate");
    // The count includes the dialog that was replaced.
    EXPECT_EQ(dialog().shownCount(), 2);
    scene.tapKey(SDLK_RETURN);
    // The replaced dialog's handler is dropped without a call; it does not receive a Cancel.
    EXPECT_TRUE(first.results.empty());
    EXPECT_EQ(second.results, std::vector<int>{1});
}

TEST_F(SdlDialogTest, AHandlerMayOpenTheNextDialog) {
    Answers later;
    // This works because the first dialog is closed before its handler runs. Closing afterwards
    // would take the second one down with it.
    scene.runner().showDialog("One", "first", "OK", "Cancel", [&](int) {
        scene.runner().showDialog("Two", "second", "OK", "Cancel", recordInto(later));
    });
    scene.tapKey(SDLK_RETURN);
    ASSERT_TRUE(dialog().isOpen());
    EXPECT_EQ(dialog().title(), "Two");
    scene.tapKey(SDLK_ESCAPE);
    EXPECT_EQ(later.results, std::vector<int>{0});
}

TEST_F(SdlDialogTest, EscapeThatAnswersIsNotTheGamesBackKeyToo) {
    // The game opens its quit prompt when the back key is released, as the game screen does.
    Answers a;
    auto* back = engine::EventListenerKeyboard::create();
    // Opening on release is what makes the case hard: one Escape tap is a press and a release, and
    // the dialog closes on the press.
    back->onKeyReleased = [&](KeyCode k, engine::Event*) {
        if (k == KeyCode::KEY_BACK) askQuit(a);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        back, Director::getInstance()->getRunningScene());
    scene.tapKey(SDLK_ESCAPE);
    ASSERT_TRUE(dialog().isOpen());
    // The first tap's release opened the prompt. This tap's press answers it with 0, and its
    // release has to be swallowed although no dialog is open by then.
    scene.tapKey(SDLK_ESCAPE);
    EXPECT_EQ(a.results, std::vector<int>{0});
    EXPECT_FALSE(dialog().isOpen()) << "the release of the answering Escape must not reopen the prompt";
    EXPECT_EQ(dialog().shownCount(), 1);
}

TEST_F(SdlDialogTest, AHeldTouchIsCancelledWhenADialogOpens) {
    scene.mouseDown(100, 100);
    Answers a;
    askQuit(a);
    // The game has already been told the touch is cancelled, so the rest of the gesture must not
    // arrive as a move or an end.
    scene.mouseMove(120, 120);
    scene.mouseUp(120, 120);
    EXPECT_EQ(log.phases(), (std::vector<std::string>{"began", "cancelled"}));

    // Opened by game code during a frame rather than through the runner.
    log.touches.clear();
    scene.tapKey(SDLK_ESCAPE);
    scene.mouseDown(100, 100);
    // This call bypasses the runner, which finds the open dialog in its next frame. That frame has
    // to run before the button is released, or the touch would not yet be cancelled.
    dialog().show("Game", "from a frame", "OK", "", nullptr);
    scene.runner().frame(1.0f / 60);
    scene.mouseUp(100, 100);
    EXPECT_EQ(log.phases(), (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(SdlDialogTest, TheGameGoesOnBehindTheDialogWhichIsDrawnOverIt) {
    std::string white = scene.dir().file("white.png");
    sdltest::writeSolidPng(white, 4, 4, {255, 255, 255, 255});
    auto* bg = engine::Sprite::create(white);
    // The 4 pixel image becomes 300 by 480 and covers the whole window; its order of -1 keeps it
    // behind the rest.
    bg->setScale(75, 120);
    bg->setPosition({150, 240});
    auto* mover = engine::Node::create();
    Director::getInstance()->getRunningScene()->addChild(bg, -1);
    Director::getInstance()->getRunningScene()->addChild(mover);
    mover->runAction(engine::MoveBy::create(1.0, {100, 0}));

    Answers a;
    askQuit(a);
    const uint64_t framesBefore = Director::getInstance()->getTotalFrames();
    for (int i = 0; i < 30; ++i) scene.runner().frame(1.0f / 60);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), framesBefore + 30);
    // Thirty frames of a sixtieth are half a second, and half of a one-second move by 100 is 50.
    EXPECT_NEAR(mover->getPositionX(), 50, 1);

    engine::sdl::FrameImage f;
    ASSERT_TRUE(scene.backend().readPixels(f));
    // A point near the top edge, clear of the panel, shows the white table through the backdrop
    // alone. The corner check below uses it as its reference.
    engine::Color4B dimmed = f.at(150, 10);
    EXPECT_LT(dimmed.r, 160) << "the backdrop darkens the table";
    EXPECT_GT(dimmed.r, 60) << "but the table still shows through";
    Dialog::Layout l = layout();
    // The panel in the popups' dark glass, its corners rounded off: the very
    // corner shows the dimmed table, a point inside the rounding the panel.
    engine::Color4B panel = f.at(static_cast<int>(l.panel.x + 3), static_cast<int>(l.panel.y + l.panel.h / 2));
    // Dark and more blue than red tells the panel from the grey of dimmed white.
    EXPECT_LT(panel.r, 60);
    EXPECT_GT(panel.b, panel.r);
    engine::Color4B corner = f.at(static_cast<int>(l.panel.x + 1), static_cast<int>(l.panel.y + 1));
    EXPECT_NEAR(corner.r, dimmed.r, 12) << "a square corner would be panel-coloured";
    EXPECT_TRUE(a.results.empty());
}

// A window stands for a phone as wide as it (the game maps its width onto the
// window's): text some 2 mm tall and buttons some 9 mm, 75 mm being the width.
TEST_F(SdlDialogTest, TextAndButtonsAreSizedForAPhone) {
    Answers a;
    askQuit(a);
    for (auto [w, h] : {std::pair{918, 1632}, {600, 900}, {1080, 1920}, {300, 480}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const Dialog::Layout l = dialog().layout(w, h);
        // Window pixels per millimetre of the imagined phone. At 918 wide that is 12.24, so
        // buttons must be at least 104 pixels high and text at least 34 points.
        const float mm = w / 75.0f;
        EXPECT_GE(l.positive.h, 8.5f * mm);
        EXPECT_GE(l.negative.h, 8.5f * mm);
        EXPECT_GE(l.textPoints, 2.8f * mm) << "a cap height of about 2 mm";
        EXPECT_LE(l.negative.x + l.negative.w, l.positive.x) << "side by side, apart";
        EXPECT_LE(l.positive.x + l.positive.w, l.panel.x + l.panel.w);
    }
}

TEST_F(SdlDialogTest, TheNativeMessageBoxHasOneButtonAndNeedsNoHandler) {
    // The message comes first and the title second, the reverse of showDialog.
    engine::messageBox("Your game was saved.", "Quillmoor Desk");
    ASSERT_TRUE(dialog().isOpen());
    EXPECT_EQ(dialog().message(), "Your game was saved.");
    EXPECT_EQ(dialog().positiveLabel(), "OK");
    Dialog::Layout l = layout();
    // A negative button without width means there is none. A click beside the panel does not
    // dismiss the box, so OK is the way out by mouse.
    EXPECT_EQ(l.negative.w, 0);
    scene.click(150, 20);
    EXPECT_TRUE(dialog().isOpen());
    auto [x, y] = centre(l.positive);
    scene.click(x, y);
    EXPECT_FALSE(dialog().isOpen());
    EXPECT_TRUE(log.touches.empty());
}

TEST_F(SdlDialogTest, LinesOfNamesAndValuesAreShownAsATable) {
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Turns the rows into plain pairs, which can be compared with a literal list.
    auto rows = [](const std::string& message) {
        Rows out;
        for (const auto& r : Dialog::tableRows(message)) out.emplace_back(r.name, r.value);
        return out;
    };
    EXPECT_EQ(rows("Games played:\t12\nWin rate:\t42 %"), (Rows{{"Games played:", "12"}, {"Win rate:", "42 %"}}));
    // Only the first tab splits a line; later ones belong to the value.
    EXPECT_EQ(rows("a:\tb\tc"), (Rows{{"a:", "b\tc"}}));
    EXPECT_TRUE(rows("Are you sure?").empty());
    EXPECT_TRUE(rows("a:\t1\nno tab here").empty()) << "prose unless every line is a row";

    engine::messageBox("One:\t1\nTwo:\t2\nThree:\t3\nFour:\t4", "Table");
    const float tableH = layout().message.h;
    // Replaces the table dialog, so the next layout measures a single line of prose.
    engine::messageBox("One line.", "Prose");
    const float lineH = layout().message.h;
    // Four rows should be about four times as high as one line; half a line is allowed for
    // spacing.
    EXPECT_NEAR(tableH, 4 * lineH, 0.5f * lineH) << "a row per line";
    scene.runner().frame(1.0f / 60);  // draws without trouble
}

TEST_F(SdlDialogTest, ALongMessageKeepsTheButtonsOnScreen) {
    std::string longText;
    // Two thousand characters, to make the text compete with the buttons for room.
    for (int i = 0; i < 400; ++i) longText += "word ";
    Answers a;
    scene.runner().showDialog("Long", longText, "OK", "Cancel", recordInto(a));
    for (auto [w, h] : {std::pair{300, 480}, {180, 320}, {1080, 1920}}) {
        Dialog::Layout l = dialog().layout(w, h);
        EXPECT_GE(l.panel.y, 0) << w << "x" << h;
        // Output y grows downward, so this is the lower edge of the button against the bottom of
        // the window.
        EXPECT_LE(l.positive.y + l.positive.h, h) << w << "x" << h;
        EXPECT_LE(l.panel.x + l.panel.w, w) << w << "x" << h;
        EXPECT_GT(l.positive.w, 0);
    }
    scene.runner().frame(1.0f / 60);  // draws without trouble
}

}  // namespace
