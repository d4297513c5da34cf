// The real program in a real X window, played with a real pointer and keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "tests/desktop/DesktopTable.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/desktop/WindowCapture.h"

namespace desktop_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Quillmoor Desk";
// Splash, its fade and the deal animation take about 1.5 s of game time.
constexpr double kDealSeconds = 2.0;

class DesktopEndToEnd : public WindowTest {
protected:
    DesktopEndToEnd() : WindowTest("qd-desk-e2e", true) {}

    std::optional<unsigned long> waitForWindow(ChildProcess& game, std::string& why) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (!game.running()) {
                why = "the program ended before its window appeared; " + game.describe();
                return std::nullopt;
            }
            if (auto w = xdo->findWindow(kTitle)) return w;
            sleepSeconds(0.1);
        }
        why = "no visible window named \"" + std::string(kTitle) + "\" within 20 s; " + game.describe();
        return std::nullopt;
    }

    // The back key saves, then opens the quit prompt over the table, which
    // dims it; the dimming is how the test sees the prompt. A key pressed too
    // early (during the splash) opens nothing and is pressed again. Once the
    // prompt shows, the save before it is complete, and the files are read.
    std::optional<SavedGame> backKeySaves(ChildProcess& game, unsigned long window, std::string& why) {
        for (int press = 0; press < 3; ++press) {
            table0 = capture->brightness(window);
            if (table0.empty()) {
                why = "cannot read the window's pixels";
                return std::nullopt;
            }
            if (!xdo->key(window, "Escape")) {
                why = "xdotool could not press Escape";
                return std::nullopt;
            }
            double dimmed = 0;
            const auto deadline = Clock::now() + std::chrono::seconds(4);
            while (Clock::now() < deadline) {
                if (!game.running()) {
                    why = "the program ended on Escape; " + game.describe();
                    return std::nullopt;
                }
                dimmed = darkenedShare(table0, capture->brightness(window));
                if (dimmed > 0.5) {
                    SavedGame saved;
                    why = saved.read(saveDir());
                    if (!why.empty()) return std::nullopt;
                    return saved;
                }
                sleepSeconds(0.05);
            }
            why = "no quit prompt within 4 s of Escape (" + std::to_string(static_cast<int>(dimmed * 100)) +
                  " % of the window dimmed)";
        }
        return std::nullopt;
    }

    // Cancel closes the prompt: the table shows undimmed again.
    bool answerCancel(unsigned long window, std::string& why) {
        if (!xdo->key(window, "Escape")) {
            why = "xdotool could not press Escape";
            return false;
        }
        double dimmed = 1;
        const auto deadline = Clock::now() + std::chrono::seconds(4);
        while (Clock::now() < deadline) {
            dimmed = darkenedShare(table0, capture->brightness(window));
            if (dimmed < 0.1) return true;
            sleepSeconds(0.05);
        }
        why = "the quit prompt was still up 4 s after Cancel (" + std::to_string(static_cast<int>(dimmed * 100)) +
              " % of the window dimmed)";
        return false;
    }

    // A tap on the stock, then the back key to read what it did (the prompt
    // is answered Cancel). Nothing is asserted: the caller judges the piles.
    std::optional<SavedGame> drawAndSave(ChildProcess& game, unsigned long window, const TableGeometry& table,
                                         std::string& why) {
        const engine::Vec2 stock = table.toWindow(table.piles[PILE_STOCK]);
        if (!xdo->click(window, static_cast<int>(stock.x), static_cast<int>(stock.y))) {
            why = "xdotool could not click the stock";
            return std::nullopt;
        }
        // The drawn card's flight keeps touches off for 0.2 s.
        sleepSeconds(0.3);
        auto saved = backKeySaves(game, window, why);
        if (saved && !answerCancel(window, why)) return std::nullopt;
        return saved;
    }

    bool quitWithOk(ChildProcess& game, unsigned long window, std::string& why) {
        if (!xdo->key(window, "Return")) {
            why = "xdotool could not press Return";
            return false;
        }
        if (!game.waitExit(10)) {
            why = "the program was still running 10 s after OK; " + game.describe();
            return false;
        }
        if (game.exitCode() != 0) {
            why = "the program did not end cleanly after OK; " + game.describe();
            return false;
        }
        return true;
    }

    // The window as it looked before the last Escape.
    std::vector<uint8_t> table0;
};

