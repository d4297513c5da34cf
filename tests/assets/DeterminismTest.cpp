/*
 * Runs the asset generator as a separate process and judges it by its exit status and the files it
 * leaves. Each test works in a scratch directory that the fixture creates before it and deletes
 * after it. Successful runs are read back into maps from relative path to bytes, so whole trees
 * can be compared; failing runs must leave no output directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/assets/AssetTestSupport.h"
#include "tools/assetgen/AssetManifest.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

class GeneratorRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Clearing the
        // directory first removes anything an earlier process with the same id left behind.
        root_ = fs::temp_directory_path() / ("qd-assetgen-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Returns the raw status of std::system, which is 0 only for a clean exit with code 0; callers
    // should only compare it with 0.
    int run(const std::string& args) {
        // The arguments reach the shell as they stand, so paths in them must not contain spaces.
        // The stderr file is overwritten by each run.
        const std::string cmd = std::string("\"") + QD_ASSETGEN + "\" " + args + " 2>" + (root_ / "stderr").string();
        return std::system(cmd.c_str());
    }
    // Keys are relative to the directory, so the same file has the same key in both trees. The
    // directory must exist, or the iterator throws.
    std::map<std::string, std::string> tree(const fs::path& dir) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) files[e.path().lexically_relative(dir).string()] = *readBytes(e.path().string());
        return files;
    }
    fs::path root_;
};

}  // namespace

TEST_F(GeneratorRuns, TwoRunsWriteTheSameBytes) {
    ASSERT_EQ(run("--out " + (root_ / "a").string()), 0);
    ASSERT_EQ(run("--out " + (root_ / "b").string()), 0);
    const auto a = tree(root_ / "a"), b = tree(root_ / "b");
    ASSERT_FALSE(a.empty());
    // With equal counts, finding each name of the first tree in the second proves that the two
    // sets of names are the same.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_TRUE(bytes == it->second) << name << " differs between two runs";
    }
    // Nothing but the manifest's files and the sheets' textures; no stray temporaries.
    size_t expected = 0;
    // A sheet counts twice, for its plist and its texture, and a frame not at all because it lives
    // inside a texture. Two sheets, fifty frames and ten other entries would make 14 files.
    for (const auto& e : assets::manifest()) {
        if (e.kind == assets::AssetKind::Sheet)
            expected += 2;
        else if (e.kind != assets::AssetKind::Frame)
            expected += 1;
    }
    EXPECT_EQ(a.size(), expected);
    // No time stamps: PNGs carry no time chunk.
    for (const auto& [name, bytes] : a) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
            EXPECT_EQ(bytes.find("tIME"), std::string::npos) << name;
        }
    }
}

TEST_F(GeneratorRuns, BadArgumentsOrAMissingFontFailCleanlyAndWriteNothingTorn) {
    // The first three calls cover no arguments, an option without its value and an option the
    // generator must refuse.
    EXPECT_NE(run(""), 0);
    EXPECT_NE(run("--out"), 0);
    EXPECT_NE(run("--colour red"), 0);
    const fs::path out = root_ / "out";
    // Inputs are read before anything is written, so a missing one leaves no half tree.
    EXPECT_NE(run("--font-dir " + (root_ / "nowhere").string() + " --out " + out.string()), 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(run("--licence " + (root_ / "nowhere.txt").string() + " --out " + out.string()), 0);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(GeneratorRuns, ContactSheetIsAReadablePicture) {
    const fs::path sheet = root_ / "contact.png";
    ASSERT_EQ(run("--contact-sheet " + sheet.string()), 0);
    Image img = loadPng(sheet.string());
    ASSERT_TRUE(img);
    EXPECT_GE(cairo_image_surface_get_width(img.get()), 1000);
}
