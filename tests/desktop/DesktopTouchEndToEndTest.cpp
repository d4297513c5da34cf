// What the phone reaches by touch, reached on the desktop through clicks
// alone: the statistics and their reset, back over the options, winnable
// deals from the options, and the solver's question from a long press of Hint.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/headless/Harness.h"
#include "engine/backend/sdl/Dialog.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Director.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/play/SolverLink.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/StatisticsBox.h"
#include "tests/desktop/DesktopTable.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/desktop/WindowCapture.h"

namespace desktop_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kTitle = "Quillmoor Desk";

// Where the menu's buttons lie in a window of this size: the real menu, built
// on the headless engine at the same size, with the play popup and the
// options open. Window pixels, from the top left.
std::map<std::string, engine::Vec2> menuPoints(const TableGeometry& table) {
    engine::headless::Harness::Options options;
    options.frameSize = {static_cast<float>(table.windowWidth), static_cast<float>(table.windowHeight)};
    options.resourceRoot = QD_RESOURCE_ROOT;
    options.loadSpriteSheets = true;
    engine::headless::Harness harness(options);
    *settingsKlondike() = SettingsKlondike();
    // The program runs a solver: its options show the winnable-deals row.
    solverlink::install({[] {}, [](bool) {}});
    engine::Scene* scene = KlondikeGameScene::createScene();
    engine::Director::getInstance()->runWithScene(scene);
    harness.advance(0.1);
    MenuKlondike* menu = KlondikeGameScene::running()->menuLayer;
    std::map<std::string, engine::Vec2> out;
    auto put = [&](const char* name, engine::Widget* w) {
        const engine::Size s = w->getContentSize();
        out[name] = table.toWindow(w->convertToWorldSpace({s.width / 2, s.height / 2}));
    };
    put("play", menu->btnPlay);
    put("hint", menu->btnHint);
    put("options", menu->btnOption);
    menu->activePopupPlay();
    harness.advance(0.5);
    put("statistics", menu->btnStatistics);
    menu->activePopupOption();
    harness.advance(0.5);
    // The row is there only where a solver runs, as in the program.
    if (menu->checkBoxWinnableDeals) put("winnableDeals", menu->checkBoxWinnableDeals);
    put("closeOptions", menu->btnCloseOption);
    out["optionsPanel"] = table.toWindow(menu->popupOption->getPosition());
    solverlink::install({});
    return out;
}

// The buttons of the program's box for this title and text, in window pixels:
// the box's own layout with the game's font.
struct BoxButtons {
    engine::Vec2 positive, negative;
};
BoxButtons boxButtons(const TableGeometry& table, const std::string& title, const std::string& message,
                      const std::string& positive, const std::string& negative) {
    BoxButtons out;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return out;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    {
        engine::sdl::TextCache text(renderer);
        engine::sdl::Dialog dialog(text);
        dialog.setFontPath(std::string(QD_RESOURCE_ROOT) + "/files/fonts/arial.ttf");
        dialog.show(title, message, positive, negative, {});
        const engine::sdl::Dialog::Layout l = dialog.layout(table.windowWidth, table.windowHeight);
        out.positive = {l.positive.x + l.positive.w / 2, l.positive.y + l.positive.h / 2};
        out.negative = {l.negative.x + l.negative.w / 2, l.negative.y + l.negative.h / 2};
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    return out;
}

class DesktopTouchEndToEnd : public WindowTest {
protected:
    DesktopTouchEndToEnd() : WindowTest("qd-desk-touch-e2e", true) {}

    // The top third of the window, which no popup covers: a box over the table dims it.
    std::vector<uint8_t> top() {
        std::vector<uint8_t> all = capture->brightness(window, kStep);
        const size_t columns = static_cast<size_t>((width + kStep - 1) / kStep);
        all.resize(std::min(all.size(), columns * static_cast<size_t>(height / 3 / kStep)));
        return all;
    }
    bool waitDimmed(bool dimmed, double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            const double share = darkenedShare(clear, top());
            if (dimmed ? share > 0.5 : share < 0.1) return true;
            sleepSeconds(0.05);
        }
        return false;
    }
    int brightnessAt(engine::Vec2 p) {
        const std::vector<uint8_t> all = capture->brightness(window, kStep);
        const size_t columns = static_cast<size_t>((width + kStep - 1) / kStep);
        const size_t i = static_cast<size_t>(p.y) / kStep * columns + static_cast<size_t>(p.x) / kStep;
        return i < all.size() ? all[i] : -1;
    }
    bool click(engine::Vec2 p) {
        const bool ok = xdo->click(window, static_cast<int>(p.x), static_cast<int>(p.y));
        sleepSeconds(0.4);
        return ok;
    }
    bool longPress(engine::Vec2 p, double seconds) {
        const std::string w = std::to_string(window);
        return xdo
            ->run({"mousemove", "--window", w, std::to_string(static_cast<int>(p.x)),
                   std::to_string(static_cast<int>(p.y)), "sleep", "0.05", "mousedown", "1", "sleep",
                   std::to_string(seconds), "mouseup", "1"},
                  seconds + 5)
            .ok();
    }
    // The back key opens the quit prompt once nothing else is open; the files
    // are read then, and Cancel (a click) closes it.
    std::optional<SavedGame> saveThroughThePrompt(const TableGeometry& table) {
        if (!xdo->key(window, "Escape") || !waitDimmed(true, 4)) return std::nullopt;
        SavedGame saved;
        if (!saved.read(saveDir()).empty()) return std::nullopt;
        const BoxButtons b = boxButtons(table, kTitle, "Are you sure you want to close the game?", "OK", "Cancel");
        if (!click(b.negative) || !waitDimmed(false, 4)) return std::nullopt;
        return saved;
    }

    static constexpr int kStep = 8;
    unsigned long window = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> clear;
};