// A player who starts the game from a terminal on a machine without a sound
// card sees nothing printed there, from the start to the quit. ALSA is given
// a configuration without any device, so the test has no sound card on any
// machine, and the sound servers SDL would try first cannot be reached.
TEST_F(DesktopEndToEnd, AStartAndAQuitWithoutASoundCardPrintNothing) {
    std::string why;
    const std::string noDevices = work / "alsa-without-devices.conf";
    ASSERT_TRUE(std::ofstream(noDevices).good()) << noDevices;
    Environment env = onDisplay(programEnvironment(dataHome()));
    env.unset("SDL_AUDIODRIVER").unset("XDG_RUNTIME_DIR");
    env.set("ALSA_CONFIG_PATH", noDevices)
        .set("PULSE_SERVER", "unix:" + (work / "no-pulse-server"))
        .set("PIPEWIRE_REMOTE", work / "no-pipewire");
    ChildProcess game({QD_DESK_BINARY}, env, work.path(), "quillmoor-desk-quiet");
    ASSERT_TRUE(game.started()) << game.describe();
    auto window = waitForWindow(game, why);
    ASSERT_TRUE(window) << "step 'find the window': " << why;
    sleepSeconds(kDealSeconds);  // the audio device is tried after the first frame
    ASSERT_TRUE(backKeySaves(game, *window, why)) << "step 'Escape opens the quit prompt': " << why;
    ASSERT_TRUE(quitWithOk(game, *window, why)) << "step 'OK quits': " << why;
    EXPECT_EQ(game.stderrText(), "");
    EXPECT_EQ(game.stdoutText(), "");
}

