// The window's frame loop: how long it sleeps, and which pictures it shows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/SdlShell.h"

TEST(FramePacing, TheLoopSleepsUntilTheFrameIsDueRoundedUp) {
    struct Case {
        double ticksUntilDue;
        double ticksPerSecond;
        int millis;
    };
    const Case cases[] = {
        {16'666'667, 1e9, 17},  // a whole frame ahead
        {500'000, 1e9, 1},      // half a millisecond: sleep, do not spin
        {1'000'000, 1e9, 1},    {1'000'001, 1e9, 2},
        {0, 1e9, 0},            // due now
        {-3'000'000, 1e9, 0},   // late: no sleep
        {1000, 0, 0},           // no clock frequency
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::frameSleepMillis(c.ticksUntilDue, c.ticksPerSecond), c.millis)
            << c.ticksUntilDue << " / " << c.ticksPerSecond;
    }
}

TEST(FramePacing, OnlyAChangedOrLostPictureGoesToTheWindow) {
    engine::ShownPicture shown;
    std::vector<uint8_t> picture(640 * 4 * 8, 7);
    EXPECT_TRUE(shown.change(picture.data(), picture.size()));   // the first one
    EXPECT_FALSE(shown.change(picture.data(), picture.size()));  // the same again
    picture[picture.size() - 1] = 8;
    EXPECT_TRUE(shown.change(picture.data(), picture.size()));  // one byte differs
    EXPECT_FALSE(shown.change(picture.data(), picture.size()));
    shown.forget();  // an expose or a resize
    EXPECT_TRUE(shown.change(picture.data(), picture.size()));
    EXPECT_TRUE(shown.change(picture.data(), picture.size() / 2));  // another size
}
