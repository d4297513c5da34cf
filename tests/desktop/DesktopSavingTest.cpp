// The real program under Xvfb, ended every way a session can end: the game
// must be on disk afterwards, and what could not be saved must be said.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tests/desktop/DesktopTable.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Quillmoor Desk";
constexpr double kDealSeconds = 2.0;

class DesktopSaving : public WindowTest {
protected:
    DesktopSaving() : WindowTest("qd-desk-saving", false) {}

    // Launched, dealt, one draw, ended with SIGTERM (which saves).
    std::unique_ptr<ChildProcess> playOneDraw(std::unique_ptr<ChildProcess> game) {
        auto w = waitForWindow(*game, kTitle);
        if (!w) {
            ADD_FAILURE() << "no window; " << game->describe();
            return game;
        }
        sleepSeconds(kDealSeconds);
        EXPECT_TRUE(tapStock(*w));
        sleepSeconds(1.5);
        kill(game->pid(), SIGTERM);
        EXPECT_TRUE(game->waitExit(10)) << game->describe();
        return game;
    }

    std::optional<unsigned long> waitForWindow(ChildProcess& game, const std::string& title) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline && game.running()) {
            if (auto w = xdo->findWindow(title)) return w;
            sleepSeconds(0.1);
        }
        return std::nullopt;
    }

    int savedDraws() const {
        SavedGame saved;
        if (!saved.read(saveDir()).empty() || saved.storeValue("KEYISGAMESAVEOKKLONDIKE") != 1) return -1;
        return saved.undo.intValue("key_sizeoflistmove");
    }

    bool tapStock(unsigned long window) {
        auto geometry = xdo->geometry(window);
        if (!geometry) return false;
        const TableGeometry table = TableGeometry::forWindow(geometry->width, geometry->height);
        const engine::Vec2 stock = table.toWindow(table.piles[PILE_STOCK]);
        return xdo->click(window, static_cast<int>(stock.x), static_cast<int>(stock.y));
    }

    // Launches and taps the stock until the autosave has a draw on disk (the
    // deal may hold the table a while on a busy machine), then taps once more:
    // that draw is the change the end must keep. `before` gets the draws on disk.
    std::unique_ptr<ChildProcess> launchAndDraw(const std::string& name, unsigned long& window, int& before) {
        auto game = launch(name);
        auto w = waitForWindow(*game, kTitle);
        if (!w) {
            ADD_FAILURE() << "no window; " << game->describe();
            return game;
        }
        window = *w;
        sleepSeconds(kDealSeconds);
        before = -1;
        for (int attempt = 0; attempt < 10 && before < 1; ++attempt) {
            EXPECT_TRUE(tapStock(window));
            for (int i = 0; i < 25 && (before = savedDraws()) < 1; ++i) sleepSeconds(0.1);
        }
        EXPECT_GE(before, 1) << "no draw reached the disk; " << game->describe();
        EXPECT_TRUE(tapStock(window));
        return game;
    }

    // The last draw is in the files, and the store vouches for them.
    void expectTheDrawWasSaved(const std::string& when, int before) {
        SavedGame saved;
        ASSERT_EQ(saved.read(saveDir()), "") << when;
        EXPECT_FALSE(saved.piles[PILE_WASTE].empty()) << when << "\n" << saved.describePiles();
        EXPECT_EQ(saved.undo.intValue("key_sizeoflistmove"), before + 1) << when;
        EXPECT_EQ(saved.storeValue("KEYISGAMESAVEOKKLONDIKE"), 1) << when;
        EXPECT_TRUE(saved.holdsEachCardOnce()) << when;
    }
};

// SIGKILL gives no chance to save: what is on disk is what the autosave wrote
// a second after the draw.
TEST_F(DesktopSaving, AKillASecondAfterAMoveLosesNothing) {
    unsigned long window = 0;
    int before = 0;
    auto game = launchAndDraw("killed", window, before);
    sleepSeconds(2.0);
    kill(game->pid(), SIGKILL);
    ASSERT_TRUE(game->waitExit(5));
    expectTheDrawWasSaved("after SIGKILL", before);
}

// A signal that can be caught saves at once, before the autosave would have.
TEST_F(DesktopSaving, HangUpInterruptAndTerminateSaveBeforeTheyEnd) {
    for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(work / "data");
        unsigned long window = 0;
        int before = 0;
        auto game = launchAndDraw(std::string("signal-") + std::to_string(sig), window, before);
        sleepSeconds(0.3);
        kill(game->pid(), sig);
        ASSERT_TRUE(game->waitExit(10)) << game->describe();
        EXPECT_EQ(game->exitCode(), 0) << game->describe();
        expectTheDrawWasSaved(strsignal(sig), before);
    }
}

// A window destroyed from outside (xdotool windowclose) ends the program in
// Xlib's error handler: the game is saved before.
TEST_F(DesktopSaving, ADestroyedWindowSavesBeforeTheProgramGoes) {
    unsigned long window = 0;
    int before = 0;
    auto game = launchAndDraw("windowclose", window, before);
    sleepSeconds(0.3);
    ASSERT_TRUE(xdo->run({"windowclose", std::to_string(window)}).ok());
    ASSERT_TRUE(game->waitExit(10)) << game->describe();
    EXPECT_NE(game->stderrText().find("the game was saved"), std::string::npos) << game->stderrText();
    expectTheDrawWasSaved("after windowclose", before);
}

