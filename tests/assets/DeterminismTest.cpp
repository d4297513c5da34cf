/*
 * Runs the asset generator as a separate process and checks what it leaves on disk. Each test gets
 * an empty scratch directory, passes a command line to run and then inspects the exit status, the
 * files or the decoded pictures. The expected contents come from the asset manifest, so a new
 * entry there is covered without a change here. The web sheet test also reads the whole sheets
 * from the generated files directory, which must have been filled beforehand.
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
        // The process id keeps test programs running side by side apart. Ids are reused, so
        // leftovers under the same name are cleared first.
        root_ = fs::temp_directory_path() / ("qd-assetgen-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Returns the raw status of std::system, not the exit code, so compare it with 0 only. The
    // error output goes to a file directly in root_, outside the output trees, where tree does not
    // count it.
    int run(const std::string& args) {
        const std::string cmd = std::string("\"") + QD_ASSETGEN + "\" " + args + " 2>" + (root_ / "stderr").string();
        return std::system(cmd.c_str());
    }
    // Keys are paths relative to dir, so the trees of two different directories can be compared
    // name by name.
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
    // Equal counts, together with each name of a being found in b, prove that both runs wrote the
    // same set of files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_TRUE(bytes == it->second) << name << " differs between two runs";
    }
    // Nothing but the manifest's files and the sheets' textures; no stray temporaries.
    size_t expected = 0;
    // A sheet counts twice, for its plist and its texture, and a frame not at all, since it lives
    // inside a sheet. Two sheets, 30 frames and 5 other files make 4 + 5 = 9.
    for (const auto& e : assets::manifest()) {
        if (e.kind == assets::AssetKind::Sheet)
            expected += 2;
        else if (e.kind != assets::AssetKind::Frame)
            expected += 1;
    }
    EXPECT_EQ(a.size(), expected);
    // No time stamps: PNGs carry no time chunk.
    for (const auto& [name, bytes] : a) {
        // The length test comes first because size() - 4 would wrap around for a shorter name and
        // make substr throw.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
            EXPECT_EQ(bytes.find("tIME"), std::string::npos) << name;
        }
    }
}

// Covers no arguments, an option without its value and an unknown option, then two missing inputs.
// Both of those name the same out directory, so the first must not create it either.
TEST_F(GeneratorRuns, BadArgumentsOrAMissingFontFailCleanlyAndWriteNothingTorn) {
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

// The web's sheets are the whole ones cut across: every frame must find the
// same pixels, and the same parity of rows (the software renderer halves
// from pixel pairs), in the piece it names; and the menu's bar must not bring
// the whole menu sheet with it.
TEST_F(GeneratorRuns, WebSheetsAreTheWholeSheetsCutBetweenShelves) {
    const fs::path web = root_ / "web";
    fs::create_directories(web);
    ASSERT_EQ(run("--web-sheets " + web.string()), 0);
    // Copies just the frame's pixels, at 4 bytes each, so images of different widths compare
    // equal. Rows are found by stride, as Cairo may pad them. A frame at (10,20) of 30 by 2 starts
    // at byte 20 * stride + 40 and yields 240 bytes.
    const auto pixelsOf = [](cairo_surface_t* image, const Rect& r) {
        std::string out;
        const int stride = cairo_image_surface_get_stride(image);
        const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(image));
        for (int y = r.y; y < r.y + r.h; ++y) out.append(data + static_cast<size_t>(y) * stride + r.x * 4, r.w * 4);
        return out;
    };
    for (const auto& sheet : assets::sheetNames()) {
        SCOPED_TRACE(sheet);
        Plist whole = loadPlist(pathOf(sheet)), cut = loadPlist((web / sheet).string());
        ASSERT_TRUE(whole && cut);
        Image wholeTexture =
            loadPng(pathOf(*stringAt(plist_dict_get_item(whole.get(), "metadata"), "textureFileName")));
        ASSERT_TRUE(wholeTexture);
        const int wholeHeight = cairo_image_surface_get_height(wholeTexture.get());
        plist_t cutFrames = plist_dict_get_item(cut.get(), "frames");
        std::map<std::string, Image> pieces;
        size_t frames = 0;
        for (const auto& e : assets::manifest()) {
            if (e.kind != assets::AssetKind::Frame || e.where != sheet) continue;
            SCOPED_TRACE(e.name);
            ++frames;
            plist_t inWhole = plist_dict_get_item(plist_dict_get_item(whole.get(), "frames"), e.name.c_str());
            plist_t inCut = plist_dict_get_item(cutFrames, e.name.c_str());
            ASSERT_TRUE(inWhole && inCut);
            const Rect a = *parseRect(*stringAt(inWhole, "frame")), b = *parseRect(*stringAt(inCut, "frame"));
            const std::string texture = stringAt(inCut, "textureFileName").value_or("");
            ASSERT_NE(texture.find('-'), std::string::npos) << "a frame without a piece of its own: " << texture;
            // The lookup inserts an empty image on first use, so each piece is loaded once however
            // many frames share it.
            Image& piece = pieces[texture];
            if (!piece) piece = loadPng((web / texture).string());
            ASSERT_TRUE(piece);
            // A frame at row 37 of the whole sheet may sit at row 5 of its piece, but not at row
            // 4. The cuts run across the sheet, so x stays the same.
            EXPECT_EQ(b.y % 2, a.y % 2);
            EXPECT_EQ(b.x, a.x);
            EXPECT_TRUE(pixelsOf(piece.get(), b) == pixelsOf(wholeTexture.get(), a));
            if (e.name == "thanh_ngang.png") {
                // The piece must be under a quarter of the sheet's height: at most 511 rows for a
                // sheet of 2048.
                EXPECT_LT(4 * cairo_image_surface_get_height(piece.get()), wholeHeight);
            }
        }
        // The loop found each manifest frame in the cut sheet, so equal counts mean it holds no
        // extra ones.
        EXPECT_EQ(plist_dict_get_size(cutFrames), frames);
    }
}

// Readable here means that the file decodes as a PNG and is at least 1000 pixels wide; its content
// is not checked.
TEST_F(GeneratorRuns, ContactSheetIsAReadablePicture) {
    const fs::path sheet = root_ / "contact.png";
    ASSERT_EQ(run("--contact-sheet " + sheet.string()), 0);
    Image img = loadPng(sheet.string());
    ASSERT_TRUE(img);
    EXPECT_GE(cairo_image_surface_get_width(img.get()), 1000);
}
