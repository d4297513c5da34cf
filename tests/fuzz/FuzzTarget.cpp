// One libFuzzer target; the build names its entry point with QD_FUZZ_ENTRY.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = qdfuzz::QD_FUZZ_ENTRY(data, size).problem;
    if (!problem.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
