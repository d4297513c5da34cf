// The program's command line, and what it does on a machine without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/DesktopTestSupport.h"

namespace desktop_test {
namespace {

// Our own lines on stderr; the libraries SDL loads may add theirs.
std::vector<std::string> programLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("quillmoor-desk:", 0) == 0) lines.push_back(line);
    return lines;
}

Environment withoutDisplay(const std::string& dataHome) {
    Environment env = programEnvironment(dataHome);
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY");
    return env;
}

TEST(DesktopCommandLine, VersionPrintsTheProjectVersionAndExits) {
    TempDir work("qd-desk-cli");
    const CommandResult r = runCommand({QD_DESK_BINARY, "--version"}, withoutDisplay(work / "data"), work.path(), 20);
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.out, "quillmoor-desk " QD_PROJECT_VERSION "\n");
}

// Without a screen the program must not run invisibly: it says in one line how
// to see the table anyway, and fails.
TEST(DesktopCommandLine, WithoutADisplayItNamesScreenshotAndFails) {
    struct Case {
        const char* name;
        const char* videoDriver;  // nullptr: SDL picks
    };
    for (const Case& c :
         {Case{"no display and no driver chosen", nullptr}, Case{"x11 asked for, no X server", "x11"}}) {
        SCOPED_TRACE(c.name);
        TempDir work("qd-desk-cli");
        // Without a runtime directory no Wayland compositor can answer either;
        // trying one anyway would print a line of the Wayland library's own.
        Environment env = withoutDisplay(work / "data");
        env.unset("XDG_RUNTIME_DIR");
        if (c.videoDriver) env.set("SDL_VIDEODRIVER", c.videoDriver);
        const CommandResult r = runCommand({QD_DESK_BINARY}, env, work.path(), 10);
        if (!r.finished) {
            ADD_FAILURE() << "still running 10 s after start without a display (a window nobody can see); "
                          << r.describe();
            continue;
        }
        EXPECT_NE(r.exitCode, 0);
        const std::vector<std::string> lines = programLines(r.err);
        EXPECT_EQ(lines.size(), 1u) << "stderr:\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "nothing but that line:\n" << r.err;
        for (const std::string& line : lines) EXPECT_NE(line.find("--screenshot"), std::string::npos) << line;
    }
}

TEST(DesktopCommandLine, ScreenshotWithoutADisplayWritesAPortraitTable) {
    TempDir work("qd-desk-cli");
    const std::string out = work / "out.png";
    const CommandResult r =
        runCommand({QD_DESK_BINARY, "--screenshot", out}, withoutDisplay(work / "data"), work.path(), 60);
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(pngSize(out), std::make_pair(720, 1280));
    const std::optional<Picture> picture = Picture::load(out);
    ASSERT_TRUE(picture) << out << " does not decode";
    // A dealt table, not a blank frame: background, card faces and backs, text.
    EXPECT_GT(picture->distinctColours(), 50u);
    EXPECT_LT(picture->shareNear(0, 0, 0, 8), 0.5) << "mostly black";
}

TEST(DesktopCommandLine, ScreenshotIntoAMissingDirectoryFailsAndSaysWhere) {
    TempDir work("qd-desk-cli");
    const std::string out = work / "no-such-dir/out.png";
    const CommandResult r =
        runCommand({QD_DESK_BINARY, "--screenshot", out}, withoutDisplay(work / "data"), work.path(), 60);
    ASSERT_TRUE(r.finished) << r.describe();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(out), std::string::npos) << r.err;
    EXPECT_FALSE(pngSize(out));
}

}  // namespace
}  // namespace desktop_test
