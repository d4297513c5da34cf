/*
 * Checks Dictionary, which keeps string keys and values in the order they were added and stores
 * them as an XML property list. The tests write and read back, turn texts into numbers, and feed
 * it broken or foreign data. plistOf() wraps a body into a full document, and the fixture gives
 * each test a fresh folder that is removed afterwards. A load that fails has to leave the
 * dictionary empty, even of entries set before it.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Dictionary.h"
#include "tests/support/BinaryPlist.h"

namespace fs = std::filesystem;
using engine::Dictionary;

namespace {

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

std::string plistOf(const std::string& body) {
    return kHeader + body + "\n</plist>\n";
}

std::string binaryPlistOfOneString() {
    plist_t root = plist_new_dict();
    // The dictionary takes over the new string node, which is therefore not freed by itself.
    plist_dict_set_item(root, "a", plist_new_string("1"));
    return test_support::binaryPlistOf(root);
}

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the six X in place, so the pattern must be a string that can be
        // written to, and it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "qd-dict-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(DictionaryTest, WritesAFlatXmlDictionaryAndReadsItBackInOrder) {
    Dictionary dict;
    // Values that a careless writer would change: markup characters, an empty text, outer spaces
    // and line ends. XML readers turn a raw carriage return into a newline, so the last value
    // comes back unchanged only if its carriage returns are escaped.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"key_sizeoflistmove", "2"},
        {"z first", "<&>\"'"},
        {"a", ""},
        {"unicode \xc3\xa9", "\xe2\x99\xa0 spades"},
        {"spaces", "  two  "},
        {"line breaks", "a\nb\r\nc\rd"},
    };
    for (const auto& [key, value] : entries) dict.setString(key, value);
    dict.setString("key_sizeoflistmove", "3");  // an overwrite keeps the key's place
    ASSERT_TRUE(dict.writeToFile(dir + "d.plist"));

    std::ifstream in(dir + "d.plist");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    // Fixes the layout as well as the value: a tab before the element, and the number kept as a
    // string.
    EXPECT_NE(xml.find("<key>key_sizeoflistmove</key>\n\t<string>3</string>"), std::string::npos);
    EXPECT_EQ(xml.find("<integer>"), std::string::npos);

    Dictionary back;
    ASSERT_TRUE(back.loadFromFile(dir + "d.plist"));
    auto expected = entries;
    expected[0].second = "3";
    EXPECT_EQ(back.entries(), expected);
    // A key with an empty value is present, unlike a key that was never set.
    EXPECT_EQ(back.get("a"), std::optional<std::string>(""));
    EXPECT_EQ(back.get("absent"), std::nullopt);

    // XML cannot carry most control characters at all.
    Dictionary controls;
    // The literal is split because \x1fb would be read as a single hex escape.
    controls.setString("c",
                       "a\x01\x1f"
                       "b");
    ASSERT_TRUE(controls.writeToFile(dir + "c.plist"));
    ASSERT_TRUE(controls.loadFromFile(dir + "c.plist"));
    EXPECT_EQ(controls.get("c"), std::optional<std::string>("ab"));

    back.clear();
    EXPECT_EQ(back.size(), 0u);
    EXPECT_EQ(back.get("a"), std::nullopt);
}

TEST_F(DictionaryTest, IntegerAndBooleanReadings) {
    // One sign and white space around the number are accepted, but any other text makes the whole
    // reading 0, so "12abc" is not 12. Leading zeros do not mean octal. A number out of range
    // stops at the nearest limit: 2147483648 reads as 2147483647.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {" 12\n", 12},
        {"007", 7},
        {"12abc", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"0x10", 0},
        {"1.5", 0},
        {"1 2", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    Dictionary dict;
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        dict.setString("k", text);
        EXPECT_EQ(dict.intValue("k"), value);
        // The boolean follows the number, so "-7" is true and "abc" is false.
        EXPECT_EQ(dict.boolValue("k"), value != 0);
    }
    EXPECT_EQ(dict.intValue("missing"), 0);
    EXPECT_FALSE(dict.boolValue("missing"));
}

TEST_F(DictionaryTest, BadInputReadsAsAnEmptyDictionary) {
    // Twenty thousand levels: a reader that calls itself for each level without a limit could run
    // out of stack.
    const std::string nested = [] {
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "<array>";
        for (int i = 0; i < 20000; ++i) s += "</array>";
        return plistOf(s);
    }();
    // The NUL case gives its length of 11, since the text would otherwise end at the first NUL and
    // be the empty case again. The oversized value alone is as long as the limit, so the tags
    // around it take the document over.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not xml", "just some words"},
        {"binary plist", binaryPlistOfOneString()},
        {"root is an array", plistOf("<array><string>x</string></array>")},
        {"root is a string", plistOf("<string>x</string>")},
        {"truncated", plistOf("<dict><key>a</key><string>1</string><key>b</key><str")},
        {"unclosed dict", kHeader + "<dict><key>a</key><string>1</string>"},
        {"deeply nested", nested},
        {"nul bytes", std::string("\0\0\0\0<dict/>", 11)},
        {"oversized",
         plistOf("<dict><key>a</key><string>" + std::string(Dictionary::kMaxFileBytes, 'x') + "</string></dict>")},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        Dictionary dict;
        // An entry from before, which the failed load has to clear. It is set again further down
        // because the first load has already removed it.
        dict.setString("stale", "1");
        EXPECT_FALSE(dict.loadFromData(data));
        EXPECT_EQ(dict.size(), 0u);

        // The temporary stream closes the file before it is loaded.
        std::ofstream(dir + "bad.plist", std::ios::binary) << data;
        dict.setString("stale", "1");
        EXPECT_FALSE(dict.loadFromFile(dir + "bad.plist"));
        EXPECT_EQ(dict.size(), 0u);
    }
    Dictionary dict;
    EXPECT_FALSE(dict.loadFromFile(dir + "missing.plist"));
    // A folder exists but is no file, and must be refused in the same way.
    EXPECT_FALSE(dict.loadFromFile(dir));
}

TEST_F(DictionaryTest, ValuesThatAreNotStringsAreSkipped) {
    Dictionary dict;
    ASSERT_TRUE(
        dict.loadFromData(plistOf("<dict><key>s</key><string>5</string><key>i</key><integer>5</integer>"
                                  "<key>t</key><true/><key>d</key><dict><key>x</key><string>1</string></dict>"
                                  "<key>a</key><array/><key>r</key><real>1.5</real>"
                                  "<key>e</key><string>&lt;&amp;&#65;</string></dict>")));
    // Only the two strings of the outer dictionary remain; x from the inner one must not move up.
    // The escapes are decoded, with &#65; giving A.
    EXPECT_EQ(dict.entries(), (std::vector<std::pair<std::string, std::string>>{{"s", "5"}, {"e", "<&A"}}));
    // An empty dictionary is valid input: the load succeeds and still replaces the two entries
    // from before.
    ASSERT_TRUE(dict.loadFromData(plistOf("<dict/>")));
    EXPECT_EQ(dict.size(), 0u);
}

// Mangled copies of a real file: whatever the parser makes of them, nothing may
// crash or read out of bounds (the sanitizer build watches), and a file that is
// accepted holds only what can be asked for.
TEST_F(DictionaryTest, MangledFilesNeverCrash) {
    Dictionary source;
    for (int i = 0; i < 40; ++i) source.setString("key_resume_cardid" + std::to_string(i), std::to_string(i * 37));
    const std::string xml = source.toXml();
    // A fixed seed makes the same 3000 files in each run, so a failing round can be repeated.
    std::mt19937 rng(20240601);
    const std::string alphabet = "<>/&;#x\"'!?[]-0123456789abcdefkeystring dict plist\n\t\xff\x80";
    for (int round = 0; round < 3000; ++round) {
        std::string data = xml;
        const int edits = 1 + static_cast<int>(rng() % 8);
        // An erase or a cut can leave nothing, and the modulo below must not divide by zero.
        for (int e = 0; e < edits && !data.empty(); ++e) {
            const size_t at = rng() % data.size();
            // Replaces one byte, erases up to 16, inserts one, or cuts off the rest. An erase that
            // reaches past the end stops there.
            switch (rng() % 4) {
                case 0:
                    data[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    data.erase(at, 1 + rng() % 16);
                    break;
                case 2:
                    data.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                default:
                    data.resize(at);
                    break;
            }
        }
        Dictionary dict;
        if (dict.loadFromData(data)) {
            // Looking up each listed key must give the value listed with it, which would fail if
            // one key were stored twice with different values.
            for (const auto& [key, value] : dict.entries()) EXPECT_EQ(dict.get(key), value);
        } else {
            EXPECT_EQ(dict.size(), 0u);
        }
    }
}

}  // namespace
