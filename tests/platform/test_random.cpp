// Random numbers: a seed makes a run repeat; the streams stay apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Random.h"

namespace {

// Reseeds and redraws the platform's random sources: one seed fixes the sequences, so two runs can
// be compared number by number. drawSome fills a Draws with fifty numbers from each of the four
// sources, and the tests compare these lists or look at the first draw after a reseed. Generators
// and draw counters are shared by the whole program, which is why each test calls seedRandom
// before it draws anything.
struct Draws {
    std::vector<uint32_t> uniform, twister, device, presentation;
    bool operator==(const Draws&) const = default;
};

Draws drawSome() {
    Draws d;
    for (int i = 0; i < 50; ++i) d.uniform.push_back(platform::random32());
    // twister() hands back the generator, and the second pair of parentheses draws from it.
    for (int i = 0; i < 50; ++i) d.twister.push_back(static_cast<uint32_t>(platform::twister()()));
    for (int i = 0; i < 50; ++i) d.device.push_back(platform::deviceSeed());
    for (int i = 0; i < 50; ++i) d.presentation.push_back(platform::presentationRandom32());
    return d;
}

TEST(Random, SameSeedRepeatsEveryStreamAndAnotherSeedDoesNot) {
    platform::seedRandom(1234);
    EXPECT_TRUE(platform::isRandomSeeded());
    Draws first = drawSome();
    platform::seedRandom(1234);
    Draws again = drawSome();
    EXPECT_TRUE(first == again);

    platform::seedRandom(1235);
    Draws other = drawSome();
    EXPECT_NE(first.uniform, other.uniform);
    EXPECT_NE(first.twister, other.twister);
    EXPECT_NE(first.device, other.device);
    EXPECT_NE(first.presentation, other.presentation);
}

TEST(Random, StreamsOfOneSeedAreNotCopiesOfEachOther) {
    platform::seedRandom(7);
    Draws d = drawSome();
    EXPECT_NE(d.uniform, d.twister);
    EXPECT_NE(d.uniform, d.device);
    EXPECT_NE(d.twister, d.device);
    EXPECT_NE(d.uniform, d.presentation);
    // Drawing from the twister does not move the uniform source on.
    platform::seedRandom(7);
    platform::twister()();
    // If the twister drew from the uniform source, this would be that source's second number and
    // not d.uniform[0].
    EXPECT_EQ(platform::random32(), d.uniform[0]);
}

TEST(Random, ShowingSomethingRandomDoesNotShiftTheGamesRolls) {
    platform::seedRandom(11);
    const uint32_t first = platform::random32();
    const uint32_t shown = platform::presentationRandom32();
    platform::seedRandom(11);
    // Thirty shown draws come between the seed and the roll; the second half turns the two streams
    // round.
    for (int i = 0; i < 30; ++i) platform::presentationRandom32();
    EXPECT_EQ(platform::random32(), first);
    platform::seedRandom(11);
    for (int i = 0; i < 30; ++i) platform::random32();
    EXPECT_EQ(platform::presentationRandom32(), shown);
}

TEST(Random, RollsInsideAPresentationScopeComeFromTheShownStreamAndAreNotCounted) {
    platform::seedRandom(13);
    const uint32_t first = platform::random32();
    platform::seedRandom(13);
    const uint32_t shown = platform::presentationRandom32();
    platform::seedRandom(13);
    {
        platform::PresentationDraws outer;
        {
            platform::PresentationDraws inner;
            EXPECT_EQ(platform::random32(), shown);
        }
        // The inner scope has closed but the outer one is still open. If closing the inner one
        // ended the redirection, this roll would be counted and total() would be 1.
        platform::roll(6);
    }
    EXPECT_EQ(platform::drawCounts().total(), 0u);
    // The first number after seed 13 is still unspent, so nothing inside the scopes took from the
    // uniform stream.
    EXPECT_EQ(platform::random32(), first) << "the scope ended with the last one";
}

TEST(Random, RollIsTheRemainderOfOneDrawAndEmptyRangesDrawNothing) {
    for (int n : {1, 2, 7, 100, 1000}) {
        platform::seedRandom(99);
        std::vector<int> rolls;
        for (int i = 0; i < 20; ++i) rolls.push_back(platform::roll(n));
        platform::seedRandom(99);
        for (int i = 0; i < 20; ++i) {
            uint32_t raw = platform::random32();
            // The remainder is taken unsigned. A raw 4294967295 with n = 7 gives 3, while the same
            // bits as a signed int are -1 and would give -1.
            EXPECT_EQ(rolls[i], static_cast<int>(raw % static_cast<uint32_t>(n))) << n;
        }
    }
    platform::seedRandom(5);
    uint32_t expected = platform::random32();
    platform::seedRandom(5);
    // Both calls return 0 and leave the stream alone, so the next draw is still the first one of
    // seed 5.
    EXPECT_EQ(platform::roll(0), 0);
    EXPECT_EQ(platform::roll(-3), 0);
    EXPECT_EQ(platform::random32(), expected);
}

}  // namespace

namespace {

TEST(Random, EverySourceCountsItsDrawsAndSeedingStartsAgain) {
    platform::seedRandom(3);
    EXPECT_EQ(platform::drawCounts(), platform::DrawCounts{});
    platform::random32();
    platform::roll(6);
    platform::roll(0);  // draws nothing
    platform::twister()();
    std::vector<int> deck{1, 2, 3, 4, 5};
    std::shuffle(deck.begin(), deck.end(), platform::twister());
    platform::deviceSeed();
    const platform::DrawCounts counts = platform::drawCounts();
    // One from random32() and one from roll(6); roll(0) adds nothing.
    EXPECT_EQ(counts.uniform, 2u);
    // Only a lower bound, since the number of draws std::shuffle makes is up to the standard
    // library. The direct call above accounts for one.
    EXPECT_GT(counts.twister, 1u) << "a shuffle draws through the counting twister";
    EXPECT_EQ(counts.device, 1u);
    EXPECT_EQ(counts.total(), counts.uniform + counts.twister + counts.device);
    platform::seedRandom(3);
    EXPECT_EQ(platform::drawCounts(), platform::DrawCounts{});
}

}  // namespace
