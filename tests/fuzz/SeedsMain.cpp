// Writes the seed corpus of every fuzz target and the shared dictionary:
// qd_fuzz_seeds <directory>  makes <directory>/<target>/<seed> and <directory>/fuzz.dict.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/FuzzSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    int written = 0;
    for (const auto& [target, seeds] : qdfuzz::makeSeeds()) {
        std::filesystem::create_directories(root / target);
        for (const qdfuzz::Seed& seed : seeds) {
            std::ofstream(root / target / seed.name, std::ios::binary | std::ios::trunc) << seed.bytes;
            ++written;
        }
    }
    std::ofstream(root / "fuzz.dict", std::ios::trunc) << qdfuzz::fuzzDictionary();
    std::printf("%d seeds in %s\n", written, root.c_str());
    return written > 0 ? 0 : 1;
}
