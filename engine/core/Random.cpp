/*
 * Draws its numbers from one shared engine, so a single seed fixes the sequence of results across
 * both functions.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void seedRandom(uint32_t seed) {
    randomEngine().seed(seed);
}

int randomInt(int min, int max) {
    // The distribution requires min <= max; a reversed range such as (5, 3) gives 5 without using
    // up a draw.
    if (max < min) return min;
    return std::uniform_int_distribution<int>(min, max)(randomEngine());
}

float random0To1() {
    float v = std::uniform_real_distribution<float>(0.0f, 1.0f)(randomEngine());
    // Some library versions can round up to exactly 1.
    return v < 1.0f ? v : std::nextafter(1.0f, 0.0f);
}

}  // namespace engine
