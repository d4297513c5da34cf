/*
 * Checks Store, the key and value store kept as store.plist in the writable directory of
 * FileUtils. Setters change values in memory, flush writes them out through the write steps of
 * FileUtils, and reload makes the following reads come from the file again. Both objects are
 * singletons, so each test starts by pointing FileUtils at a new directory and then reloading, in
 * that order. The tests cover round trips, unusable files, size limits and failed writes, with the
 * rule throughout that a file the store could not take in is never lost.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "tests/support/BinaryPlist.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Store;

namespace {

// Gives an empty string for a file that cannot be opened.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a valid property list in the binary format. It holds the key the test below looks up, so
// a store that accepted this format would return 1 instead of the default.
std::string binaryPlistOfAnInteger() {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "KEYGAMEMODEKLONDIKE", plist_new_uint(1));
    return test_support::binaryPlistOf(root);
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { dir = freshDirectory(); }
    void TearDown() override {
        FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        // A test may have made several directories, and all of them are removed, not just the
        // current one.
        for (const std::string& d : dirs) fs::remove_all(d);
    }
    // Starts the store afresh in a new directory. It returns the path without touching dir, so a
    // test that goes on to use writeStoreFile must assign the result to dir itself.
    std::string freshDirectory() {
        std::string pattern = (fs::temp_directory_path() / "qd-store-XXXXXX").string();
        // A fatal assertion cannot be used in a function that returns a value, hence the non-fatal
        // one.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dirs.push_back(pattern + "/");
        FileUtils::getInstance()->setWritablePath(dirs.back());
        // Has to follow setWritablePath; before it, the store would read from the previous
        // directory again.
        store()->reload();
        return dirs.back();
    }
    static Store* store() { return Store::getInstance(); }
    // Bypasses the store, so the data is noticed only after a reload.
    void writeStoreFile(const std::string& data) { std::ofstream(dir + "store.plist", std::ios::binary) << data; }

    std::string dir;
    std::vector<std::string> dirs;
};

TEST_F(StoreTest, ValuesSurviveAFlushAndAReload) {
    // No file exists yet, so each lookup returns the default passed in.
    EXPECT_TRUE(store()->getBoolForKey("version_1.0.0", true));
    EXPECT_EQ(store()->getIntegerForKey("KEYHIGHTIMEKLONDIKE", 99999), 99999);
    EXPECT_EQ(store()->getFilePath(), dir + "store.plist");

    store()->setBoolForKey("on", true);
    store()->setBoolForKey("off", false);
    const std::vector<std::pair<std::string, int>> numbers = {
        {"zero", 0}, {"neg", -5}, {"max", INT_MAX}, {"min", INT_MIN}};
    for (const auto& [key, value] : numbers) store()->setIntegerForKey(key, value);
    ASSERT_TRUE(store()->flush());

    const std::string xml = readFile(dir + "store.plist");
    // Pins the layout of the written text too: the value stands on its own line after the key,
    // indented by one tab.
    EXPECT_NE(xml.find("<key>on</key>\n\t<true/>"), std::string::npos);
    EXPECT_NE(xml.find("<key>off</key>\n\t<false/>"), std::string::npos);
    EXPECT_NE(xml.find("<key>neg</key>\n\t<integer>-5</integer>"), std::string::npos);

    store()->reload();
    // The defaults here are the opposite of the stored values, and the 1 used below is none of the
    // stored numbers, so a lost key cannot pass unnoticed.
    EXPECT_TRUE(store()->getBoolForKey("on", false));
    EXPECT_FALSE(store()->getBoolForKey("off", true));
    for (const auto& [key, value] : numbers) EXPECT_EQ(store()->getIntegerForKey(key, 1), value) << key;
    // Each kind reads as the other the obvious way.
    EXPECT_EQ(store()->getIntegerForKey("on", 7), 1);
    EXPECT_TRUE(store()->getBoolForKey("neg", false));
    EXPECT_FALSE(store()->getBoolForKey("zero", true));
}

TEST_F(StoreTest, TheFileIsReadOnFirstUseFromTheWritableDirectoryOfThatMoment) {
    const std::string first = dir;
    store()->setIntegerForKey("n", 1);
    ASSERT_TRUE(store()->flush());

    // dir still names the first directory after this call, as does the copy in first.
    const std::string second = freshDirectory();
    // The default shows that the value set in the first directory was not carried over.
    EXPECT_EQ(store()->getIntegerForKey("n", -1), -1);
    store()->setIntegerForKey("n", 2);
    ASSERT_TRUE(store()->flush());

    FileUtils::getInstance()->setWritablePath(first);
    store()->reload();
    // The 1 written first, not the later 2, proves that the two files stayed separate.
    EXPECT_EQ(store()->getIntegerForKey("n", -1), 1);
    EXPECT_EQ(store()->getFilePath(), first + "store.plist");
}

// A file that does not parse is no first launch: it is moved aside, never
// written over, and the store starts afresh beside it.
TEST_F(StoreTest, AFileThatDoesNotParseIsMovedAsideAndAFreshStoreStarts) {
    const std::string header = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The binary and array cases are well-formed but not what the store takes. The oversized one
    // is valid XML whose string alone fills the limit, so the markup around it goes past.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a property list"},
        {"truncated", header + "<dict><key>KEYGAMEMODEKLONDIKE</key><integer>1</int"},
        {"binary", binaryPlistOfAnInteger()},
        {"array root", header + "<array><integer>1</integer></array></plist>"},
        {"oversized", header + "<dict><key>k</key><string>" + std::string(Store::kMaxFileBytes, 'x') +
                          "</string><key>KEYGAMEMODEKLONDIKE</key><integer>1</integer></dict></plist>"},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        // Each case needs its own directory, or the file saved by the previous round would still
        // be there.
        dir = freshDirectory();
        writeStoreFile(data);
        store()->reload();
        // Several of the inputs contain this key with the value 1, so a 0 shows that nothing was
        // salvaged from a refused file.
        EXPECT_EQ(store()->getIntegerForKey("KEYGAMEMODEKLONDIKE", 0), 0);
        EXPECT_TRUE(store()->getBoolForKey("KEYISSOUNDONKLONDIKE", true));
        ASSERT_NE(store()->movedAsidePath(), "");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(store()->movedAsidePath().rfind(dir + "store.plist.bad-", 0), 0u) << store()->movedAsidePath();
        EXPECT_EQ(readFile(store()->movedAsidePath()), data);
        // The message has to name the file that was moved aside, so that the player can find it.
        EXPECT_NE(store()->problem().find(fs::path(store()->movedAsidePath()).filename().string()), std::string::npos)
            << store()->problem();
        EXPECT_TRUE(store()->canSave());
        // Saving the new store must work and must leave the set-aside copy byte for byte as it
        // was.
        store()->setIntegerForKey("KEYGAMEMODEKLONDIKE", 1);
        EXPECT_TRUE(store()->flush());
        EXPECT_EQ(readFile(store()->movedAsidePath()), data);
    }
}

// A file that is there but cannot be read (left 0600 by a run as root, or
// something else under the name) is left alone, and nothing is written over it.
TEST_F(StoreTest, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
    const std::string fifo = dir + "store.plist";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    store()->reload();
    EXPECT_FALSE(store()->canSave());
    EXPECT_NE(store()->problem(), "");
    store()->setIntegerForKey("KEYTOTALWINSTANDARDKLONDIKE", 1);
    EXPECT_FALSE(store()->flush());
    EXPECT_NE(store()->lastError(), "");
    // The atomic write would happily replace a FIFO, so the refusal has to come from the store
    // itself.
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The second half needs a file owned by someone other than the reader, which only root can set
    // up.
    if (geteuid() != 0) return;
    // Root's file, read by the player.
    dir = freshDirectory();
    writeStoreFile(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>KEYTOTALWINSTANDARDKLONDIKE</key>"
        "<integer>7</integer></dict></plist>");
    ASSERT_EQ(chmod((dir + "store.plist").c_str(), 0600), 0);
    // Everyone may create and rename entries in this directory, so the file's mode would not stop
    // a replacement. Only the store's own refusal keeps the old data.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // The child inherited a store loaded as root, so it has to read again with its reduced
        // rights.
        store()->reload();
        store()->setIntegerForKey("KEYTOTALWINSTANDARDKLONDIKE", 1);
        const bool refused = !store()->canSave() && !store()->problem().empty() && !store()->flush();
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readFile(dir + "store.plist").find("<integer>7</integer>"), std::string::npos);
    // A single entry means that the unreadable file was neither moved aside nor joined by a
    // temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The reader's caps are set so that whatever it takes, a flush writes back
// under the reader's size limit: the store can never write what it refuses.
TEST_F(StoreTest, TheLargestStoreTheReaderTakesIsWrittenBackUnderItsLimit) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // One key more than the cap, numbered from 0, so the last one is the key to be left out.
    for (size_t i = 0; i < Store::kMaxKeys + 1; ++i) {
        std::string key = std::to_string(i);
        // Padding goes after the number, which keeps the keys distinct at full length. The value
        // used is the longest an int can have in decimal, eleven characters, so each entry is as
        // large as it can get.
        key.resize(Store::kMaxKeyBytes, 'k');
        xml += "<key>" + key + "</key><integer>-2147483648</integer>";
    }
    xml += "</dict></plist>";
    // Were the input itself over the limit, it would be refused whole and the key cap would not be
    // reached.
    ASSERT_LE(xml.size(), Store::kMaxFileBytes);
    writeStoreFile(xml);
    store()->reload();
    // One key past the cap is left out, and the file it came from kept aside.
    ASSERT_NE(store()->movedAsidePath(), "");
    EXPECT_EQ(readFile(store()->movedAsidePath()), xml);
    std::string first = "0";
    first.resize(Store::kMaxKeyBytes, 'k');
    // A flush writes nothing when nothing has changed, so one value is altered first.
    store()->setIntegerForKey(first, 1);
    ASSERT_TRUE(store()->flush());
    EXPECT_LE(fs::file_size(dir + "store.plist"), Store::kMaxFileBytes);
    store()->reload();
    EXPECT_EQ(store()->problem(), "");
    EXPECT_EQ(store()->getIntegerForKey(first, 0), 1);
    // The highest number within the cap, so this is the last key that had to survive the round
    // trip.
    std::string last = std::to_string(Store::kMaxKeys - 1);
    last.resize(Store::kMaxKeyBytes, 'k');
    EXPECT_EQ(store()->getIntegerForKey(last, 0), INT_MIN);
}

// A value of another type loses that key alone, or reads as what it plainly says.
TEST_F(StoreTest, OddValuesAreReadTheObviousWayOrLoseTheirKeyAlone) {
    writeStoreFile(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>s</key><string>5</string><key>r</key><real>2.5</real><key>d</key><dict/>"
        "<key>word</key><string>false</string><key>junk</key><string>many</string><key>data</key><data>AAEC</data>"
        "<key>big</key><integer>9000000000</integer><key>small</key><integer>-9000000000</integer>"
        "<key>ok</key><integer>12</integer><key>flag</key><true/></dict></plist>");
    store()->reload();
    // Odd values are no damage to the file: no problem is reported for them.
    EXPECT_EQ(store()->problem(), "");
    EXPECT_EQ(store()->getIntegerForKey("s", -1), 5);
    // The fraction is cut off, 2.5 becoming 2.
    EXPECT_EQ(store()->getIntegerForKey("r", -1), 2);
    EXPECT_FALSE(store()->getBoolForKey("word", true));
    // A value with no sensible number gives the default, yet the key still counts as present.
    // hasKey is what tells it from a key that is absent.
    for (const char* unusable : {"d", "junk", "data"}) {
        EXPECT_EQ(store()->getIntegerForKey(unusable, -1), -1) << unusable;
        EXPECT_TRUE(store()->hasKey(unusable)) << unusable;
    }
    EXPECT_FALSE(store()->hasKey("never"));
    // Numbers outside the int range are held at its ends. Cutting 9000000000 down to 32 bits would
    // give 410065408 instead.
    EXPECT_EQ(store()->getIntegerForKey("big", 0), INT_MAX);
    EXPECT_EQ(store()->getIntegerForKey("small", 0), INT_MIN);
    EXPECT_EQ(store()->getIntegerForKey("ok", 0), 12);
    EXPECT_TRUE(store()->getBoolForKey("flag", false));
}

TEST_F(StoreTest, AFailedFlushKeepsTheOldFileAndTheChangesPending) {
    store()->setIntegerForKey("n", 1);
    ASSERT_TRUE(store()->flush());
    const std::string old = readFile(dir + "store.plist");
    for (int failing = FileUtils::WRITE_STEP_OPEN; failing <= FileUtils::WRITE_STEP_RENAME; ++failing) {
        SCOPED_TRACE(failing);
        // A different value in each round keeps a change waiting to be written.
        store()->setIntegerForKey("n", 10 + failing);
        FileUtils::getInstance()->setWriteFaultInjector([&](const std::string&, int step) { return step != failing; });
        EXPECT_FALSE(store()->flush());
        EXPECT_EQ(readFile(dir + "store.plist"), old);
        // The failure must not roll the value back in memory.
        EXPECT_EQ(store()->getIntegerForKey("n", 0), 10 + failing);
    }
    FileUtils::getInstance()->setWriteFaultInjector(nullptr);
    // No setter runs before this flush, so its success with the new value proves that the change
    // was still pending.
    ASSERT_TRUE(store()->flush());
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("n", 0), 10 + FileUtils::WRITE_STEP_RENAME);
}

TEST_F(StoreTest, AFlushWithNothingChangedWritesNothing) {
    store()->setBoolForKey("b", true);
    ASSERT_TRUE(store()->flush());
    int writes = 0;
    // Counts the write steps and lets them all go on.
    FileUtils::getInstance()->setWriteFaultInjector([&](const std::string&, int) { return ++writes, true; });
    // Setting the value already held does not count as a change, and neither does a reload.
    store()->setBoolForKey("b", true);
    EXPECT_TRUE(store()->flush());
    store()->reload();
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(writes, 0);
    store()->setBoolForKey("b", false);
    EXPECT_TRUE(store()->flush());
    // One write passes four steps: open, write, sync and rename.
    EXPECT_EQ(writes, 4);
}

}  // namespace
