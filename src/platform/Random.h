#pragma once
// The game's random numbers. Rolls take a fresh uniform 32-bit value each;
// shuffles use the Mersenne Twister. Both come from the random device unless
// seedRandom was called, after which a run repeats exactly.

#include <cstdint>
#include <random>

namespace platform {

// The seeded twister of the shuffles, counting what is drawn from it so a
// replay can tell where two runs parted.
class CountingTwister {
public:
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    result_type operator()() {
        ++draws_;
        return engine_();
    }
    void seed(result_type value) { engine_.seed(value); }
    void seed(std::seed_seq& sequence) { engine_.seed(sequence); }
    uint64_t draws() const { return draws_; }
    void resetDraws() { draws_ = 0; }

private:
    std::mt19937 engine_;
    uint64_t draws_ = 0;
};

uint32_t random32();
// random32() % n for n > 0; 0 (and no draw) for n <= 0.
int roll(int n);
CountingTwister& twister();
// Stands in for one draw from the random device (seeding a shuffle's own
// twister); from a third seeded stream once seedRandom was called.
uint32_t deviceSeed();
// Draws that only change what is shown (a pop-up's random colour) come from a
// stream of their own, so a display option never shifts the game's rolls.
uint32_t presentationRandom32();

// While one lives, random32 and roll draw from the presentation stream, so an
// item made only to be looked at (its creation rolls, the kind drawn for it)
// leaves the game's draws as they were. Scopes nest.
class PresentationDraws {
public:
    PresentationDraws();
    ~PresentationDraws();
    PresentationDraws(const PresentationDraws&) = delete;
    PresentationDraws& operator=(const PresentationDraws&) = delete;
};

// Seeds the uniform source, the twister, the device and the presentation
// streams, each differently, from one number. Seeding also sets every draw
// count back to 0.
void seedRandom(uint32_t seed);
bool isRandomSeeded();

// Values drawn from each game source since the start or the last seedRandom
// (the presentation stream is not the game's and is not counted).
struct DrawCounts {
    uint64_t uniform = 0;  // random32, and roll when it draws
    uint64_t twister = 0;
    uint64_t device = 0;   // deviceSeed
    uint64_t total() const { return uniform + twister + device; }
    bool operator==(const DrawCounts&) const = default;
};
DrawCounts drawCounts();

}  // namespace platform