TEST_F(DesktopEndToEnd, DrawMoveQuitAndResumeTheSameGame) {
    std::string why;

    // First launch, on an empty data directory.
    auto game = launch("quillmoor-desk-first");
    ASSERT_TRUE(game->started()) << game->describe();
    auto window = waitForWindow(*game, why);
    ASSERT_TRUE(window) << "step 'first launch: find the window': " << why;
    auto geometry = xdo->geometry(*window);
    ASSERT_TRUE(geometry) << "step 'first launch: xdotool getwindowgeometry' failed";
    const TableGeometry table = TableGeometry::forWindow(geometry->width, geometry->height);
    ASSERT_EQ(table.piles.size(), static_cast<size_t>(NUM_PILES));
    sleepSeconds(kDealSeconds);

    // Draw: a tap on the stock, retried while the deal may still hold the table.
    std::optional<SavedGame> saved;
    for (int attempt = 0; attempt < 8; ++attempt) {
        saved = drawAndSave(*game, *window, table, why);
        ASSERT_TRUE(saved) << "step 'draw from the stock, then Escape and Cancel': " << why;
        if (!saved->piles[PILE_WASTE].empty()) break;
        sleepSeconds(0.3);
    }
    ASSERT_FALSE(saved->piles[PILE_WASTE].empty())
        << "step 'draw from the stock': eight taps on the stock at window point ("
        << table.toWindow(table.piles[PILE_STOCK]).x << ", " << table.toWindow(table.piles[PILE_STOCK]).y << ") of a "
        << geometry->width << "x" << geometry->height << " window drew nothing\n"
        << saved->describePiles();
    ASSERT_TRUE(game->running()) << "step 'Cancel keeps the game going': " << game->describe();

    // One legal move, found with the model's rules on the saved piles, made
    // with a drag; while no card can move, draw again.
    std::optional<PlannedMove> made;
    size_t undoIndexOfMove = 0;
    for (int round = 0; round < 30 && !made; ++round) {
        const std::optional<PlannedMove> move = findMove(saved->piles, table);
        if (!move) {
            saved = drawAndSave(*game, *window, table, why);
            ASSERT_TRUE(saved) << "step 'draw again for a playable card': " << why;
            continue;
        }
        const engine::Vec2 from = table.toWindow(move->grab), to = table.toWindow(move->drop);
        // Each step leaves the quarter-card tap zone at once, so the card keeps up with the pointer.
        const float distance = std::hypot(move->drop.x - move->grab.x, move->drop.y - move->grab.y);
        const int steps = std::clamp(static_cast<int>(distance / (0.5f * table.card.width)), 2, 10);
        ASSERT_TRUE(xdo->drag(*window, static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                              static_cast<int>(to.y), steps))
            << "step 'drag': xdotool failed for " << move->describe();
        sleepSeconds(0.4);
        saved = backKeySaves(*game, *window, why);
        ASSERT_TRUE(saved) << "step 'save after the drag': " << why;
        const CardList& target = saved->piles[static_cast<size_t>(move->to)];
        if (!target.empty() && target.back().cardId == move->cardId) {
            made = move;
            std::printf("moved %s\n", move->describe().c_str());
            const int recorded = saved->undo.intValue("key_sizeoflistmove");
            ASSERT_GE(recorded, 2) << "the draw and the move are not both in undo_klondike.plist";
            undoIndexOfMove = static_cast<size_t>(recorded - 1);
            break;
        }
        ASSERT_TRUE(answerCancel(*window, why)) << "step 'Cancel after a drag that did not take': " << why;
    }
    ASSERT_TRUE(made) << "step 'move a card': no drag moved a card in 30 rounds\n" << saved->describePiles();

    // Playing the last waste card hid the draw; draw once more so the save shows it.
    if (saved->piles[PILE_WASTE].empty() && !saved->piles[PILE_STOCK].empty()) {
        ASSERT_TRUE(answerCancel(*window, why)) << "step 'Cancel before drawing again': " << why;
        saved = drawAndSave(*game, *window, table, why);
        ASSERT_TRUE(saved) << "step 'draw again after playing the waste': " << why;
        saved = backKeySaves(*game, *window, why);
        ASSERT_TRUE(saved) << "step 'save before quitting': " << why;
    }

    // The prompt is open after the last save: OK ends the program.
    ASSERT_TRUE(quitWithOk(*game, *window, why)) << "step 'first launch: Escape, then OK with Enter': " << why;

    SavedGame first;
    ASSERT_EQ(first.read(saveDir()), "") << "step 'read the files after the first run'";
    EXPECT_FALSE(first.piles[PILE_WASTE].empty()) << first.describePiles();
    EXPECT_GE(first.storeValue("KEYCURRENTMOVEKLONDIKE"), 2);
    EXPECT_EQ(first.cardCount(), static_cast<size_t>(NUM_CARDS)) << first.describePiles();
    EXPECT_TRUE(first.holdsEachCardOnce()) << first.describePiles();
    EXPECT_EQ(first.storeValue("KEYISGAMERESUMEKLONDIKE"), 1);
    EXPECT_EQ(first.storeValue("KEYISGAMESAVEOKKLONDIKE"), 1);
    EXPECT_EQ(first.replay.intValue("key_sizecardforreplay"), NUM_CARDS);
    {
        // The history keeps the drag as the model recorded it.
        const std::string i = std::to_string(undoIndexOfMove);
        EXPECT_EQ(first.undo.intValue("key_move_from" + i), made->from) << made->describe();
        EXPECT_EQ(first.undo.intValue("key_move_to" + i), made->to) << made->describe();
        EXPECT_EQ(first.undo.intValue("key_move_card_id" + i), made->cardId) << made->describe();
    }

    // Second launch on the same directory: the same game comes back.
    game = launch("quillmoor-desk-second");
    ASSERT_TRUE(game->started()) << game->describe();
    window = waitForWindow(*game, why);
    ASSERT_TRUE(window) << "step 'second launch: find the window': " << why;
    sleepSeconds(kDealSeconds);
    auto resumed = backKeySaves(*game, *window, why);
    ASSERT_TRUE(resumed) << "step 'second launch: Escape saves': " << why;
    ASSERT_TRUE(quitWithOk(*game, *window, why)) << "step 'second launch: OK with Enter': " << why;

    EXPECT_EQ(resumed->piles, first.piles) << "the resumed table differs\nfirst run:\n"
                                           << first.describePiles() << "second run:\n"
                                           << resumed->describePiles();
    for (const char* key : {"KEYCURRENTSCORESTANDARDKLONDIKE", "KEYCURRENTMOVEKLONDIKE", "KEY_NUMOFCARDISUPKLONDIKE",
                            "KEYISGAMERESUMEKLONDIKE"})
        EXPECT_EQ(resumed->storeValue(key), first.storeValue(key)) << key;
    // The clock goes on from where it stopped, never back to zero.
    EXPECT_GE(resumed->storeValue("KEYCURRENTTIMEKLONDIKE"), first.storeValue("KEYCURRENTTIMEKLONDIKE"));
    EXPECT_EQ(resumed->undo.entries(), first.undo.entries()) << "the undo history was not carried over";
    EXPECT_EQ(resumed->replay.entries(), first.replay.entries()) << "the dealing order was not carried over";

    // The resumed table as a picture, drawn offscreen by the program itself.
    const std::string picture = std::string(QD_TEST_OUTPUT_DIR) + "/e2e-resumed.png";
    std::remove(picture.c_str());
    Environment offscreen = programEnvironment(dataHome());
    offscreen.unset("DISPLAY").unset("WAYLAND_DISPLAY");
    const CommandResult shot = runCommand({QD_DESK_BINARY, "--screenshot", picture}, offscreen, work.path(), 60);
    ASSERT_TRUE(shot.ok()) << "step 'screenshot of the resumed game': " << shot.describe();
    EXPECT_EQ(pngSize(picture), std::make_pair(720, 1280)) << picture;
    std::printf("resumed table: %s\n", picture.c_str());

    // The saved game, judged from the command line: one verdict, and a win
    // comes with as many numbered moves as it says.
    const CommandResult solved = runCommand({QD_DESK_BINARY, "--solve"}, offscreen, work.path(), 90);
    ASSERT_TRUE(solved.finished) << "step 'solve the saved game': " << solved.describe();
    std::istringstream lines(solved.out);
    std::string verdict;
    std::getline(lines, verdict);
    std::printf("the saved game: %s\n", verdict.c_str());
    if (solved.exitCode == 0) {
        ASSERT_EQ(verdict.rfind("winnable in ", 0), 0u) << solved.out;
        const int said = std::stoi(verdict.substr(std::string("winnable in ").size()));
        int numbered = 0;
        for (std::string line; std::getline(lines, line);) {
            ++numbered;
            EXPECT_EQ(std::stoi(line), numbered) << line;
        }
        EXPECT_EQ(numbered, said) << solved.out;
    } else if (solved.exitCode == 1) {
        EXPECT_EQ(verdict, "not winnable") << solved.out;
    } else {
        EXPECT_EQ(solved.exitCode, 3) << solved.describe();
        EXPECT_EQ(verdict.rfind("undecided", 0), 0u) << solved.out;
    }
}

