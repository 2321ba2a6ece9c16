// The wall clock: pinned for headless runs and moved on by whole frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Clock.h"

namespace {

// Checks the clock both pinned to a set second, where it moves only by advanceFrame at 60 frames a
// second, and unpinned, where it follows the system. The pin and the TZ variable belong to the
// whole process, so the fixture sets UTC before each test and undoes both afterwards.
class PinnedClock : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (tz) savedTz_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        platform::unpinClock();
        // A TZ that was not set is removed again, as an empty one would not be the same.
        if (hadTz_) {
            ::setenv("TZ", savedTz_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    bool hadTz_ = false;
    std::string savedTz_;
};

constexpr long long kNearMidnight = 1767225540;  // 2025-12-31 23:59:00 UTC

TEST_F(PinnedClock, SixtyFramesAreExactlyOneSecond) {
    platform::pinClock(kNearMidnight);
    EXPECT_TRUE(platform::isClockPinned());
    EXPECT_EQ(platform::epochSeconds(), kNearMidnight);
    // 59 frames are not yet a second; the 60th completes it.
    for (int i = 0; i < 59; ++i) platform::advanceFrame();
    EXPECT_EQ(platform::epochSeconds(), kNearMidnight);
    platform::advanceFrame();
    EXPECT_EQ(platform::epochSeconds(), kNearMidnight + 1);
    // An hour of frames lands on the hour, with no drift.
    for (int i = 60; i < 60 * 3600; ++i) platform::advanceFrame();
    EXPECT_EQ(platform::epochSeconds(), kNearMidnight + 3600);
}

TEST_F(PinnedClock, TimeOfDayComesFromTheSameClock) {
    platform::pinClock(kNearMidnight);
    platform::TimeOfDay t = platform::localTimeOfDay();
    EXPECT_EQ(t.hours, 23);
    EXPECT_EQ(t.minutes, 59);
    EXPECT_EQ(t.seconds, 0);
    // 60 * 61 frames are 61 seconds, which takes 23:59:00 past midnight to 00:00:01.
    for (int i = 0; i < 60 * 61; ++i) platform::advanceFrame();
    t = platform::localTimeOfDay();
    EXPECT_EQ(t.hours, 0);
    EXPECT_EQ(t.minutes, 0);
    EXPECT_EQ(t.seconds, 1);

    platform::pinClock(kNearMidnight);  // pinning again starts the frame count afresh
    EXPECT_EQ(platform::epochSeconds(), kNearMidnight);
}

TEST_F(PinnedClock, UnpinnedClockIgnoresFramesAndFollowsTheSystem) {
    platform::unpinClock();
    EXPECT_FALSE(platform::isClockPinned());
    // 600 frames would be ten seconds, far outside the tolerance of one below, which allows for a
    // second turning between the two readings.
    for (int i = 0; i < 600; ++i) platform::advanceFrame();
    long long system = static_cast<long long>(std::time(nullptr));
    EXPECT_LE(std::llabs(platform::epochSeconds() - system), 1);
}

}  // namespace
