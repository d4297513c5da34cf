/*
 * Checks the FileUtils singleton against real files: path lookup, size-capped reads, the writable
 * directory, atomic replacement, links and removal. The fixture gives each test a directory of its
 * own, and the tests compare what FileUtils reports with what the file system then holds. The
 * singleton outlives a test and the fixture resets only its fault injector, so a test sets the
 * paths it depends on. Calls that need another user, or that could block, run in a forked child
 * whose exit code carries the verdict back.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileUtils.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with "" does not tell an
// absent file from an empty one.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent directories, then truncates and writes in place. The temporary stream dies at
// the end of its statement, so the data is flushed and the file closed before the caller goes on.
void writeFile(const std::string& path, const std::string& data) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters inside this string, so afterwards the pattern
        // holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "qd-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets tests append a bare file name to dir.
        dir = pattern + "/";
    }
    void TearDown() override {
        // Injectors in these tests capture locals by reference. The singleton would keep calling
        // one after its test has returned, so it is dropped here.
        FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        fs::remove_all(dir);
    }
    std::string dir;
};

// Holds only while nothing in the process has set another resource root or search path, as the
// next test does without putting them back. It therefore relies on running before it.
TEST_F(FileUtilsTest, ResourceRootDefaultsToTheExecutablesDirectory) {
    // On Linux this link resolves to the running binary, whatever the working directory or the
    // command line say.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(FileUtils::getInstance()->getResourceRoot(), fs::path(exe).parent_path().string() + "/");
    ASSERT_EQ(FileUtils::getInstance()->getSearchPaths().size(), 1u);
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths()[0], FileUtils::getInstance()->getResourceRoot());
}

TEST_F(FileUtilsTest, SearchPathsFindTheFirstDirectoryHoldingTheFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string other = dir + "other";
    // The same name in both directories with different contents shows which one was searched
    // first.
    writeFile(dir + "files/both.txt", "first");
    writeFile(other + "/both.txt", "second");
    writeFile(other + "/only-second.txt", "x");
    writeFile(dir + "files/sub/nested.png", "x");
    fs::create_directories(dir + "files/adir");

    files->setResourceRoot(dir);
    files->setSearchPaths({"files", other});
    // The relative entry is joined to the resource root, the absolute one is kept, and both gain a
    // trailing slash.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{dir + "files/", other + "/"}));

    // An expected empty string means not found. Directories and the empty name count as not found,
    // and an absolute name is checked as it stands, without the search paths.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"both.txt", dir + "files/both.txt"},
        {"only-second.txt", other + "/only-second.txt"},
        {"sub/nested.png", dir + "files/sub/nested.png"},
        {"missing.txt", ""},
        {"adir", ""},
        {"", ""},
        {other + "/both.txt", other + "/both.txt"},
        {other + "/missing.txt", ""},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files->fullPathForFilename(name), expected);
        EXPECT_EQ(files->isFileExist(name), !expected.empty());
    }
    EXPECT_EQ(files->getStringFromFile("both.txt"), "first");
}

// The size limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9. A refusal
// also clears the output string, so a caller cannot mistake earlier contents for the file's.
TEST_F(FileUtilsTest, ReadsRefuseWhatIsTooLargeOrNotARegularFile) {
    FileUtils* files = FileUtils::getInstance();
    writeFile(dir + "ten", "0123456789");
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0600), 0);
    fs::create_directories(dir + "adir");

    std::string out = "stale";
    EXPECT_TRUE(files->getDataFromFile(dir + "ten", out, 10));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(files->getDataFromFile(dir + "ten", out, 9));
    EXPECT_EQ(out, "");
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // guard against it would hang here instead of returning false.
    for (const char* name : {"missing", "fifo", "adir"}) {
        SCOPED_TRACE(name);
        // Refilled for each case, because the previous refusal has already emptied it.
        out = "stale";
        EXPECT_FALSE(files->getDataFromFile(dir + name, out, 1000));
        EXPECT_EQ(out, "");
        EXPECT_EQ(files->getStringFromFile(dir + name), "");
    }
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndFollowsTheDataHome) {
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(dir + "saves");
    EXPECT_EQ(files->getWritablePath(), dir + "saves/");
    // Asking for the path also has to leave the directory in place; the test never creates it
    // itself.
    EXPECT_TRUE(fs::is_directory(dir + "saves"));

    // An empty path goes back to the default taken from the environment. The default is worked out
    // again on each request, which is why the checks below change variables without setting the
    // path again.
    files->setWritablePath("");
    setenv("XDG_DATA_HOME", (dir + "xdg").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), dir + "xdg/quillmoor-desk/");
    EXPECT_TRUE(fs::is_directory(dir + "xdg/quillmoor-desk"));

    // A relative data home is ignored, as the XDG rules say.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    // With the relative data home ignored, the path falls back to .local/share under HOME.
    // Unsetting the variable altogether must give the same result.
    setenv("HOME", (dir + "home").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), dir + "home/.local/share/quillmoor-desk/");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(files->getWritablePath(), dir + "home/.local/share/quillmoor-desk/");
}

// Without $HOME the home comes from the password database; a user without one
// there (nobody's "/nonexistent") has no data directory at all, rather than a
// shared one such as /tmp that other users could plant files in.
TEST_F(FileUtilsTest, WithoutAHomeThereIsNoDataDirectory) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to become a user without a home";
    // Giving up root cannot be undone, so a child does it and the parent keeps the rights it needs
    // for cleaning up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid to a foreign
        // group is refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        FileUtils* files = FileUtils::getInstance();
        files->setWritablePath("");
        // _exit ends the child without running exit handlers or flushing the test framework's
        // buffers, which it shares as copies with the parent.
        _exit(files->getWritablePath().empty() && !files->hasWritablePath() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally rather than by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a data directory was made up, 2: could not switch to nobody";
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir + "save.plist";
    std::vector<int> steps;
    // The injector is asked before the outcome of each step is settled, and returning true lets
    // the write go on. Here it only records the order.
    files->setWriteFaultInjector([&](const std::string& p, int step) {
        EXPECT_EQ(p, path);
        steps.push_back(step);
        return true;
    });
    EXPECT_TRUE(files->writeFileAtomically(path, "one"));
    // The sync comes before the rename, so the final name is not given to data that has yet to
    // reach the disk.
    EXPECT_EQ(steps, (std::vector<int>{FileUtils::WRITE_STEP_OPEN, FileUtils::WRITE_STEP_WRITE,
                                       FileUtils::WRITE_STEP_SYNC, FileUtils::WRITE_STEP_RENAME}));
    files->setWriteFaultInjector(nullptr);
    EXPECT_TRUE(files->writeFileAtomically(path, "two"));
    EXPECT_EQ(readFile(path), "two");
    // The listing must hold the target alone, which proves that the temporary file is gone.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save.plist"});

    // Parent directories are not created by the write. An absent parent, a parent that is a file
    // and an empty path all fail by return value.
    EXPECT_FALSE(files->writeFileAtomically(dir + "no/such/dir/file", "x"));
    EXPECT_FALSE(files->writeFileAtomically(path + "/under-a-file", "x"));
    EXPECT_FALSE(files->writeFileAtomically("", "x"));
}

TEST_F(FileUtilsTest, AFailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporary) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir + "save.plist";
    // Old and new contents differ in both length and letter, so a partial or mixed result cannot
    // pass for the old file.
    const std::string old(100000, 'o');
    // Relies on the step constants being consecutive integers from open to rename.
    for (int failing = FileUtils::WRITE_STEP_OPEN; failing <= FileUtils::WRITE_STEP_RENAME; ++failing) {
        SCOPED_TRACE(failing);
        writeFile(path, old);
        // Refuses just the step under test and lets the others through.
        files->setWriteFaultInjector([&](const std::string&, int step) { return step != failing; });
        EXPECT_FALSE(files->writeFileAtomically(path, std::string(200000, 'n')));
        EXPECT_EQ(readFile(path), old);
        // One entry is the old file itself; a second would be a temporary left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        EXPECT_NE(FileUtils::lastError(), "");
    }
    files->setWriteFaultInjector(nullptr);
    EXPECT_TRUE(files->writeFileAtomically(path, "new"));
    EXPECT_EQ(readFile(path), "new");
}

TEST_F(FileUtilsTest, AReadOnlyDirectoryRefusesTheWriteAndKeepsTheOldFile) {
    const std::string path = dir + "ro/save.plist";
    writeFile(path, "old");
    // mkdtemp creates the directory with mode 0700, which would stop the child before it reached
    // the one under test.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // Without write permission on the directory no entry can be created in it or renamed over,
    // whatever the file's own mode is.
    ASSERT_EQ(chmod((dir + "ro").c_str(), 0555), 0);
    // Permissions do not bind root, so the write is tried by an unprivileged child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(FileUtils::getInstance()->writeFileAtomically(path, "new") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission is restored before the checks that may end the test, since an ordinary user
    // could not otherwise remove the directory in TearDown.
    chmod((dir + "ro").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write went through, 2: could not drop privileges";
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "ro"), fs::directory_iterator()), 1);
}

// What a hostile local user can plant in the data directory: a FIFO (opening
// it for writing blocks for as long as nobody reads), a hard link to a file of
// the player's, debris under the old fixed temporary name. The write neither
// hangs nor writes through a link, and leaves the planted files alone.
TEST_F(FileUtilsTest, PlantedFifosAndLinksNeitherStallTheWriteNorAreWrittenThrough) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir + "save.plist";
    writeFile(dir + "victim", "the player's own file");
    // Both names now share one inode, so opening the save for writing would change the victim too.
    // Replacing the directory entry does not.
    ASSERT_EQ(link((dir + "victim").c_str(), path.c_str()), 0);
    ASSERT_EQ(mkfifo((path + ".tmp").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "other.plist").c_str(), 0600), 0);
    // The write happens in a child, so that a hang fails the test instead of stalling it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // If the write blocks, SIGALRM kills the child after ten seconds. The parent then sees a
        // signal instead of an exit code.
        alarm(10);
        const bool ok = FileUtils::getInstance()->writeFileAtomically(path, "new") &&
                        FileUtils::getInstance()->writeFileAtomically(dir + "other.plist", "replaces the FIFO");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the write hung (killed by signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(dir + "victim"), "the player's own file");
    EXPECT_EQ(readFile(dir + "other.plist"), "replaces the FIFO");
    EXPECT_TRUE(fs::is_fifo(path + ".tmp"));
    (void)files;
}

TEST_F(FileUtilsTest, LeftoverTemporariesAreRemovedAndNothingElse) {
    FileUtils* files = FileUtils::getInstance();
    writeFile(dir + "save.plist", "kept");
    // The temporary's name is the target's name followed by .qdtmp. and numbers. The neighbour
    // ending in .prev shows that sharing the prefix is not enough to be removed.
    writeFile(dir + "save.plist.qdtmp.123.4", "debris of a killed process");
    writeFile(dir + "save.plist.prev", "kept too");
    files->removeLeftoverTemporaries(dir);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save.plist", "save.plist.prev"}));
}

TEST_F(FileUtilsTest, ALinkNamesTheSameBytesAndReplacesTheOldName) {
    FileUtils* files = FileUtils::getInstance();
    writeFile(dir + "a", "one");
    // A plain link call fails if the new name exists, so linkFile has to replace this file itself.
    writeFile(dir + "a.prev", "stale");
    ASSERT_TRUE(files->linkFile(dir + "a", dir + "a.prev"));
    EXPECT_EQ(readFile(dir + "a.prev"), "one");
    // Replacing the original leaves the link with the old bytes: the point of it.
    ASSERT_TRUE(files->writeFileAtomically(dir + "a", "two"));
    EXPECT_EQ(readFile(dir + "a.prev"), "one");
    // A failed link must leave the existing target as it was, not remove it first.
    EXPECT_FALSE(files->linkFile(dir + "missing", dir + "a.prev"));
    EXPECT_EQ(readFile(dir + "a.prev"), "one");
    // Linked again while both names are the same file already: nothing else is left behind.
    ASSERT_TRUE(files->linkFile(dir + "a", dir + "a.prev"));
    // Renaming one name of a file onto another name of the same file does nothing and keeps both,
    // so a helper link could survive here. The count of two rules that out.
    ASSERT_TRUE(files->linkFile(dir + "a", dir + "a.prev"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Success means that the file is absent afterwards, so removing it a second time is also true.
TEST_F(FileUtilsTest, RemoveFileIsTrueOnceTheFileIsGone) {
    writeFile(dir + "f", "x");
    EXPECT_TRUE(FileUtils::getInstance()->removeFile(dir + "f"));
    EXPECT_FALSE(fs::exists(dir + "f"));
    EXPECT_TRUE(FileUtils::getInstance()->removeFile(dir + "f"));
}

}  // namespace
