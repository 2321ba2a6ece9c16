/*
 * Keeps four generators in one Streams object and decides which of them serves a draw. Until
 * seedRandom is called they start from the random device, and deviceSeed asks that device
 * directly. Afterwards all four follow from the one seed. Draws for the game are counted,
 * presentation draws are not.
 */
#include "platform/Random.h"

#include <array>
#include <chrono>
#include <exception>

namespace platform {

namespace {

// Distinct salts keep the streams of one seed apart.
constexpr uint32_t kUniformSalt = 0x0a11ce5u;
constexpr uint32_t kTwisterSalt = 0x7e157e5u;
constexpr uint32_t kDeviceSalt = 0xde71ce5u;
constexpr uint32_t kPresentationSalt = 0x5ce9e5u;

uint32_t deviceDraw() {
    try {
        std::random_device device;
        return device();
    } catch (const std::exception&) {
        // No entropy source: the high-resolution clock is the best we have.
        auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        // Folds the upper half of the tick count into the lower before the cut to 32 bits.
        return static_cast<uint32_t>(ticks ^ (ticks >> 32));
    }
}

struct Streams {
    std::mt19937 uniform;
    CountingTwister twister;
    // Left at its default seed by the constructor; deviceSeed reads it only once seedRandom has
    // seeded it.
    std::mt19937 device;
    std::mt19937 presentation;
    uint64_t uniformDraws = 0;
    uint64_t deviceDraws = 0;
    int presentationScopes = 0;
    bool seeded = false;

    Streams() {
        std::array<uint32_t, 8> words{};
        for (uint32_t& w : words) w = deviceDraw();
        std::seed_seq sequence(words.begin(), words.end());
        uniform.seed(sequence);
        twister.seed(deviceDraw());
        presentation.seed(deviceDraw());
    }
};

Streams& streams() {
    static Streams s;
    return s;
}

}  // namespace

uint32_t random32() {
    Streams& s = streams();
    // Returns before the count, so a draw inside a presentation scope leaves both the game's
    // stream and its tally untouched.
    if (s.presentationScopes > 0) return static_cast<uint32_t>(s.presentation());
    ++s.uniformDraws;
    return static_cast<uint32_t>(s.uniform());
}

int roll(int n) {
    if (n <= 0) return 0;
    // The result lies in 0..n-1: a draw of 13 with n = 5 gives 3.
    return static_cast<int>(random32() % static_cast<uint32_t>(n));
}

CountingTwister& twister() { return streams().twister; }

uint32_t deviceSeed() {
    Streams& s = streams();
    ++s.deviceDraws;
    if (s.seeded) return static_cast<uint32_t>(s.device());
    return deviceDraw();
}

uint32_t presentationRandom32() { return static_cast<uint32_t>(streams().presentation()); }

// A counter rather than a flag, so the end of an inner scope does not end the outer one.
PresentationDraws::PresentationDraws() { ++streams().presentationScopes; }
PresentationDraws::~PresentationDraws() { --streams().presentationScopes; }

void seedRandom(uint32_t seed) {
    Streams& s = streams();
    std::seed_seq uniformSeq{seed, kUniformSalt};
    std::seed_seq twisterSeq{seed, kTwisterSalt};
    std::seed_seq deviceSeq{seed, kDeviceSalt};
    std::seed_seq presentationSeq{seed, kPresentationSalt};
    s.uniform.seed(uniformSeq);
    s.twister.seed(twisterSeq);
    s.device.seed(deviceSeq);
    s.presentation.seed(presentationSeq);
    s.seeded = true;
    s.uniformDraws = 0;
    s.deviceDraws = 0;
    // Seeding the twister leaves its own count alone, so it is cleared separately.
    s.twister.resetDraws();
}

bool isRandomSeeded() { return streams().seeded; }

DrawCounts drawCounts() {
    const Streams& s = streams();
    return {s.uniformDraws, s.twister.draws(), s.deviceDraws};
}

}  // namespace platform
