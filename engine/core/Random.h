#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared Mersenne Twister of the game. Seeded from the random device on
// first use; tests seed it to replay a run.
std::mt19937& randomEngine();
void seedRandom(uint32_t seed);
// Uniform in the closed range [min, max].
int randomInt(int min, int max);
// Uniform in [0, 1).
float random0To1();

}  // namespace engine
