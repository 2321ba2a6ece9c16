#pragma once
// The game's random numbers. Rolls take a fresh uniform 32-bit value each;
// shuffles use the Mersenne Twister. Both come from the random device unless
// seedRandom was called, after which a run repeats exactly.

#include <cstdint>
#include <random>

namespace platform {

uint32_t random32();
// random32() % n for n > 0; 0 (and no draw) for n <= 0.
int roll(int n);
std::mt19937& twister();
// Stands in for one draw from the random device (seeding a shuffle's own
// twister); from a third seeded stream once seedRandom was called.
uint32_t deviceSeed();
// Draws that only change what is shown (a pop-up's random colour) come from a
// stream of their own, so a display option never shifts the game's rolls.
uint32_t presentationRandom32();

// Seeds the uniform source, the twister, the device and the presentation
// streams, each
// differently, from one number.
void seedRandom(uint32_t seed);
bool isRandomSeeded();

}  // namespace platform