TEST_F(DesktopTouchEndToEnd, StatisticsBackWinnableDealsAndTheSolverThroughClicks) {
    Environment env = onDisplay(programEnvironment(dataHome()));
    // Three won games of five in the statistics, so that the reset has something to clear.
    ASSERT_EQ(std::system(("mkdir -p '" + saveDir() + "'").c_str()), 0);
    {
        std::ofstream store(saveDir() + "/store.plist");
        store << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                 "\t<key>KEYTOTALWINSTANDARDKLONDIKE</key>\n\t<integer>3</integer>\n"
                 "\t<key>KEYTOTALGAMEPLAYEDKLONDIKE</key>\n\t<integer>5</integer>\n</dict>\n</plist>\n";
        ASSERT_TRUE(store.good());
    }
    ChildProcess game({QD_DESK_BINARY}, env, work.path(), "quillmoor-desk-touch");
    ASSERT_TRUE(game.started()) << game.describe();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::optional<unsigned long> found;
    while (!found && Clock::now() < deadline && game.running()) {
        found = xdo->findWindow(kTitle);
        sleepSeconds(0.1);
    }
    ASSERT_TRUE(found) << game.describe();
    window = *found;
    const auto geometry = xdo->geometry(window);
    ASSERT_TRUE(geometry);
    width = geometry->width;
    height = geometry->height;
    const TableGeometry table = TableGeometry::forWindow(width, height);
    const auto at = menuPoints(table);
    ASSERT_TRUE(at.count("winnableDeals")) << "the desktop's options have the winnable-deals row";
    sleepSeconds(2.5);
    clear = top();

    // Closing the options leaves the bar out and the menu's toggle saying in:
    // two touches of the bare table bring it in from either state.
    const engine::Vec2 bare = table.toWindow({table.design.width / 2, table.design.height * 0.55f});
    auto barIn = [&] { return click(bare) && click(bare); };
    // The panel is the brightest thing on the table: that is how the test sees
    // it open. The first touches of a game close the popups parked below the
    // screen instead, so it is tried again.
    auto openOptions = [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0 && !barIn()) return false;
            if (!click(at.at("options"))) return false;
            const auto until = Clock::now() + std::chrono::seconds(2);
            while (Clock::now() < until) {
                if (brightnessAt(at.at("optionsPanel")) > 180) return true;
                sleepSeconds(0.1);
            }
        }
        return false;
    };

    // Back over the open options closes them and asks nothing.
    ASSERT_TRUE(openOptions()) << "the options did not open";
    ASSERT_TRUE(xdo->key(window, "Escape"));
    sleepSeconds(0.6);
    EXPECT_LT(darkenedShare(clear, top()), 0.1) << "a quit prompt opened over the options";
    EXPECT_LT(brightnessAt(at.at("optionsPanel")), 180) << "back left the options open";

    // Statistics from the play popup; Reset, then its confirmation.
    ASSERT_TRUE(barIn());
    ASSERT_TRUE(click(at.at("play")));
    ASSERT_TRUE(click(at.at("statistics")));
    ASSERT_TRUE(waitDimmed(true, 4)) << "no statistics box";
    SettingsKlondike withAWin;
    withAWin.totalWinStandard = 3;
    withAWin.totalGamePlayed = 5;
    const std::string text = StatisticsBox::text(withAWin);
    ASSERT_TRUE(click(boxButtons(table, StatisticsBox::kTitle, text, "Reset", "Close").positive));
    ASSERT_TRUE(waitDimmed(true, 2));
    ASSERT_TRUE(click(
        boxButtons(table, StatisticsBox::kConfirmTitle, StatisticsBox::kConfirmText, "Reset", "Cancel").positive));
    ASSERT_TRUE(waitDimmed(true, 2)) << "the cleared statistics are shown";
    ASSERT_TRUE(click(boxButtons(table, StatisticsBox::kTitle, text, "Reset", "Close").negative));
    ASSERT_TRUE(waitDimmed(false, 4)) << "Close left the box open";

    // Winnable deals on, from the options row; back closes the options.
    const bool opened = openOptions();
    ASSERT_TRUE(opened) << "the options did not open";
    ASSERT_TRUE(click(at.at("winnableDeals")));
    ASSERT_TRUE(xdo->key(window, "Escape"));
    sleepSeconds(0.6);
    std::optional<SavedGame> saved = saveThroughThePrompt(table);
    ASSERT_TRUE(saved) << "the quit prompt after the options closed";
    EXPECT_EQ(saved->storeValue("KEYTOTALWINSTANDARDKLONDIKE"), 0) << "the statistics were reset";
    EXPECT_EQ(saved->storeValue("KEYWINNABLEDEALSKLONDIKE"), 1);

    // A long press of Hint asks the solver; its answer comes in the box, closed by a click.
    ASSERT_TRUE(barIn());
    ASSERT_TRUE(longPress(at.at("hint"), 0.9));
    ASSERT_TRUE(waitDimmed(true, 20)) << "no answer to the long press";
    const BoxButtons still = boxButtons(table, kTitle, "This game can still be won.", "OK", "");
    const BoxButtons lost =
        boxButtons(table, kTitle, "This game can no longer be won. Undo 1 move to get back to a game that can be won.",
                   "Rewind", "Not now");
    // A fresh deal is nearly always still winnable; either way the box closes.
    click(still.positive);
    if (!waitDimmed(false, 2)) click(lost.negative);
    EXPECT_TRUE(waitDimmed(false, 4)) << "the answer's box stayed open";
    EXPECT_TRUE(game.running()) << game.describe();
    game.stop();
}

}  // namespace
}  // namespace desktop_test
