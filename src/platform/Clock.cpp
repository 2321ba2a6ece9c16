/*
 * Gives the system's time or, once pinned, a time that moves only with the frames counted by
 * advanceFrame.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
constexpr long long kFramesPerSecond = 60;

bool gPinned = false;
long long gPinnedEpoch = 0;
// Whole frames since pinning: an integer count cannot drift as a float sum would.
long long gFrames = 0;
}  // namespace

long long epochSeconds() {
    // Whole seconds only: 59 frames after pinning still give the pinned second, the 60th gives the
    // next.
    if (gPinned) return gPinnedEpoch + gFrames / kFramesPerSecond;
    auto now = std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

TimeOfDay localTimeOfDay() {
    std::time_t t = static_cast<std::time_t>(epochSeconds());
    std::tm local{};
    // A time that cannot be converted reads as 0:00:00.
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

void pinClock(long long epoch) {
    gPinned = true;
    gPinnedEpoch = epoch;
    gFrames = 0;
}

void unpinClock() {
    gPinned = false;
    gFrames = 0;
}

bool isClockPinned() { return gPinned; }

void advanceFrame() {
    if (gPinned) ++gFrames;
}

}  // namespace platform