// A window resized to another shape lays the game being played out again for
// it: a first launch's fresh deal too (it resumed nothing), and a tap on the
// stock where the new layout puts it draws. A landscape window shows the
// table between bars.
TEST_F(DesktopEndToEnd, AResizedWindowKeepsItsGameLaidOutForTheNewShape) {
    std::string why;
    auto game = launch("quillmoor-desk-resized");
    ASSERT_TRUE(game->started()) << game->describe();
    auto window = waitForWindow(*game, why);
    ASSERT_TRUE(window) << "step 'find the window': " << why;
    sleepSeconds(kDealSeconds);
    auto before = backKeySaves(*game, *window, why);
    ASSERT_TRUE(before) << "step 'Escape saves the fresh deal': " << why;
    ASSERT_TRUE(answerCancel(*window, why)) << why;

    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{560, 1400}, Shape{1000, 700}}) {
        const std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        // Within the screen whatever its size, so its pixels can be read.
        ASSERT_TRUE(xdo->run({"windowmove", std::to_string(*window), "0", "0"}).ok());
        ASSERT_TRUE(
            xdo->run({"windowsize", std::to_string(*window), std::to_string(shape.width), std::to_string(shape.height)})
                .ok());
        std::optional<WindowGeometry> geometry;
        for (int i = 0; i < 50 && !(geometry && geometry->width == shape.width && geometry->height == shape.height);
             ++i) {
            sleepSeconds(0.1);
            geometry = xdo->geometry(*window);
        }
        ASSERT_TRUE(geometry && geometry->width == shape.width && geometry->height == shape.height)
            << name << ": the window kept its size";
        sleepSeconds(0.5);

        const TableGeometry table = TableGeometry::forWindow(shape.width, shape.height);
        const size_t drawn = before->piles[PILE_WASTE].size();
        std::optional<SavedGame> after;
        for (int attempt = 0; attempt < 4 && !(after && after->piles[PILE_WASTE].size() > drawn); ++attempt) {
            after = drawAndSave(*game, *window, table, why);
            ASSERT_TRUE(after) << name << ": step 'draw from the stock where the new layout puts it': " << why;
        }
        EXPECT_GT(after->piles[PILE_WASTE].size(), drawn) << name << ": a tap on the new layout's stock drew nothing";
        for (int p = PILE_TABLEAU_FIRST; p <= PILE_FOUNDATION_LAST; ++p)
            EXPECT_EQ(after->piles[static_cast<size_t>(p)], before->piles[static_cast<size_t>(p)])
                << name << ": the resize dealt another game\nbefore:\n"
                << before->describePiles() << "after:\n"
                << after->describePiles();
        ASSERT_TRUE(game->running()) << game->describe();
        before = after;
    }
}

}  // namespace
}  // namespace desktop_test
