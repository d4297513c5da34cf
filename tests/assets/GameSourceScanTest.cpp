// Every resource name the game's sources spell out must be one the generator makes.
// The game is written alongside the generator, so the scan passes on an empty or
// partial game tree and checks whatever is there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/AssetManifest.h"

namespace {

// Files the game writes in its writable directory; they end in .plist but are no resources.
const std::set<std::string> kWritableFiles = {"undo_klondike.plist", "current_klondike.plist", "replay_klondike.plist"};

// The name must be longer than its extension, so a bare ".png" in the sources is not taken for a
// resource.
bool isResourceName(const std::string& s) {
    for (const char* ext : {".png", ".plist", ".wav", ".mp3", ".ttf"}) {
        const std::string e(ext);
        if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// The contents of string literals in C++ source, comments and character literals skipped.
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    // Each branch leaves i on the last character it consumed, and the loop's own increment steps
    // past it.
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            // Without this break the increment would wrap npos round to 0 and the scan would start
            // over for ever.
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'') {
            // Character literals are stepped over so that a quote written as '"' does not open a
            // string and turn the rest of the file inside out.
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == '"') {
            std::string lit;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                // An escape keeps only the character after the backslash: \" gives a quote and \n
                // gives the letter n. That is enough for comparing resource names.
                if (src[i] == '\\' && i + 1 < src.size()) ++i;
                lit += src[i];
            }
            out.push_back(lit);
        }
    }
    return out;
}

// Theme numbers as the game fills "%d": 1 for backs, 1 to 3 for backgrounds, 0 otherwise.
std::vector<std::string> themeNumbers(const std::string& format) {
    // A name that spells out its number never gets here for substitution, which is why
    // "background_4.png" stays unknown.
    if (format.rfind("background_", 0) == 0) return {"1", "2", "3"};
    if (format.find("card_back_") != std::string::npos) return {"1"};
    return {"0"};
}

// Builds every combination of the placeholders' values. The caller must supply one list for each
// "%s", in order; for example, "%s_b_%d.png" with the rank texts gives "A_b_0.png", "10_b_0.png"
// and so on.
std::vector<std::string> expand(const std::string& format, const std::vector<std::vector<std::string>>& families) {
    std::vector<std::string> results = {""};
    size_t s = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 's')) {
            // Only "%s" advances s, so the nth "%s" takes the nth list. The conditional yields a
            // temporary copy, which the const reference keeps alive for this block.
            const auto& choices = format[i + 1] == 'd' ? themeNumbers(format) : families[s++];
            std::vector<std::string> next;
            for (const auto& r : results)
                for (const auto& c : choices) next.push_back(r + c);
            results = std::move(next);
            ++i;
        } else {
            for (auto& r : results) r += format[i];
        }
    }
    return results;
}

// A name is known when it is in the manifest; a format when, for some reading of
// its "%s" (rank texts, suit words or face words), every expansion is.
bool isKnown(const std::string& format) {
    if (kWritableFiles.count(format)) return true;
    size_t placeholders = 0;
    for (size_t i = 0; i + 1 < format.size(); ++i)
        if (format[i] == '%' && format[i + 1] == 's') ++placeholders;
    const std::vector<std::vector<std::string>> families = {assets::rankTexts(), assets::suitWords(),
                                                            assets::faceWords()};
    // Acts as an odometer with one digit for each "%s", each digit choosing one of the three
    // families. The first digit turns fastest, so for "%s_%s_%d.png" the reading as face word,
    // then suit word is the sixth.
    std::vector<size_t> pick(placeholders, 0);
    for (;;) {
        std::vector<std::vector<std::string>> chosen;
        for (size_t p : pick) chosen.push_back(families[p]);
        bool all = true;
        for (const auto& name : expand(format, chosen)) all = all && assets::findAsset(name) != nullptr;
        if (all) return true;
        // A digit that reaches the end returns to 0 and carries into the next. When all have
        // wrapped, every reading has failed; with no "%s" that happens after the first try.
        size_t k = 0;
        while (k < pick.size() && ++pick[k] == families.size()) pick[k++] = 0;
        if (k == pick.size()) return false;
    }
}

// A file that cannot be opened reads as empty text and so contributes no literals.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(GameSourceScan, FindsResourceNamesInLiteralsAndSkipsComments) {
    // The sample is a raw string, so the backslash in the last name reaches the scanner as it
    // would from a file. "Score %d" is found as a literal and then dropped by its missing
    // extension.
    const std::string src = R"cpp(
        // "commented.png" is not code
        /* "blocked.wav" neither */
        auto a = "card_bg_%d.png";
        char q = '"';
        auto b = "sounds/score.mp3";
        auto c = "Score %d";
        auto d = "esc\"aped.png";
    )cpp";
    std::vector<std::string> names;
    for (const auto& lit : stringLiterals(src))
        if (isResourceName(lit)) names.push_back(lit);
    EXPECT_EQ(names, (std::vector<std::string>{"card_bg_%d.png", "sounds/score.mp3", "esc\"aped.png"}));
}

TEST(GameSourceScan, ExpandsFormatsWithThemeNumbersRankTextsAndSuitWords) {
    struct Case {
        const char* format;
        bool known;
    };
    // The rejected cases cover an unknown stem, a "%s" that fits no family, a wrong extension and
    // spelled-out theme numbers outside the set.
    const Case cases[] = {
        {"card_bg_%d.png", true},
        {"card_back_%d.png", true},
        {"background_%d.png", true},
        {"%s_b_%d.png", true},
        {"%s_r_%d.png", true},
        {"Jack_%s_%d.png", true},
        {"%s_%s_%d.png", true},
        {"heart_m_%d.png", true},
        {"public/btn_back.png", true},
        {"sounds/victory.mp3", true},
        {"item_menu2.plist", true},
        {"fonts/arial.ttf", true},
        {"current_klondike.plist", true},
        {"card_front_%d.png", false},
        {"%s_x_%d.png", false},
        {"sounds/victory.wav", false},
        {"background_4.png", false},
        {"card_back_0.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isKnown(c.format), c.known) << c.format;
}

TEST(GameSourceScan, EveryResourceTheGameNamesIsInTheManifest) {
    namespace fs = std::filesystem;
    const fs::path game = fs::path(QD_SOURCE_DIR) / "game";
    if (!fs::exists(game)) GTEST_SKIP() << "no game sources yet";
    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ++scanned;
        for (const auto& lit : stringLiterals(readText(entry.path()))) {
            if (!isResourceName(lit)) continue;
            EXPECT_TRUE(isKnown(lit)) << entry.path().lexically_relative(QD_SOURCE_DIR).string() << " names \"" << lit
                                      << "\", which the asset manifest lacks";
        }
    }
    // The count goes into the test report, where a pass over zero files can be told from a real
    // one.
    RecordProperty("scanned_files", scanned);
}
