// `cmake --install` gives a tree that runs on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/desktop/DesktopTestSupport.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

// Magenta appears nowhere in the game's own art.
constexpr int kMarkR = 255, kMarkG = 0, kMarkB = 255;

// GoogleTest builds a new fixture object for each test, so each one runs its own `cmake --install`
// into its own temporary directory. That lets a test repaint or delete installed files without
// changing what the next test finds. The path helpers all derive from work, and the tests start
// the installed binary through screenshot().
class DesktopInstall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(work.path().empty());
        const CommandResult r = runCommand({QD_CMAKE_COMMAND, "--install", QD_BUILD_DIR, "--prefix", prefix()},
                                           Environment::inherited(), work.path(), 120);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a failed install is
        // reported once here and not as a string of missing files.
        ASSERT_TRUE(r.ok()) << "cmake --install " << QD_BUILD_DIR << " --prefix " << prefix() << ": " << r.describe();
    }

    std::string prefix() const { return work / "prefix"; }
    std::string share() const { return prefix() + "/share/quillmoor-desk"; }

    // The installed program, started from an unrelated directory, so nothing
    // is found through the current directory.
    CommandResult screenshot(const std::string& out) {
        Environment env = programEnvironment(work / "data");
        // With both variables unset the picture has to come from offscreen drawing, whether or not
        // the machine running the test has a screen.
        env.unset("DISPLAY").unset("WAYLAND_DISPLAY");
        return runCommand({prefix() + "/bin/quillmoor-desk", "--screenshot", out}, env, work.path(), 60);
    }

    TempDir work{"qd-desk-install"};
};

TEST_F(DesktopInstall, PutsProgramResourcesLauncherAndIconsInPlace) {
    EXPECT_TRUE(isExecutable(prefix() + "/bin/quillmoor-desk"));
    for (const char* file :
         {"files/item_card.plist", "files/item_card.png", "files/item_menu1.plist", "files/item_menu2.plist",
          "files/background_3.png", "files/fonts/arial.ttf", "files/sounds/score.mp3"})
        EXPECT_TRUE(fs::is_regular_file(share() + "/" + file)) << file;
    bool licence = false;
    std::error_code ec;
    // With an error_code the iterator starts at its end when the directory cannot be opened, where
    // the other overload would throw. The flag then stays false and the check below reports it.
    for (const fs::directory_entry& e : fs::directory_iterator(share() + "/files/fonts", ec))
        licence = licence || e.path().filename().string().find("LICENSE") != std::string::npos;
    EXPECT_TRUE(licence) << "the font's licence is not shipped beside it";

    const std::string launcher = readFile(prefix() + "/share/applications/quillmoor-desk.desktop");
    // The newlines pin a match to a whole line. Exec has none at its end, so arguments may follow
    // the program name, and the group header has none because it may open the file.
    for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nName=Quillmoor Desk\n",
                             "\nExec=quillmoor-desk", "\nIcon=quillmoor-desk\n"})
        EXPECT_NE(launcher.find(line), std::string::npos) << line << " missing from the .desktop file";

    // Every icon is the size its directory says.
    int icons = 0;
    for (const fs::directory_entry& size : fs::directory_iterator(prefix() + "/share/icons/hicolor", ec)) {
        const fs::path icon = size.path() / "apps/quillmoor-desk.png";
        // A size directory without this icon is skipped, and the count after the loop catches the
        // case where every one was skipped.
        if (!fs::exists(icon)) continue;
        ++icons;
        const auto wh = pngSize(icon.string());
        ASSERT_TRUE(wh) << icon << " is not a PNG";
        // A 48 by 48 picture gives "48x48" and so must lie in a directory of exactly that name.
        EXPECT_EQ(std::to_string(wh->first) + "x" + std::to_string(wh->second), size.path().filename().string())
            << icon;
    }
    EXPECT_GE(icons, 1) << "no share/icons/hicolor/*/apps/quillmoor-desk.png";
}

TEST_F(DesktopInstall, InstalledProgramDrawsFromTheInstalledTree) {
    const std::string before = work / "installed.png";
    const CommandResult r = screenshot(before);
    ASSERT_TRUE(r.ok()) << "installed --screenshot: " << r.describe();
    EXPECT_EQ(pngSize(before), std::make_pair(720, 1280));
    const std::optional<Picture> plain = Picture::load(before);
    ASSERT_TRUE(plain);
    // This baseline gives the later check its meaning: the marker colour goes from under 1 % of
    // the picture to over 20 %.
    EXPECT_LT(plain->shareNear(kMarkR, kMarkG, kMarkB, 4), 0.01);

    // Repaint the installed background: the program's next picture must show
    // it, which the build tree it was made in cannot.
    const std::string background = share() + "/files/background_3.png";
    // The repaint keeps the old width and height, so only the colour differs between the two runs.
    const auto size = pngSize(background);
    ASSERT_TRUE(size);
    ASSERT_TRUE(writeSolidPng(background, size->first, size->second, kMarkR, kMarkG, kMarkB));
    // A new file name keeps the first picture from passing as the second if the program writes
    // nothing.
    const std::string after = work / "repainted.png";
    const CommandResult again = screenshot(after);
    ASSERT_TRUE(again.ok()) << "installed --screenshot after the repaint: " << again.describe();
    const std::optional<Picture> marked = Picture::load(after);
    ASSERT_TRUE(marked);
    // Cards and text cover part of the background, so the bound is well below the whole picture.
    EXPECT_GT(marked->shareNear(kMarkR, kMarkG, kMarkB, 4), 0.2)
        << "the installed program did not draw the installed background_3.png";
}

// Nothing of the build tree is compiled in: with the installed files gone the
// program finds none, where a fallback to the build tree would draw the table.
TEST_F(DesktopInstall, InstalledProgramLooksForNoBuildTree) {
    // Only the resources go; the binary under bin stays and can still be started.
    fs::remove_all(share() + "/files");
    const CommandResult r = screenshot(work / "without-files.png");
    EXPECT_TRUE(r.finished) << r.describe();
    // The message is the evidence here; the exit code is not checked.
    EXPECT_NE(r.err.find("missing or unreadable sprite sheet \"item_card.plist\""), std::string::npos)
        << "the installed program found files outside its own tree: " << r.describe();
}

TEST_F(DesktopInstall, ShipsTheLicencesTheManPageAndTheMetainfo) {
    for (const char* file : {"doc/quillmoor-desk/LICENSE", "doc/quillmoor-desk/NOTICE", "doc/quillmoor-desk/copyright",
                             "man/man6/quillmoor-desk.6", "metainfo/org.quillmoor.desk.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/" + file)) << file;
    const std::string copyright = readFile(prefix() + "/share/doc/quillmoor-desk/copyright");
    // The search is case-sensitive, and EXPECT lets one run list every missing name.
    for (const char* says : {"MIT License", "SIL Open Font License", "FreeType", "libplist"})
        EXPECT_NE(copyright.find(says), std::string::npos) << says << " missing from the copyright file";
}

}  // namespace
}  // namespace desktop_test
