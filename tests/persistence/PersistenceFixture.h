#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "tests/persistence/SavedGameSupport.h"

namespace qdtest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The <key>/<string> pairs of a flat property list, read from the text itself.
inline KeyValues xmlStringEntries(const std::string& xml) {
    KeyValues out;
    static const std::regex pair(R"(<key>([^<]*)</key>\s*<string>([^<]*)</string>)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pair); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1].str(), (*it)[2].str());
    return out;
}

inline size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each test has a writable directory of its own and new singletons.
class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        useWritableDirectory(dir);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWriteFaultInjector(nullptr);
        std::filesystem::remove_all(dir);
    }

    std::string path(const char* name) const { return dir + name; }

    // What the game does when it goes to the background and is later launched again.
    static void saveAndFlush() {
        settingsKlondike()->saveData();
        engine::Store::getInstance()->flush();
    }
    static void launch() {
        relaunch();
        settingsKlondike()->loadData();
    }
    static bool resumes() { return settingsKlondike()->isGameResume && settingsKlondike()->isGameSaveOk; }

    std::string dir;
};

}  // namespace qdtest