// The display going away (the X server dies) is an X I/O error, after which
// Xlib ends the process: the game is saved first.
TEST_F(DesktopSaving, ALostDisplaySavesBeforeTheProgramGoes) {
    unsigned long window = 0;
    int before = 0;
    auto game = launchAndDraw("lost-display", window, before);
    sleepSeconds(0.3);
    display->killServer();
    ASSERT_TRUE(game->waitExit(10)) << game->describe();
    EXPECT_NE(game->stderrText().find("the connection to the display was lost; the game was saved"), std::string::npos)
        << game->stderrText();
    expectTheDrawWasSaved("after the display was lost", before);
}

// A second launch on the same data directory says the game is open and goes;
// the first plays on undisturbed.
TEST_F(DesktopSaving, ASecondInstanceSaysTheGameIsAlreadyOpen) {
    unsigned long window = 0;
    int before = 0;
    auto first = launchAndDraw("first", window, before);
    sleepSeconds(0.3);
    auto second = launch("second");
    auto box = waitForWindow(*second, "Quillmoor Desk is already open");
    ASSERT_TRUE(box) << "no message box; " << second->describe();
    EXPECT_TRUE(xdo->key(*box, "Return"));
    ASSERT_TRUE(second->waitExit(10)) << second->describe();
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_NE(second->stderrText().find("already open"), std::string::npos) << second->stderrText();
    EXPECT_TRUE(first->running());
    kill(first->pid(), SIGTERM);
    ASSERT_TRUE(first->waitExit(10));
    EXPECT_EQ(first->exitCode(), 0) << first->describe();
    expectTheDrawWasSaved("after the second launch", before);
}

// When the data directory goes away under the game, the save after the next
// move fails and says so, and so does the end.
TEST_F(DesktopSaving, AFailedSaveIsSaidAndTheEndReportsIt) {
    unsigned long window = 0;
    int before = 0;
    auto game = launchAndDraw("unsaved", window, before);
    sleepSeconds(2.0);
    fs::rename(saveDir(), saveDir() + ".away");
    { std::ofstream(saveDir()) << "a file where the directory was"; }
    ASSERT_TRUE(tapStock(window));
    const std::string said = "The game could not be saved: Not a directory.";
    const auto deadline = Clock::now() + std::chrono::seconds(6);
    while (Clock::now() < deadline && game->stderrText().find(said) == std::string::npos) sleepSeconds(0.1);
    EXPECT_NE(game->stderrText().find(said), std::string::npos) << game->stderrText();
    kill(game->pid(), SIGTERM);
    ASSERT_TRUE(game->waitExit(10));
    EXPECT_EQ(game->exitCode(), 1) << game->describe();
    const std::string err = game->stderrText();
    EXPECT_NE(err.find(said), err.rfind(said)) << "the end did not say so again:\n" << err;
}

// A store that does not parse is said at start and kept aside, not dealt over.
TEST_F(DesktopSaving, ADamagedStoreIsSaidAndKeptAside) {
    fs::create_directories(saveDir());
    { std::ofstream(saveDir() + "/store.plist") << "<?xml version=\"1.0\"?><plist><dict><key>KEYTOTALWIN"; }
    auto game = launch("damaged-store");
    ASSERT_TRUE(waitForWindow(*game, kTitle)) << game->describe();
    sleepSeconds(1.0);
    kill(game->pid(), SIGTERM);
    ASSERT_TRUE(game->waitExit(10));
    EXPECT_NE(game->stderrText().find("was kept as store.plist.bad-"), std::string::npos) << game->stderrText();
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(saveDir()))
        if (entry.path().filename().string().rfind("store.plist.bad-", 0) == 0) {
            ++copies;
            EXPECT_EQ(readFile(entry.path().string()), "<?xml version=\"1.0\"?><plist><dict><key>KEYTOTALWIN");
        }
    EXPECT_EQ(copies, 1);
}

// A lock that cannot be taken could hide another instance writing the same
// files: the game plays, but saves nothing in that directory, and says so.
TEST_F(DesktopSaving, ALockThatCannotBeTakenMeansNothingIsSaved) {
    for (const std::string kind : {"a directory", "a FIFO"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(work / "data");
        fs::create_directories(saveDir());
        const std::string lock = saveDir() + "/quillmoor-desk.lock";
        if (kind == "a directory")
            fs::create_directory(lock);
        else
            ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
        auto game = playOneDraw(launch("unlockable"));
        const std::string err = game->stderrText();
        EXPECT_NE(err.find("cannot be locked"), std::string::npos) << err;
        EXPECT_NE(err.find("nothing will be saved"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(saveDir() + "/store.plist"));
        EXPECT_FALSE(fs::exists(saveDir() + "/current_klondike.plist"));
    }
}

// The XDG rules ignore a relative $XDG_DATA_HOME: the saves go under $HOME,
// never under the folder the program was started in.
TEST_F(DesktopSaving, ARelativeXdgDataHomeIsIgnored) {
    const std::string home = work / "home";
    fs::create_directories(home);
    Environment env = programEnvironment(dataHome());
    env.set("XDG_DATA_HOME", "relative-data").set("HOME", home);
    auto game = playOneDraw(launchWith("relative-xdg", env));
    EXPECT_EQ(game->exitCode(), 0) << game->describe();
    EXPECT_TRUE(fs::exists(home + "/.local/share/quillmoor-desk/store.plist"));
    EXPECT_TRUE(fs::exists(home + "/.local/share/quillmoor-desk/current_klondike.plist"));
    EXPECT_FALSE(fs::exists(work / "relative-data"));
}

}  // namespace
}  // namespace desktop_test
